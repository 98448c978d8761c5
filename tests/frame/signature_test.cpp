#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "frame/signature.h"
#include "frame_test_support.h"
#include "platform/numeric.h"
#include "platform/settings.h"

using namespace frame;
using frame_test::pixel;
using frame_test::test_time;

namespace {
constexpr long kRed = rt::rgb(200, 0, 0);
constexpr long kWhite = rt::rgb(255, 255, 255);
constexpr long kBlack = 0;
}  // namespace

class Signature : public frame_test::FrameTest {};

TEST_F(Signature, ImageNamesComeFromTheClock) {
    struct Case {
        rt::DateTime t;
        const char* prefix;
        const char* want;
    };
    const Case cases[] = {
        {{2026, 2, 1, 9, 5, 3, 0}, "IMG-", "IMG-20260201090503.bmp"},
        {{2024, 3, 7, 9, 5, 3, 0.99}, "IMG-", "IMG-20240307090503.bmp"},
        {{2024, 1, 31, 23, 59, 59, 0}, "IMG-", "IMG-20240131235959.bmp"},
        {{2030, 12, 31, 0, 0, 0, 0}, "ROT-", "ROT-20301231000000.bmp"},
    };
    for (const Case& c : cases) {
        test_time() = c.t;
        EXPECT_EQ(image_name(c.prefix), c.want);
    }
    std::string imeslike;
    make_image_name(imeslike);
    EXPECT_EQ(imeslike, "IMG-20301231000000.bmp");
    EXPECT_EQ(imeslike.size(), 22u);
}

TEST_F(Signature, ANameMadeAtMidnightReadsTheClockOnce) {
    int calls = 0;
    rt::set_clock([&] {
        ++calls;
        return calls == 1 ? rt::DateTime{2024, 1, 31, 23, 59, 59, 0.999} : rt::DateTime{2024, 2, 1, 0, 0, 0, 0};
    });
    std::string imeslike;
    make_image_name(imeslike);
    EXPECT_EQ(imeslike, "IMG-20240131235959.bmp");
    EXPECT_EQ(calls, 1);
}

// Both signing routines at two heights: bars at rows height - 40 .. height - 15,
// the gap between the bars and everything else untouched.
TEST_F(Signature, TheBandCoversItsRowsOnTheBarsOnly) {
    struct Case {
        bool current_name;
        int height;
    };
    for (const Case c : {Case{false, 600}, Case{true, 600}, Case{true, 450}}) {
        SCOPED_TRACE(testing::Message() << c.current_name << " " << c.height);
        rt::Picture canvas(800, c.height);
        canvas.set_back_color(kRed);
        std::string imeslike = "IMG-20991231235959.bmp";
        if (c.current_name) sign_image_current_name(canvas, c.height, imeslike);
        else sign_image(canvas, c.height, imeslike);
        EXPECT_EQ(imeslike, c.current_name ? "IMG-20991231235959.bmp" : "IMG-20260201090503.bmp");

        const int top = c.height - 40, bottom = c.height - 15;
        int text_left = 0, text_right = 0;
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                const long colour = pixel(canvas, x, y);
                const bool on_bar = y >= top && y <= bottom && ((x >= 10 && x <= 420) || (x >= 575 && x <= 790));
                if (!on_bar) {
                    ASSERT_EQ(colour, kRed) << x << "," << y;  // the gap 421..574 and all else untouched
                    continue;
                }
                ASSERT_TRUE(colour == kWhite || colour == kBlack) << x << "," << y;
                if (colour == kBlack) {
                    ASSERT_GE(y, top + 3) << "texts start 37 rows above the height";
                    (x < 500 ? text_left : text_right)++;
                }
            }
        }
        for (int x : {10, 420, 575, 790}) {
            EXPECT_EQ(pixel(canvas, x, top), kWhite);
            EXPECT_EQ(pixel(canvas, x, bottom), kWhite);
        }
        EXPECT_GT(text_left, 300);   // the signature was printed
        EXPECT_GT(text_right, 150);  // and the name
    }
}

// Given the name sign_image would make, the current-name band is the same picture.
TEST_F(Signature, TheCurrentNameBandIsTheSignBandWithTheNameKept) {
    rt::Picture made(800, 600), kept(800, 600);
    std::string imeslike;
    sign_image(made, 600, imeslike);
    sign_image_current_name(kept, 600, imeslike);
    EXPECT_TRUE(frame_test::same_pixels(made, kept));
    rt::Picture other(800, 600);
    sign_image_current_name(other, 600, "IMG-19990101000000.bmp");
    EXPECT_FALSE(frame_test::same_pixels(made, other));  // and it prints the name it is given
}

TEST_F(Signature, TheNameIsPrintedWhole) {
    // the name ends well inside the right bar, so nothing of it is cut off
    rt::Picture canvas(800, 600);
    std::string imeslike;
    sign_image(canvas, 600, imeslike);
    int rightmost = 0;
    for (int y = 560; y <= 585; ++y)
        for (int x = 575; x <= 790; ++x)
            if (pixel(canvas, x, y) == kBlack) rightmost = std::max(rightmost, x);
    EXPECT_GT(rightmost, 700);
    EXPECT_LT(rightmost, 785);
}

