/*
 * Exercises the retiwel Form1 end to end: its gallery table and painting addresses, its buttons,
 * pasting round patches of a source painting into a collage table and rendering part of it, the
 * retries after a bad fetch, and saving. FakeGallery replaces the form's downloader, logging every
 * address and time and writing a chosen body to the target file. CycleHook uses the platform's
 * do_events hook to click buttons at a chosen yield after a chosen finished transfer. A cycle runs
 * entirely inside Command5_Click, so the only way to stop one is a Command2_Click from such a
 * hook. The last tests point the gallery settings at a loopback HTTP server instead.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "frame_test_support.h"
#include "platform/files.h"
#include "platform/form.h"
#include "platform/lanes.h"
#include "platform/testing/doubles.h"
#include "platform/testing/http_server.h"
#include "platform/testing/output_doubles.h"
#include "programs/retiwel/retiwel.h"

using frame_test::pixel;
using retiwel::Form1;
namespace fs = std::filesystem;

namespace {

// Grey the canvas shows at its corner before start, and on row 0 and column 0 after a render.
constexpr long kGrey = rt::rgb(240, 240, 240);
// Colour of the signature bar a finished collage carries near the canvas's lower right.
constexpr long kWhite = rt::rgb(255, 255, 255);

// A painting of the size the cycle uses, every pixel distinct enough to show
// where a patch came from; never black at the sampled points.
QImage fixture_painting(int width = 480, int height = 430) {
    // Blue is (x + 2y) % 200 + 20, so it lies in 20..219 and no pixel is black; e.g. (10, 3) gives
    // (70, 15, 36).
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x + 2 * y) % 200 + 20));
    return img;
}

// Returns the bytes a file of this format would hold, built in memory through a QBuffer, so no
// disk file is involved.
QByteArray encoded(const QImage& img, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

// Stands in for the galleries: answers each address with bytes written to the
// target, or a failed transfer.
struct FakeGallery {
    // One scripted reply: whether the transfer reports success, and what lands in the target file.
    struct Answer {
        bool ok = true;
        QByteArray body;  // written even when the transfer reports failure, if any
    };
    // Receives the address and the 1-based number of this call, counted over every call since urls
    // was last cleared.
    std::function<Answer(const std::string& url, int call)> answer;
    std::vector<std::string> urls;
    std::vector<std::chrono::steady_clock::time_point> times;
    // CycleHook counts its yields from the moment this last rose.
    int served = 0;            // transfers reported done so far
    long served_at_yield = 0;  // do_events count when the last one was

    // The lambda keeps a pointer to this gallery, so the gallery must outlive every form that
    // holds the downloader.
    retiwel::Downloader downloader() {
        return [this](const std::string& url, const std::string& target, const rt::DownloadProgress&) {
            urls.push_back(url);
            times.push_back(std::chrono::steady_clock::now());
            const Answer a = answer(url, static_cast<int>(urls.size()));
            // An empty body leaves the target file exactly as it was, so whatever the previous
            // fetch left there stays.
            if (!a.body.isEmpty()) {
                EXPECT_TRUE(rt::write_file(rt::map_path(target), a.body).ok);
            }
            if (a.ok) {
                ++served;
                // Only a successful transfer resets the yield origin, so yields after a failed
                // fetch still count from the last success.
                served_at_yield = rt::do_events_count();
            }
            // A failure carries an address-prefixed message; a success carries an empty one.
            return rt::DownloadResult{a.ok, a.ok ? "" : url + ": not found"};
        };
    }
};

// Runs actions at chosen yields of chosen cycles: (transfer done, yields since;
// transfer 0: the latest). The copy's first yield is 1, the first patch's is 481.
class CycleHook {
public:
    // served 0 matches whatever transfer came last; otherwise the action waits for the served
    // count to equal this exact value.
    struct At {
        int served;
        long yield;
        std::function<void()> action;
    };
    // Only one do_events hook exists at a time, so constructing a CycleHook replaces any hook
    // already installed.
    CycleHook(FakeGallery& gallery, std::vector<At> at) : gallery_(gallery), at_(std::move(at)) {
        rt::set_do_events_hook([this](long n) {
            for (At& a : at_)
                if (a.action && (a.served == 0 || gallery_.served == a.served) &&
                    n - gallery_.served_at_yield == a.yield) {
                    // The action is cleared before it runs. An action that yields, such as a
                    // nested Command5_Click, re-enters this hook, and the cleared slot keeps that
                    // action from firing a second time.
                    auto act = std::move(a.action);
                    a.action = nullptr;
                    act();
                }
        });
    }
    // Removes the hook so that later tests and other forms run without it.
    ~CycleHook() { rt::set_do_events_hook(nullptr); }

private:
    FakeGallery& gallery_;
    std::vector<At> at_;
};
constexpr long kCopyYield = 1, kPatchYield = 481;

// Fixture whose form fetches through the fake gallery, which serves the BMP painting on every call
// unless a test replaces answer.
class Retiwel : public frame_test::ProgramTest<Form1> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        w.downloader = gallery.downloader();
        gallery.answer = [this](const std::string&, int) { return FakeGallery::Answer{true, painting_bmp}; };
    }
    // One whole cycle, "stop" pressed at its n-th patch.
    void one_result(long patch = 1) {
        // With patch 1 the stop fires at yield 481 after the latest transfer, the first yield of
        // the patch phase.
        CycleHook stop(gallery, {{0, kPatchYield + patch - 1, [this] { w.Command2_Click(); }}});
        // Returns only after the hooked stop has ended the cycle.
        w.Command5_Click();
    }
    // The source table holds the painting's channels over the copied area.
    void expect_table_holds(const QImage& painting) {
        int wrong = 0;
        for (int x = 1; x < 480; ++x)
            for (int y = 1; y < 430; ++y) {
                const QRgb p = painting.pixel(x, y);
                if (w.source_table(x, y, 1) != qRed(p) || w.source_table(x, y, 2) != qGreen(p) ||
                    w.source_table(x, y, 3) != qBlue(p))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }

    QByteArray painting_bmp = encoded(fixture_painting(), "BMP");
    FakeGallery gallery;
};

}  // namespace

// Every row has a lowercase name and a count within 10..260. Rows 40 and 41 use base 2, row 42
// uses base 3, and all other rows use base 1.
TEST(RetiwelGallery, RowsHaveTheirFormAndBases) {
    const QRegularExpression word("^[a-z]+$");
    std::set<std::string> names;
    for (int row = 1; row <= retiwel::kGalleryRows; ++row) {
        const retiwel::GalleryRow& g = retiwel::kGallery[row - 1];
        EXPECT_TRUE(word.match(g.name).hasMatch()) << row;
        EXPECT_GE(g.count, 10) << row;
        EXPECT_LE(g.count, 260) << row;
        // Row 40 gives 2, row 42 gives 3, and row 7 gives 1.
        const int base = row == 40 || row == 41 ? 2 : row == 42 ? 3 : 1;
        EXPECT_EQ(g.base, base) << row;
        names.insert(g.name);
    }
    // The rows hold 44 distinct names.
    EXPECT_EQ(names.size(), 44u);
}

// A slash is added only when missing, so an empty address becomes "/".
TEST(RetiwelGallery, BaseAddressesEndWithASlash) {
    const std::pair<std::string, std::string> cases[] = {
        {"http://g.example/", "http://g.example/"},
        {"http://g.example/art", "http://g.example/art/"},
        {"", "/"},
    };
    for (const auto& [given, wanted] : cases) EXPECT_EQ(retiwel::with_final_slash(given), wanted) << given;
}

// The defaults come first. Environment settings then replace the first two bases for a fresh form,
// the third keeps its default, and the missing slash on the first is added.
TEST_F(Retiwel, AddressesComeFromTheSettingsTheRowAndTheNumber) {
    EXPECT_EQ(w.w01, "http://gallery-one.example/");
    EXPECT_EQ(w.w02, "http://gallery-two.example/");
    EXPECT_EQ(w.w03, "http://www.gallery-two.example/");
    rt::doubles::ScopedEnv one("RIDOR_GALLERY_W01", "http://127.0.0.1:9/one");
    rt::doubles::ScopedEnv two("RIDOR_GALLERY_W02", "http://127.0.0.1:9/two/");
    Form1 v;
    v.Form_Load();
    EXPECT_EQ(v.w01, "http://127.0.0.1:9/one/");
    EXPECT_EQ(v.w02, "http://127.0.0.1:9/two/");
    EXPECT_EQ(v.w03, "http://www.gallery-two.example/");

    // Every draw picks a row and gives it its base, initial and count.
    std::set<std::string> bases;
    // 400 random draws make it very likely that rows of all three bases appear.
    for (int k = 0; k < 400; ++k) {
        v.pick_gallery_entry();
        int row = 0;
        while (retiwel::kGallery[row].name != v.ime) ++row;
        const retiwel::GalleryRow& g = retiwel::kGallery[row];
        EXPECT_EQ(v.w, g.base == 1 ? v.w01 : g.base == 2 ? v.w02 : v.w03);
        EXPECT_EQ(v.vseh, g.count);
        // z is the row name's first letter in upper case.
        EXPECT_EQ(v.z, std::string(1, static_cast<char>(std::toupper(g.name[0]))));
        bases.insert(v.w);
    }
    EXPECT_EQ(bases.size(), 3u);
    v.w = v.w02;
    v.ime = "nalvero";
    v.z = "N";
    // Base, initial, name, then the name again joined to the number and the ending: ".../two/" +
    // "N/" + "nalvero/" + "nalvero17.JPG".
    EXPECT_EQ(v.painting_address(17, ".JPG"), "http://127.0.0.1:9/two/N/nalvero/nalvero17.JPG");
}

// The form opens showing a hint on grey, has fetched nothing, and has deluje at 1.
TEST_F(Retiwel, OpensWithTheStartHint) {
    EXPECT_EQ(w.form.widget()->windowTitle().toStdString(), "form1");
    frame_test::expect_buttons({
        {w.Command5, "start", {16, 16, 41, 17}},
        {w.Command2, "stop", {64, 16, 41, 17}},
        {w.Command3, "shrani/save C:", {16, 40, 89, 17}},
        {w.Command1, "izhod/exit", {16, 64, 89, 17}},
    });
    EXPECT_EQ(w.Picture2->geometry(), QRect(208, 128, 600, 450));
    EXPECT_EQ(QSize(w.canvas.width(), w.canvas.height()), QSize(600, 450));
    // Painting 480×430 and canvas 600×450, summed to check all four at once.
    EXPECT_EQ(w.sir1 + w.vis1 + w.sir2 + w.vis2, 480 + 430 + 600 + 450.0);
    EXPECT_EQ(w.deluje, 1);
    EXPECT_EQ(pixel(w.canvas, 5, 5), kGrey);
    // Counts black pixels in the band where the hint's text lies.
    long hint = 0;
    for (int y = 200; y < 280; ++y)
        for (int x = 150; x < 500; ++x) hint += pixel(w.canvas, x, y) == 0;
    EXPECT_GT(hint, 500);
    EXPECT_TRUE(gallery.urls.empty()) << "nothing fetched before start";

    // "stop" before "start" changes nothing visible; "start" sets deluje again.
    const QImage before = w.canvas.snapshot();
    // Stop with no cycle running only clears deluje.
    w.Command2_Click();
    EXPECT_EQ(w.deluje, 0);
    EXPECT_EQ(w.canvas.snapshot(), before);
    double deluje_at_fetch = -1;
    // The fetch stops the cycle and fails, so the cycle ends before drawing. The value recorded
    // inside the fetch shows that start had set deluje back to 1.
    gallery.answer = [&](const std::string&, int) {
        deluje_at_fetch = w.deluje;
        w.Command2_Click();
        return FakeGallery::Answer{false, {}};
    };
    w.Command5_Click();
    EXPECT_EQ(deluje_at_fetch, 1);
    EXPECT_EQ(w.canvas.snapshot(), before);
}

// Pastes source (200, 200) at collage (500, 400). Within distance 45 the source is copied, from 45
// to 90 it is blended with the collage, and from 90 outward the collage is kept.
TEST(RetiwelPaste, CoreCopiedRingBlendedRimKept) {
    retiwel::SourceTable source;
    retiwel::CollageTable collage;
    for (int x = 0; x <= 480; ++x)
        for (int y = 0; y <= 430; ++y) {
            source(x, y, 1) = 200;
            source(x, y, 2) = 100;
            source(x, y, 3) = 50;
        }
    for (int x = 0; x <= 1100; ++x)
        for (int y = 0; y <= 900; ++y) {
            collage(x, y, 1) = 101;
            collage(x, y, 2) = 21;
            collage(x, y, 3) = 31;
        }
    retiwel::paste_patch(source, collage, 200, 200, 500, 400);
    struct Case {
        int di, dj;
        int r, g, b;
        const char* what;
    };
    // At d = 63 the collage weight is (63 − 45) / 45 = 0.4, so red is 0.4·101 + 0.6·200 = 160.4 →
    // 160. At d = 81 the weight is 0.8, giving 80.8 + 40 = 120.8 → 120, so the fraction is
    // dropped.
    const Case cases[] = {
        {0, 0, 200, 100, 50, "centre"},
        {44, 9, 200, 100, 50, "inside the core"},
        {-45, 0, 200, 100, 50, "core's edge, d = 45"},
        {27, -36, 200, 100, 50, "d = 45 off the axes"},
        {45, 1, 199, 99, 49, "just past the core: the blend rounds down"},
        {0, 63, 160, 68, 42, "d = 63: 0.4 collage, 0.6 source"},
        {-81, 0, 120, 36, 34, "d = 81: 0.8 collage, 0.2 source"},
        {90, 0, 101, 21, 31, "rim, d = 90: the collage kept"},
        {-54, 72, 101, 21, 31, "d = 90 off the axes"},
        {90, 1, 101, 21, 31, "(90, 1) untouched"},
        {91, 0, 101, 21, 31, "outside the disc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(collage(500 + c.di, 400 + c.dj, 1), c.r) << c.what;
        EXPECT_EQ(collage(500 + c.di, 400 + c.dj, 2), c.g) << c.what;
        EXPECT_EQ(collage(500 + c.di, 400 + c.dj, 3), c.b) << c.what;
    }
    // The source side: offsets are read around the source centre.
    source(200 + 10, 200 - 20, 1) = 7;
    // Collage (310, 280) lies (10, −20) from centre (300, 300), so it reads source (210, 180).
    retiwel::paste_patch(source, collage, 200, 200, 300, 300);
    EXPECT_EQ(collage(310, 280, 1), 7);
}

// The blend in lanes gives the scalar form's channels: random ones, negative too
// (where truncation is not the floor), few enough values that both tables often
// hold the same one, and blends that are whole (at d = 45 and d = 90); patches
// over one another.
TEST(RetiwelPaste, BlendInLanesAsInScalarForm) {
    // A fixed linear congruential sequence, so every run draws the same cells and patches.
    uint32_t seed = 2024;
    auto draw = [&](int span) { return static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % span; };
    auto fill = [&](std::vector<int16_t>& cells) {
        // Slot 0 of each four-slot cell stays 0, and the others get values from −60 to 60.
        for (size_t k = 0; k < cells.size(); ++k) cells[k] = static_cast<int16_t>(k % 4 == 0 ? 0 : draw(121) - 60);
    };  // slot 0 stays 0
    retiwel::SourceTable source;
    retiwel::CollageTable start;
    fill(source.cells), fill(start.cells);
    struct Patch {
        int i1, j1, i2, j2;
    };
    std::vector<Patch> patches;
    // Twelve patches with random source and collage centres, many of them overlapping.
    for (int k = 0; k < 12; ++k) patches.push_back({90 + draw(300), 90 + draw(250), 300 + draw(120), 300 + draw(120)});
    std::vector<int16_t> made[2];
    // made[0] holds the widest-lane result and made[1] the scalar result.
    for (const rt::Lanes lanes : {rt::Lanes::avx512, rt::Lanes::scalar}) {
        rt::cap_lanes(lanes);
        retiwel::CollageTable collage = start;
        for (const Patch& p : patches) retiwel::paste_patch(source, collage, p.i1, p.j1, p.i2, p.j2);
        made[lanes == rt::Lanes::scalar] = collage.cells;
    }
    // Restores the widest cap so that the tests that follow are not held to scalar.
    rt::cap_lanes(rt::Lanes::avx512);
    // The patches must change the table, or an equal result would prove nothing.
    EXPECT_NE(made[1], start.cells);
    size_t differ = 0;
    for (size_t k = 0; k < made[0].size(); ++k) differ += made[0][k] != made[1][k];
    EXPECT_EQ(differ, 0u);
}

// The canvas shows collage (x + 200, y + 200). Of the two patches only the one centred at (500,
// 400) reaches the window.
TEST_F(Retiwel, RenderShowsTheCollagesWindowOnly) {
    w.canvas.cls();
    w.clear_collage();
    for (int x = 1; x <= 480; ++x)
        for (int y = 1; y <= 430; ++y) {
            w.source_table(x, y, 1) = 250;
            w.source_table(x, y, 2) = 120;
            w.source_table(x, y, 3) = 10;
        }
    w.i1 = 200, w.j1 = 200;
    w.i2 = 100, w.j2 = 100;  // reaches 190 at most: left of and above the window
    w.next_patch();
    w.i2 = 500, w.j2 = 400;
    w.next_patch();
    w.render_canvas();
    const long patch = rt::rgb(250, 120, 10);
    EXPECT_EQ(pixel(w.canvas, 300, 200), patch) << "collage (500, 400)";
    // Canvas (1, 1) shows collage (201, 201), which no patch reached, and the collage was cleared
    // to black.
    EXPECT_EQ(pixel(w.canvas, 1, 1), 0) << "collage (201, 201): no patch";
    EXPECT_EQ(pixel(w.canvas, 599, 449), 0);
    EXPECT_EQ(pixel(w.canvas, 466, 439), kWhite) << "signature bar";
    for (int k = 0; k < 600; ++k) EXPECT_EQ(pixel(w.canvas, k, 0), kGrey) << "row 0, x " << k;
    for (int k = 0; k < 450; ++k) EXPECT_EQ(pixel(w.canvas, 0, k), kGrey) << "column 0, y " << k;
    // Black wherever the second patch did not reach (outside the signature bar).
    for (int y = 1; y < 450; ++y)
        for (int x = 1; x < 600; ++x) {
            const int dx = x + 200 - 500, dy = y + 200 - 400;
            // Skips the second patch's disc of radius 90 and the signature bar spanning x 465..590
            // and y 421..440.
            if (dx * dx + dy * dy <= 90 * 90 || (x >= 465 && x <= 590 && y >= 421 && y <= 440)) continue;
            ASSERT_EQ(pixel(w.canvas, x, y), 0) << x << "," << y;
        }
}

// Five ways the first fetch (".JPG") can fail. In each case the second fetch is the same address
// ending in ".jpg", and the painting it returns is the one used.
TEST_F(Retiwel, AFailedAttemptTriesTheOtherEndingOfTheSameNumber) {
    const QImage black(480, 430, QImage::Format_RGB32);
    QImage sampled_black = fixture_painting();
    // A black square at 10..209 that covers the ten sampled points while the rest of the painting
    // stays coloured.
    for (int y = 10; y <= 209; ++y)
        for (int x = 10; x <= 209; ++x) sampled_black.setPixel(x, y, qRgb(0, 0, 0));
    QImage all_black = black;
    all_black.fill(Qt::black);
    struct Case {
        const char* what;
        FakeGallery::Answer first;
    };
    const Case cases[] = {
        {"transfer failed", {false, {}}},
        {"transfer failed, a picture left in the file", {false, painting_bmp}},
        {"not a picture", {true, "<html>no such painting</html>"}},
        {"all black", {true, encoded(all_black, "BMP")}},
        {"black at the ten samples", {true, encoded(sampled_black, "BMP")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gallery.urls.clear();
        gallery.answer = [&](const std::string& url, int call) {
            if (call == 1) return c.first;
            return FakeGallery::Answer{true, painting_bmp};
        };
        one_result();
        ASSERT_EQ(gallery.urls.size(), 2u);
        const std::string& jpg_upper = gallery.urls[0];
        EXPECT_EQ(jpg_upper.substr(jpg_upper.size() - 4), ".JPG");
        EXPECT_EQ(gallery.urls[1], jpg_upper.substr(0, jpg_upper.size() - 4) + ".jpg");
        EXPECT_EQ(w.s, gallery.urls[1]);
        // The name combines the row's name with the fixed test clock's moment.
        EXPECT_EQ(w.imeslike, w.ime + "20260201090503");
        expect_table_holds(fixture_painting());
    }
}

// Calls 1 and 2 (both endings) fail. Call 3 is a ".JPG" of a newly drawn row, fetched after a wait
// of about half a second.
TEST_F(Retiwel, BothEndingsFailingMovesToAnotherRowAfterAWait) {
    gallery.answer = [&](const std::string&, int call) { return FakeGallery::Answer{call > 2, painting_bmp}; };
    one_result();
    ASSERT_EQ(gallery.urls.size(), 3u);
    EXPECT_EQ(gallery.urls[2].substr(gallery.urls[2].size() - 4), ".JPG");
    const auto waited = gallery.times[2] - gallery.times[1];
    EXPECT_GE(waited, std::chrono::milliseconds(490));
    EXPECT_LT(waited, std::chrono::milliseconds(2000));
    EXPECT_EQ(w.backoff_ms, Form1::kFirstWaitMs) << "a passing painting resets the wait";
}

// After one result every fetch fails. The stop comes once six addresses have been asked (three
// rows, two endings each), during the third wait, so the search takes under 2.5 s.
TEST_F(Retiwel, StopDuringTheSearchKeepsTheLastResult) {
    one_result();
    const std::string name = w.imeslike;
    const QImage shown = w.canvas.snapshot();
    ASSERT_FALSE(name.empty());

    gallery.answer = [](const std::string&, int) { return FakeGallery::Answer{false, {}}; };
    const size_t asked = gallery.urls.size();
    const auto start = std::chrono::steady_clock::now();
    {
        // The third wait of the back-off: the search has waited 0.5 and 1 s by then.
        long waits = 0;
        rt::set_do_events_hook([&](long) {
            if (gallery.urls.size() >= asked + 6 && ++waits == 1) w.Command2_Click();
        });
        w.Command5_Click();
        rt::set_do_events_hook(nullptr);
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(gallery.urls.size(), asked + 6);
    EXPECT_LT(took, std::chrono::milliseconds(2500));
    EXPECT_EQ(w.imeslike, name);
    EXPECT_EQ(w.canvas.snapshot(), shown);
}

// A stop during the copy leaves no result and the hint still shown. A stop during the patches
// leaves a signed collage under the new name.
TEST_F(Retiwel, StopDuringTheCopyOrThePatches) {
    struct Case {
        const char* what;
        long yield;
        bool collage;
    };
    const Case cases[] = {
        {"copy", kCopyYield + 4, false},
        {"patches", kPatchYield + 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses a fresh form so that its untouched hint screen can be compared.
        Form1 v;
        v.Form_Load();
        v.downloader = gallery.downloader();
        const QImage hint = v.canvas.snapshot();
        // The gallery's served count carries over from the previous case, so the hook waits for
        // this form's first transfer.
        const int served = gallery.served;
        {
            CycleHook stop(gallery, {{served + 1, c.yield, [&] { v.Command2_Click(); }}});
            v.Command5_Click();
        }
        EXPECT_EQ(gallery.served, served + 1) << "the loop ended after one painting";
        if (c.collage) {
            EXPECT_EQ(v.imeslike, v.ime + "20260201090503");
            EXPECT_EQ(v.trenutek, "20260201090503");
            EXPECT_EQ(pixel(v.canvas, 590, 440), kWhite) << "signed";
            EXPECT_GT(frame_test::colours_of(v.canvas).size(), 1000u);
        } else {
            EXPECT_EQ(v.imeslike, "");
            EXPECT_EQ(v.canvas.snapshot(), hint);
        }
    }
}

// The save fires at yield 100 of the second cycle's copy, while the canvas still shows the first
// collage.
TEST_F(Retiwel, ASaveOrASecondCycleDuringTheCopyLeavesItExact) {
    // A save at the copy of the second cycle writes the first result under its name.
    QImage shown;
    std::string shown_name;
    {
        CycleHook hooks(gallery, {
                                     {2, kCopyYield + 99,
                                      [&] {
                                          shown = w.canvas.snapshot();
                                          shown_name = w.imeslike;
                                          w.Command3_Click();
                                      }},
                                     {2, kPatchYield, [&] { w.Command2_Click(); }},
                                 });
        w.Command5_Click();
    }
    expect_table_holds(fixture_painting());
    ASSERT_FALSE(shown_name.empty());
    QImage file;
    ASSERT_TRUE(file.load(QString::fromStdString(ridor_file(shown_name + ".bmp")), "BMP"));
    // The saved file equals the canvas as it was at the moment of the save.
    EXPECT_EQ(file.convertToFormat(QImage::Format_RGB32), shown.copy(0, 0, 600, 450));
    EXPECT_TRUE(dialogs.messages.empty());

    // "start" at a yield of the copy runs a whole cycle inside; after "stop" both end.
    const int served = gallery.served;
    {
        // The inner start runs a whole second cycle inside a yield of the outer copy. Its stop
        // ends both cycles, so exactly two paintings are served.
        CycleHook hooks(gallery, {
                                     {served + 1, kCopyYield + 99, [&] { w.Command5_Click(); }},
                                     {served + 2, kPatchYield + 5, [&] { w.Command2_Click(); }},
                                 });
        w.Command5_Click();
    }
    EXPECT_EQ(gallery.served, served + 2);
    expect_table_holds(fixture_painting());
    EXPECT_EQ(pixel(w.canvas, 590, 440), kWhite) << "the inner cycle's result";
}

// Saving before any result only shows a message and writes nothing to the ridor folder.
TEST_F(Retiwel, SaveBeforeAndAfterTheFirstResult) {
    w.Command3_Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "no picture yet");
    EXPECT_TRUE(fs::is_empty(ridor_file("")));

    one_result();
    w.Command3_Click();
    // The name is unchanged, so the second save overwrites the first file instead of adding one.
    w.Command3_Click();  // the same result again: its own file rewritten
    const std::string name = w.imeslike + ".bmp";
    EXPECT_EQ(w.saved.path, "C:\\ridor\\" + name);
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(ridor_file(""))) files.insert(e.path().filename().string());
    // Only the placeholder "slika.jpg" and the one saved picture are present.
    EXPECT_EQ(files, (std::set<std::string>{"slika.jpg", name}));
    QImage file;
    ASSERT_TRUE(file.load(QString::fromStdString(ridor_file(name)), "BMP"));
    EXPECT_EQ(file.size(), QSize(600, 450));
    EXPECT_EQ(file.convertToFormat(QImage::Format_RGB32), w.canvas.image().copy(0, 0, 600, 450));
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

// A plain file takes the place of the ridor folder, so writing the placeholder fails. The message
// names it and nothing is fetched.
TEST_F(Retiwel, AFailedPlaceholderIsReportedAndEndsTheCycle) {
    fs::remove_all(ridor_file(""));
    QFile blocker(QString::fromStdString(ridor_file("")).chopped(1));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    w.Command5_Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("slika.jpg"), std::string::npos) << dialogs.messages[0];
    EXPECT_TRUE(gallery.urls.empty());
}

// With the blend in lanes and in its scalar form.
class RetiwelGolden : public Retiwel, public ::testing::WithParamInterface<rt::Lanes> {};

// The same collage hash must come out with the widest lanes and with the scalar blend.
TEST_P(RetiwelGolden, Collage) {
    rt::cap_lanes(GetParam());
    one_result();
    EXPECT_EQ(w.imeslike, w.ime + "20260201090503");
    // The fixture painting's collage for the fixed clock and seed, checked by eye when taken.
    EXPECT_EQ(frame_test::picture_hash(w.canvas), 17010365273076920686u);
}

INSTANTIATE_TEST_SUITE_P(Lanes, RetiwelGolden, ::testing::Values(rt::Lanes::avx512, rt::Lanes::scalar),
                         [](const auto& info) { return info.param == rt::Lanes::scalar ? "scalar" : "widest"; });

// ---- against a server on 127.0.0.1 -------------------------------------------------------

namespace {
// The W01 path has no final slash, so the form must add one. The ScopedEnv objects in env restore
// the settings when the test ends.
class RetiwelServed : public frame_test::FrameTest {
protected:
    using Server = rt::testing::LoopbackHttpServer;
    void point_settings_at(const Server& server) {
        for (const auto& [name, path] : {std::pair{"RIDOR_GALLERY_W01", "/w1"}, {"RIDOR_GALLERY_W02", "/w2/"},
                                         {"RIDOR_GALLERY_W03", "/w3/"}})
            env.emplace_back(std::make_unique<rt::doubles::ScopedEnv>(name, server.url(path)));
    }
    std::vector<std::unique_ptr<rt::doubles::ScopedEnv>> env;
    rt::doubles::ScriptedDialogs dialogs;
};
}  // namespace

// The server answers only addresses ending in ".jpg", so every cycle costs exactly two requests.
TEST_F(RetiwelServed, OneCycleFetchesTheLowerCaseEnding) {
    const std::string jpeg = encoded(fixture_painting(), "JPG").toStdString();
    Server server([&](const std::string& path) {
        Server::Response r;
        if (path.size() > 4 && path.substr(path.size() - 4) == ".jpg") r.body = jpeg;
        else r.status = 404;
        return r;
    });
    point_settings_at(server);
    Form1 w;
    w.Form_Load();
    // The second patch has drawn its centres: stop there.
    rt::set_do_events_hook([&](long) {
        // The form's i1 is still zero until patching has begun, so the stop lands once the cycle
        // reaches the patches.
        if (w.i1 != 0) w.Command2_Click();
    });
    w.Command5_Click();
    rt::set_do_events_hook(nullptr);
    const std::vector<std::string> asked = server.requests();
    ASSERT_EQ(asked.size(), 2u);
    // Group 1 is the initial, group 2 the folder name, and group 3 the name in the file name,
    // followed by a number without leading zeros.
    const QRegularExpression form("^/w[123]/([A-Z])/([a-z]+)/([a-z]+)([1-9][0-9]*)\\.JPG$");
    const auto m = form.match(QString::fromStdString(asked[0]));
    ASSERT_TRUE(m.hasMatch()) << asked[0];
    EXPECT_EQ(m.captured(2), m.captured(3));
    EXPECT_EQ(m.captured(1), m.captured(2).left(1).toUpper());
    EXPECT_EQ(asked[1], asked[0].substr(0, asked[0].size() - 4) + ".jpg");
    EXPECT_EQ(w.imeslike, m.captured(2).toStdString() + "20260201090503");
    EXPECT_GT(frame_test::colours_of(w.canvas).size(), 1000u);
    EXPECT_TRUE(dialogs.messages.empty());
}

// The server sends 16 bytes and then stalls for 30 s. Stop at the third yield must end the cycle
// in under 3 s with only one request made.
TEST_F(RetiwelServed, StopAndExitWhileATransferWaits) {
    Server::Response stalled;
    stalled.body = std::string(4096, 'x');
    stalled.stall_after = 16;
    stalled.stall_ms = 30000;
    Server server([&](const std::string&) { return stalled; });
    point_settings_at(server);

    Form1 w;
    w.Form_Load();
    const auto start = std::chrono::steady_clock::now();
    {
        rt::doubles::RunAtYield stop(3, [&] { w.Command2_Click(); });
        w.Command5_Click();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(w.imeslike, "");
    QImage placeholder;
    ASSERT_TRUE(rt::load_picture("C:\\ridor\\slika.jpg", placeholder).ok) << "the old file stays";
    // The pixel read is black, so the file is the one present before the fetch.
    EXPECT_EQ(placeholder.pixel(100, 100) & 0xffffff, 0u);

    // The exit button pressed inside the waiting transfer must end the process with code 0; if it
    // did not, _Exit(3) would fail the expectation.
    EXPECT_EXIT(
        {
            rt::doubles::RunAtYield exit(3, [&] { w.Command1_Click(); });
            w.Command5_Click();
            std::_Exit(3);  // not reached
        },
        ::testing::ExitedWithCode(0), "");
}

// The first three replies fail in different ways (HTML, half a JPEG, 404) and the fourth passes.
// Each failure writes one line beginning "retiwel: <address>: " with its reason.
TEST_F(RetiwelServed, EachFailedFetchIsOneLineOnStandardError) {
    const std::string jpeg = encoded(fixture_painting(), "JPG").toStdString();
    std::atomic<int> served{0};
    Server server([&](const std::string&) {
        Server::Response r;
        switch (++served) {
        case 1: r.body = "<html><body>gallery closed</body></html>"; break;
        case 2: r.body = jpeg.substr(0, jpeg.size() / 2); break;
        case 3: r.status = 404; break;
        default: r.body = jpeg;
        }
        return r;
    });
    point_settings_at(server);
    Form1 w;
    w.Form_Load();
    ::testing::internal::CaptureStderr();
    rt::set_do_events_hook([&](long) {
        if (w.i1 != 0) w.Command2_Click();
    });
    w.Command5_Click();
    rt::set_do_events_hook(nullptr);
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::vector<std::string> asked = server.requests();
    ASSERT_EQ(asked.size(), 4u);
    const char* reasons[] = {"not a BMP or JPEG picture", "cut short", "HTTP 404"};
    std::istringstream lines(said);
    std::string line;
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(std::getline(lines, line)) << said;
        EXPECT_EQ(line.rfind("retiwel: " + server.url(asked[k]) + ": ", 0), 0u) << line;
        EXPECT_NE(line.find(reasons[k]), std::string::npos) << line;
    }
    EXPECT_FALSE(std::getline(lines, line)) << "the fetch that passed says nothing: " << line;
    EXPECT_TRUE(dialogs.messages.empty());
    QImage kept;
    ASSERT_TRUE(rt::load_picture("C:\\ridor\\slika.jpg", kept).ok);
    EXPECT_EQ(kept.size(), QSize(480, 430));
    std::set<std::string> names;
    // The folder must hold only the placeholder, so no partial download remains beside it.
    for (const auto& e : fs::directory_iterator(drive_c() + "/ridor")) names.insert(e.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"slika.jpg"}) << "no side file left";
}
