#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "frame_program_check.h"
#include "frame_test_support.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/testing/doubles.h"
#include "programs/punctel/punctel.h"

namespace {

using punctel::Punctel;

constexpr long kBlack = 0, kWhite = 16777215;
constexpr size_t kCloud = Punctel::kDotsPerCloud;

struct RecordingCanvas {
    struct Dot {
        double x, y, r;
        long colour, fill;
    };
    long fill_color = -1;
    std::vector<Dot> dots;
    void circle(double x, double y, double r, long c) { dots.push_back({x, y, r, c, fill_color}); }
};

class PunctelTest : public frame_test::ProgramTest<Punctel> {
protected:
    PunctelTest() : ProgramTest(0.25, 4321) {}
    // The colours a cloud may take: the colour field's own, read at 50..749 x 50..549.
    std::unordered_set<long> field_colours() const {
        std::unordered_set<long> s;
        for (int y = 50; y <= 549; ++y)
            for (int x = 50; x <= 749; ++x) s.insert(w.colour_field.point(x, y));
        return s;
    }
};

// The point every dot circle of a cloud passes through: the dots of radius 0 all
// land there, so it is the position that occurs most often.
std::pair<double, double> hanging_point(const RecordingCanvas::Dot* cloud) {
    std::map<std::pair<double, double>, int> seen;
    for (size_t k = 0; k < kCloud; ++k) ++seen[{cloud[k].x, cloud[k].y}];
    auto best = seen.begin();
    for (auto it = seen.begin(); it != seen.end(); ++it)
        if (it->second > best->second) best = it;
    EXPECT_GE(best->second, 5);
    return best->first;
}

TEST_F(PunctelTest, TwentyPassesOfTwoCloudsOf3000DotsHangingFromOnePoint) {
    const std::unordered_set<long> colours = field_colours();
    RecordingCanvas rec;
    w.draw_clouds(rec);
    ASSERT_EQ(rec.dots.size(), 120000u);
    EXPECT_EQ(w.nn, 3001);
    for (size_t cloud = 0; cloud < 40; ++cloud) {
        SCOPED_TRACE(cloud);
        const RecordingCanvas::Dot* d = &rec.dots[cloud * kCloud];
        // one colour per cloud, as read from the field
        EXPECT_TRUE(colours.count(d[0].colour));
        const auto [hx, hy] = hanging_point(d);
        // 100 above a centre in 50..749 x 50..549
        EXPECT_GE(hx, 50);
        EXPECT_LE(hx, 749);
        EXPECT_GE(hy, -50);
        EXPECT_LE(hy, 449);
        const bool petals = cloud % 2 == 1;
        for (size_t k = 0; k < kCloud; ++k) {
            ASSERT_EQ(d[k].r, 1);
            ASSERT_EQ(d[k].colour, d[0].colour);
            ASSERT_EQ(d[k].fill, d[0].colour);
            // on a circle of radius |rho| <= 118 whose centre lies rho straight below the
            // point: dx^2 + dy^2 = 2 rho dy
            const double dx = d[k].x - hx, dy = d[k].y - hy;
            ASSERT_LE(dx * dx + dy * dy, 2 * 118 * std::abs(dy) + 1e-6);
            if (!petals) {
                ASSERT_GE(dy, -1e-9);  // the first cloud hangs below the point
                if (dy > 1) {          // with a whole radius
                    const double rho = (dx * dx + dy * dy) / (2 * dy);
                    ASSERT_NEAR(rho, std::round(rho), 1e-6);
                }
            }
        }
        if (petals) {  // the petals reach both above and below the point
            int above = 0, below = 0;
            for (size_t k = 0; k < kCloud; ++k) {
                above += d[k].y < hy - 1;
                below += d[k].y > hy + 1;
            }
            EXPECT_GT(above, 100);
            EXPECT_GT(below, 100);
        }
    }
}

TEST_F(PunctelTest, NewDrawsASignedPictureInFieldColoursAndResetsDelaj) {
    const std::unordered_set<long> colours = field_colours();
    const long yields = rt::do_events_count();
    w.Command2_Click();
    EXPECT_EQ(rt::do_events_count() - yields, Punctel::kPasses);
    EXPECT_EQ(w.delaj, 0);
    EXPECT_EQ(w.imeslike, "IMG-20260201090503.bmp");
    EXPECT_EQ(w.canvas.point(10, 560), kWhite);
    EXPECT_EQ(w.canvas.point(790, 585), kWhite);
    int black = 0, dots = 0;
    for (int y = 0; y < 555; ++y)
        for (int x = 0; x < w.canvas.width(); ++x) {
            const long c = w.canvas.point(x, y);
            if (c == kBlack) {
                ++black;
                continue;
            }
            ++dots;
            ASSERT_TRUE(colours.count(c)) << x << "," << y;
        }
    EXPECT_GT(black, 1000);
    EXPECT_GT(dots, 1000);
}

TEST_F(PunctelTest, NestedNewIsOverdrawnByTheOuterRunsRemainingPasses) {
    RecordingCanvas rec;
    std::string nested_name;
    {
        rt::doubles::RunAtYield at(5, [&] {
            w.Command2_Click();
            nested_name = w.imeslike;
        });
        w.draw_clouds(rec);
        ASSERT_TRUE(at.ran());
    }
    // the pass counter is the run's own: all passes are drawn
    EXPECT_EQ(rec.dots.size(), 120000u);
    EXPECT_EQ(nested_name, "IMG-20260201090503.bmp");
    EXPECT_EQ(w.delaj, 0);
}

TEST_F(PunctelTest, StartUpSizesFieldAndCanvasAlikeWithSolidFill) {
    EXPECT_EQ(w.canvas.outer_width(), 800);
    EXPECT_EQ(w.canvas.outer_height(), 600);
    EXPECT_EQ(w.colour_field.outer_width(), 800);
    EXPECT_EQ(w.colour_field.outer_height(), 600);
    EXPECT_EQ(w.canvas.width(), 796);
    EXPECT_EQ(w.canvas.height(), 596);
    EXPECT_EQ(w.canvas.fill_style, rt::FillStyle::Solid);
    EXPECT_EQ(w.canvas.point(400, 300), rt::kDefaultBackColor);
    EXPECT_TRUE(w.imeslike.empty());
}

TEST_F(PunctelTest, SavesPrintsAndMailsThePicture) {
    frame_program_check::opens_draws_and_outputs<Punctel>(drive_c() + "/ridor", 0);
}

TEST_F(PunctelTest, ExitWhileDrawingEndsAtOnce) {
    frame_program_check::exit_while_drawing_ends_at_once<Punctel>(5);
}

// Per cloud the random numbers go: the colour's sample point, the centre, R, (the
// second cloud's m), then per dot rho and alpha.
TEST_F(PunctelTest, DrawsEachCloudsSamplePointCentreRadiusAndDotsInOrder) {
    RecordingCanvas rec;
    rt::Random replay = rt::rng();
    w.draw_clouds(rec);
    ASSERT_EQ(rec.dots.size(), 120000u);
    const auto rnd = [&] { return static_cast<double>(replay.rnd()); };
    const auto draw = [&](double n, double k) { return std::floor(rnd() * n + k); };
    for (size_t cloud = 0; cloud < 40; ++cloud) {
        SCOPED_TRACE(cloud);
        const double sample_x = draw(700, 50), sample_y = draw(500, 50);
        const long colour = w.colour_field.point(sample_x, sample_y);
        const double x = draw(700, 50), y = draw(500, 50);
        const double bound = draw(50, 70);
        const bool petals = cloud % 2 == 1;
        const double m = petals ? draw(6, 2) : 0;
        for (size_t k = 0; k < kCloud; ++k) {
            double rho = std::floor(rnd() * bound);
            const double alpha = rnd() * 6.28;
            if (petals) rho *= std::sin(m * alpha);
            const RecordingCanvas::Dot& d = rec.dots[cloud * kCloud + k];
            ASSERT_EQ(d.colour, colour);
            ASSERT_NEAR(d.x, x + rho * std::cos(alpha), 1e-9) << k;
            ASSERT_NEAR(d.y, y + rho * std::sin(alpha) + rho - 100, 1e-9) << k;
        }
    }
}

}  // namespace
