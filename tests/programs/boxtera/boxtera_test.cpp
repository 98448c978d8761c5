#include <gtest/gtest.h>

#include <QDir>
#include <cmath>

#include "frame_test_support.h"
#include "picture_hash.h"
#include "platform/numeric.h"
#include "platform/testing/doubles.h"
#include "programs/boxtera/boxtera.h"

using boxtera::Boxtera;
using frame_test::colours_of;
using frame_test::pixel;
using frame_test::test_time;
using rt::doubles::CapturedMail;
using rt::doubles::PrintedPdf;
using rt::doubles::RunAtYield;
using rt::doubles::ScriptedDialogs;

namespace {

// The figure the next "new" draws: its first draw after reseeding from the clock.
int next_mode() {
    rt::Random probe = rt::rng();
    probe.randomize_timer();
    return static_cast<int>(std::floor(static_cast<double>(probe.rnd()) * 4 + 1));
}

// Moves the test clock on until the next "new" draws figure m.
void clock_for_mode(int m) {
    for (int k = 0; k < 600; ++k) {
        if (next_mode() == m) return;
        test_time().second = (test_time().second + 1) % 60;
        if (test_time().second == 0) test_time().minute = (test_time().minute + 1) % 60;
    }
    FAIL() << "no clock reading gives figure " << m;
}

bool in_band(int x, int y) { return y >= 560 && y <= 585 && ((x >= 10 && x <= 420) || (x >= 575 && x <= 790)); }

std::set<long> picture_colours(const rt::Picture& p) {
    std::set<long> s;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (!in_band(x, y)) s.insert(pixel(p, x, y));
    return s;
}

long lifted(long c) {
    auto up = [](long v) { return std::min(255L, v + 70); };
    return rt::rgb(up(c & 255), up((c >> 8) & 255), up((c >> 16) & 255));
}

// The picture above the band.
uint64_t above_band_hash(const rt::Picture& p) {
    return test_support::picture_hash(p, QRect(0, 0, p.width(), 560), test_support::PixelStep::colour_number);
}

}  // namespace

class Boxtera_ : public frame_test::FrameTest {};

TEST_F(Boxtera_, OpensAsBoxteraWithNoPicture) {
    Boxtera w;
    w.Form_Load();
    EXPECT_EQ(w.form.widget()->windowTitle(), "boxtera");
    EXPECT_EQ(w.canvas.fill_style, rt::FillStyle::Solid);
    EXPECT_EQ(w.imeslike, "");
    EXPECT_GT(colours_of(w.colour_field).size(), 500u);
}

// Each figure from a real start-up: where its colours come from, its shape, and a
// golden hash (fixed clock and counter) that catches accidental change.
TEST_F(Boxtera_, NewDrawsEachOfTheFourFiguresAndSignsIt) {
    const uint64_t golden[5] = {0, 0x0480c07c1bf46de6ULL, 0xb18b38e1ec88990cULL, 0xf46c7030300d2ce6ULL,
                                0xdfb457a74dc7a993ULL};
    for (int m = 1; m <= 4; ++m) {
        SCOPED_TRACE(m);
        Boxtera w;
        w.Form_Load();
        clock_for_mode(m);
        const long before = rt::do_events_count();
        w.Command2_Click();
        ASSERT_EQ(w.mode, m);
        EXPECT_EQ(rt::do_events_count() - before, m == 1 ? 300 : 0);  // only the rectangles yield
        EXPECT_EQ(w.delaj, 0);
        EXPECT_EQ(w.imeslike, "IMG-" + rt::stamp14() + ".bmp");
        EXPECT_EQ(pixel(w.canvas, 10, 560), rt::rgb(255, 255, 255));

        const std::set<long> field = colours_of(w.colour_field);
        const std::set<long> seen = picture_colours(w.canvas);
        EXPECT_TRUE(seen.count(0));  // the black canvas shows somewhere
        if (m == 1) {
            EXPECT_GT(seen.size(), 1000u);  // graded columns
        } else if (m == 2 || m == 3) {
            for (long c : seen) ASSERT_TRUE(c == 0 || field.count(c)) << c;  // the field's colours exactly
            EXPECT_LE(seen.size(), m == 2 ? 351u : 334u);
        } else {
            std::set<long> up;
            for (long c : field) up.insert(lifted(c));
            for (long c : seen) ASSERT_TRUE(c == 0 || up.count(c)) << c;
            EXPECT_LE(seen.size(), 801u);
            for (int y = 0; y < 596; ++y)  // within 250 + a side of (400, 270)
                for (int x : {0, 100, 148, 690, 795}) ASSERT_TRUE(in_band(x, y) || pixel(w.canvas, x, y) == 0);
        }
        EXPECT_EQ(above_band_hash(w.canvas), golden[m]);
    }
}

