#include <gtest/gtest.h>

#include "frame/signature.h"
#include "frame_test_support.h"
#include "platform/numeric.h"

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

TEST_F(Signature, TheBandCoversRows560To585OnTheBarsOnly) {
    rt::Picture canvas(800, 600);
    canvas.set_back_color(kRed);
    std::string imeslike = "old";
    sign_image(canvas, 600, imeslike);
    EXPECT_EQ(imeslike, "IMG-20260201090503.bmp");

    int text_left = 0, text_right = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const long c = pixel(canvas, x, y);
            const bool on_bar = y >= 560 && y <= 585 && ((x >= 10 && x <= 420) || (x >= 575 && x <= 790));
            if (!on_bar) {
                ASSERT_EQ(c, kRed) << x << "," << y;  // the gap 421..574 and all else untouched
                continue;
            }
            ASSERT_TRUE(c == kWhite || c == kBlack) << x << "," << y;
            if (c == kBlack) {
                ASSERT_GE(y, 563) << "texts start at row 563";
                (x < 500 ? text_left : text_right)++;
            }
        }
    }
    for (int x : {10, 420, 575, 790}) {
        EXPECT_EQ(pixel(canvas, x, 560), kWhite);
        EXPECT_EQ(pixel(canvas, x, 585), kWhite);
    }
    EXPECT_GT(text_left, 300);  // the signature was printed
    EXPECT_GT(text_right, 150);  // and the name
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
