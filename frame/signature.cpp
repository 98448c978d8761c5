#include "frame/signature.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/clock.h"
#include "platform/numeric.h"
#include "platform/picture.h"
#include "platform/settings.h"

namespace frame {

std::string image_name(const std::string& prefix) { return prefix + rt::stamp14() + ".bmp"; }

void make_image_name(std::string& imeslike) { imeslike = image_name(); }

std::string signature_text() { return "generative art by orvik drevan   " + rt::web_address(); }

namespace {

// The default face is too wide for the bars at 12 points; Liberation Sans keeps
// the signature and the name on them. A face the caller set is used as it is.
constexpr const char* kBandFace = "arial";

// Prints at the current position but keeps the ink on the bar x0..x1, y0..y1
// (pixels): whatever a long text drew beyond it is put back.
void print_on_bar(rt::Picture& canvas, const std::string& text, int x0, int x1, int y0, int y1) {
    const int w = canvas.width();
    const int top = std::max(0, canvas.py(canvas.current_y) - 2);
    const int bottom =
        std::min(canvas.height() - 1, top + static_cast<int>(std::ceil(canvas.text_height(text))) + 4);
    std::vector<uint32_t> saved;
    for (int y = top; y <= bottom; ++y) {
        const uint32_t* r = static_cast<const rt::Picture&>(canvas).row(y);
        saved.insert(saved.end(), r, r + w);
    }
    canvas.print(text);
    for (int y = top; y <= bottom; ++y) {
        const uint32_t* s = saved.data() + static_cast<size_t>(y - top) * w;
        uint32_t* r = canvas.row(y);
        for (int x = 0; x < w; ++x)
            if (x < x0 || x > x1 || y < y0 || y > y1) r[x] = s[x];
    }
}

}  // namespace

namespace {

// The band of both signing routines; a new name is made between the two bars, as
// the clock is read after the signature is drawn.
void sign_band(rt::Picture& canvas, double h, std::string& imeslike, bool new_name) {
    constexpr long white = rt::rgb(255, 255, 255);
    const std::string face = canvas.font_name;
    if (face.empty()) canvas.font_name = kBandFace;
    const int y0 = canvas.py(h - 40), y1 = canvas.py(h - 15);
    double x = 0;
    rt::for_loop(x, 10, 420, 1, [&] { canvas.line(x, h - 15, x, h - 40, white); });
    canvas.font_size = 12;
    canvas.current_x = 15;
    canvas.current_y = h - 37;
    print_on_bar(canvas, signature_text(), canvas.px(10), canvas.px(420), y0, y1);
    rt::for_loop(x, 575, 790, 1, [&] { canvas.line(x, h - 15, x, h - 40, white); });
    canvas.font_size = 12;
    canvas.current_x = 580;
    canvas.current_y = h - 37;
    if (new_name) make_image_name(imeslike);
    print_on_bar(canvas, imeslike, canvas.px(575), canvas.px(790), y0, y1);
    canvas.font_name = face;
}

}  // namespace

void sign_image(rt::Picture& canvas, double vis2, std::string& imeslike) { sign_band(canvas, vis2, imeslike, true); }

void sign_image_current_name(rt::Picture& canvas, double height, const std::string& imeslike) {
    std::string name = imeslike;
    sign_band(canvas, height, name, false);
}

}  // namespace frame