// With a colour field of one colour the figures' colour rules show exactly.
TEST_F(Boxtera_, EachFigureTreatsTheFieldsColourAsItsRuleSays) {
    const long field = rt::rgb(5, 100, 255);
    std::set<long> graded{0};  // channel - 10 (not below 0), then + 1.5 per column
    for (int k = 1; k <= 120; ++k) graded.insert(static_cast<long>(rt::RGB(1.5 * k, 90 + 1.5 * k, 245 + 1.5 * k).v));
    for (int m = 1; m <= 4; ++m) {
        SCOPED_TRACE(m);
        Boxtera w;
        w.sir1 = 800;
        w.vis1 = 600;
        w.vis2 = 600;
        w.colour_field.set_back_color(field);
        clock_for_mode(m);
        w.Command2_Click();
        ASSERT_EQ(w.mode, m);
        const std::set<long> seen = picture_colours(w.canvas);
        if (m == 1) {
            EXPECT_TRUE(std::includes(graded.begin(), graded.end(), seen.begin(), seen.end()));
            EXPECT_TRUE(seen.count(rt::rgb(2, 92, 246)));  // a first column: 1.5 shown as 2, 246.5 as 246
            EXPECT_GT(seen.size(), 60u);
        } else if (m == 4) {
            EXPECT_EQ(seen, (std::set<long>{0, rt::rgb(75, 170, 255)}));  // + 70, capped at 255
        } else {
            EXPECT_EQ(seen, (std::set<long>{0, field}));
        }
    }
}

// A "new" pressed while the rectangles yield runs a whole picture inside the
// first; the first then draws its remaining rectangles over it and signs again.
TEST_F(Boxtera_, ASecondNewRunsInsideTheFirstWhichThenFinishesOverIt) {
    Boxtera w;
    w.Form_Load();
    clock_for_mode(1);
    std::string inner_name;
    rt::Picture inner_picture;
    long yields_after_inner = 0;
    int inner_mode = 0;
    RunAtYield at(100, [&] {
        test_time().minute = (test_time().minute + 1) % 60;
        w.Command2_Click();
        inner_name = w.imeslike;
        inner_mode = w.mode;
        inner_picture = w.canvas;
        yields_after_inner = rt::do_events_count();
        test_time().minute = (test_time().minute + 1) % 60;
    });
    const std::string start = rt::stamp14();
    w.Command2_Click();
    ASSERT_TRUE(at.ran());
    EXPECT_EQ(w.delaj, 0);
    EXPECT_NE(inner_name, "");
    EXPECT_NE(inner_name, "IMG-" + start + ".bmp");
    EXPECT_EQ(w.imeslike, "IMG-" + rt::stamp14() + ".bmp");  // named at the outer end, later
    EXPECT_NE(w.imeslike, inner_name);
    // the outer run kept its own count: rectangles 101..300 still yielded
    EXPECT_EQ(rt::do_events_count() - yields_after_inner, 200);
    int kept = 0, covered = 0;
    for (int y = 0; y < 560; ++y)
        for (int x = 0; x < w.canvas.width(); ++x)
            (pixel(w.canvas, x, y) == pixel(inner_picture, x, y) ? kept : covered)++;
    EXPECT_GT(covered, 10000) << "inner figure " << inner_mode;  // the outer's last 201 rectangles
    EXPECT_GT(kept, 1000);
}

TEST_F(Boxtera_, SavesPrintsAndMailsThePicture) {
    PrintedPdf pdf;
    CapturedMail mail;
    ScriptedDialogs dialogs({"friend@example.org", "Lep pozdrav"});
    Boxtera w;
    w.Form_Load();
    w.Command2_Click();
    const std::string name = w.imeslike;
    ASSERT_EQ(name.size(), 22u);

    w.Command4_Click();
    const std::string path = ridor_file(name);
    QImage saved;
    ASSERT_TRUE(rt::load_picture("C:\\ridor\\" + name, saved).ok);
    EXPECT_EQ(saved.size(), QSize(796, 596));
    EXPECT_EQ(saved, w.canvas.image().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(frame_test::file_bytes(path).left(2), "BM");

    w.Command3_Click();
    const auto placed = pdf.placement();
    ASSERT_TRUE(placed.has_value());
    EXPECT_NEAR(placed->width, 562.5, 0.01);
    EXPECT_NEAR(placed->height, 421.875, 0.01);
    EXPECT_NEAR(placed->left, 0, 0.01);
    EXPECT_NEAR(placed->top, 0, 0.01);

    w.Command5_Click();
    ASSERT_EQ(mail.count(), 1);
    const auto message = mail.message(0);
    const auto att = message.attachments();
    ASSERT_EQ(att.size(), 1u);
    EXPECT_EQ(att[0].data, frame_test::file_bytes(path));
    EXPECT_TRUE(dialogs.messages.empty());
}