TEST_F(Signature, OtherCallersGiveTheirHeightAndKeepTheirFace) {
    rt::Picture canvas(800, 400);
    canvas.set_back_color(kRed);
    canvas.font_name = "times new roman";
    canvas.fore_color = rt::rgb(0, 0, 255);
    std::string imeslike;
    sign_image(canvas, 300, imeslike);
    EXPECT_EQ(pixel(canvas, 10, 259), kRed);
    EXPECT_EQ(pixel(canvas, 10, 260), kWhite);
    EXPECT_EQ(pixel(canvas, 10, 285), kWhite);
    EXPECT_EQ(pixel(canvas, 10, 286), kRed);
    EXPECT_EQ(canvas.font_name, "times new roman");
    EXPECT_EQ(canvas.font_size, 12);
    bool blue_text = false;
    for (int y = 263; y < 285; ++y)
        for (int x = 15; x < 420; ++x) blue_text |= pixel(canvas, x, y) == rt::rgb(0, 0, 255);
    EXPECT_TRUE(blue_text);  // the canvas's text colour
}

TEST_F(Signature, TheSignatureCarriesTheWebAddressSetting) {
    EXPECT_EQ(signature_text(), "generative art by orvik drevan   www.orvikdrevan.example");
    rt::doubles::ScopedEnv env("RIDOR_WEB_ADDRESS", "www.example.org");
    EXPECT_EQ(signature_text(), "generative art by orvik drevan   www.example.org");
}

namespace {

// The pixel size at which `text`, printed whole from column x at row 3 of a picture
// wide enough for it, gives exactly the black pixels of rows top.. top + 25 of
// `band` (x counted as in the band); 0 when no size does: then the band shows the
// text cut, or not at all.
int whole_text_size(const rt::Picture& band, int top, const std::string& face, const std::string& text, int x) {
    for (int px = 20; px >= 1; --px) {
        rt::Picture whole(4000, 26, false);
        whole.set_back_color(kWhite);
        whole.font_name = face;
        whole.font_size = px * 0.75;
        whole.current_x = x;
        whole.current_y = 3;
        whole.print(text);
        bool same = true;
        for (int y = 0; y < 26 && same; ++y)
            for (int x = 0; x < whole.width() && same; ++x) {
                const bool ink = pixel(whole, x, y) == kBlack;
                same = ink == (x < band.width() && pixel(band, x, top + y) == kBlack);
            }
        if (same) return px;
    }
    return 0;
}

}  // namespace

// Every band prints its texts whole and on their bars: at the given size where they
// fit, smaller where they would not.
TEST_F(Signature, BandTextsLieWholeWithinTheirBars) {
    const std::string sixty = "www." + std::string(52, 'w') + ".org";
    ASSERT_EQ(sixty.size(), 60u);
    const std::string name = "IMG-20260201090503.bmp";
    struct Case {
        const char* band;
        double x, size, bar_right;
        bool name;  // the picture's name, else the signature
    } const cases[] = {
        {"frame", 15, 12, 420, false},    {"frame", 580, 12, 790, true},  // sign_image's two texts
        {"resized", 15, 11, 350, false},  {"resized", 410, 11, 570, true},
        {"web address", 470, 10, 590, false},
    };
    for (const std::string& address : {std::string(), sixty}) {
        std::optional<rt::doubles::ScopedEnv> env;
        if (!address.empty()) env.emplace("RIDOR_WEB_ADDRESS", address);
        const std::string signature = signature_text();
        rt::Picture signed_band(800, 600, false);
        signed_band.set_back_color(kRed);
        std::string imeslike;
        sign_image(signed_band, 600, imeslike);
        for (const Case& c : cases) {
            const std::string text = c.name ? name : c.band == std::string("web address") ? rt::web_address() : signature;
            SCOPED_TRACE(testing::Message() << c.band << " at " << c.x << ": " << text);
            rt::Picture own(800, 600, false);
            own.set_back_color(kWhite);
            own.font_name = "arial";
            print_on_bar(own, text, c.x, 563, c.size, c.bar_right);
            EXPECT_EQ(own.font_size, c.size);
            // the text alone, on a picture otherwise white: so every black pixel is its own
            rt::Picture& band = c.band == std::string("frame") ? signed_band : own;
            const int left = static_cast<int>(c.x) - 5, right = static_cast<int>(c.bar_right);
            rt::Picture bar(800, 600, false);
            bar.set_back_color(kWhite);
            for (int y = 560; y < 586; ++y)
                for (int x = left; x <= right; ++x) bar.pset(x, y, pixel(band, x, y) == kBlack ? kBlack : kWhite);
            const int px = whole_text_size(bar, 560, "arial", text, static_cast<int>(c.x));
            EXPECT_GT(px, 0) << "cut";
            const int given = static_cast<int>(c.size * 4 / 3 + 0.5);
            if (c.band == std::string("frame") && c.name) {
                EXPECT_EQ(px, given);  // the frame's name fits as given
            }
            if (!address.empty() && !c.name) {
                EXPECT_LT(px, given);
            }
            if (px < given) {  // and no smaller than it must be
                own.font_size = (px + 1) * 0.75;
                EXPECT_GT(c.x + own.text_width(text), c.bar_right + 1);
            }
        }
    }
}
