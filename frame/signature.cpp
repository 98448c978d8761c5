#include "frame/signature.h"

#include "platform/clock.h"
#include "platform/numeric.h"
#include "platform/picture.h"
#include "platform/settings.h"

namespace frame {

std::string image_name(const std::string& prefix) { return prefix + rt::stamp14() + ".bmp"; }

void make_image_name(std::string& imeslike) { imeslike = image_name(); }

std::string signature_text() { return "generative art by orvik drevan   " + rt::web_address(); }

void print_on_bar(rt::Picture& canvas, const std::string& text, double x, double y, double size, double bar_right) {
    canvas.current_x = x;
    canvas.current_y = y;
    canvas.font_size = size;
    const int last = canvas.px(bar_right);
    // Pixel sizes downwards: a size in points maps to round(points * 4 / 3) pixels.
    for (int px = static_cast<int>(size * 4.0 / 3.0 + 0.5) - 1;
         px >= 1 && canvas.px(x + canvas.text_width(text)) > last + 1; --px)
        canvas.font_size = px * 0.75;
    canvas.print(text);
    canvas.font_size = size;
}

namespace {

// The default face is too wide for the bars at 12 points; Liberation Sans keeps
// the signature and the name on them. A face the caller set is used as it is.
constexpr const char* kBandFace = "arial";

// The band of both signing routines; a new name is made between the two bars, as
// the clock is read after the signature is drawn.
void sign_band(rt::Picture& canvas, double h, std::string& imeslike, bool new_name) {
    constexpr long white = rt::rgb(255, 255, 255);
    const std::string face = canvas.font_name;
    if (face.empty()) canvas.font_name = kBandFace;
    double x = 0;
    rt::for_loop(x, 10, 420, 1, [&] { canvas.line(x, h - 15, x, h - 40, white); });
    print_on_bar(canvas, signature_text(), 15, h - 37, 12, 420);
    rt::for_loop(x, 575, 790, 1, [&] { canvas.line(x, h - 15, x, h - 40, white); });
    if (new_name) make_image_name(imeslike);
    print_on_bar(canvas, imeslike, 580, h - 37, 12, 790);
    canvas.font_name = face;
}

}  // namespace

void sign_image(rt::Picture& canvas, double vis2, std::string& imeslike) { sign_band(canvas, vis2, imeslike, true); }

void sign_image_current_name(rt::Picture& canvas, double height, const std::string& imeslike) {
    std::string name = imeslike;
    sign_band(canvas, height, name, false);
}

}  // namespace frame
