#include "frame/signature.h"

#include "platform/clock.h"
#include "platform/numeric.h"
#include "platform/picture.h"
#include "platform/settings.h"

namespace frame {

std::string image_name(const std::string& prefix) { return prefix + rt::stamp14() + ".bmp"; }

void make_image_name(std::string& imeslike) { imeslike = image_name(); }

std::string signature_text() { return "generative art by orvik drevan   " + rt::web_address(); }

void sign_image(rt::Picture& canvas, double vis2, std::string& imeslike) {
    constexpr long white = rt::rgb(255, 255, 255);
    double x = 0;
    rt::for_loop(x, 10, 420, 1, [&] { canvas.line(x, vis2 - 15, x, vis2 - 40, white); });
    canvas.font_size = 12;
    canvas.current_x = 15;
    canvas.current_y = vis2 - 37;
    canvas.print(signature_text());
    rt::for_loop(x, 575, 790, 1, [&] { canvas.line(x, vis2 - 15, x, vis2 - 40, white); });
    canvas.font_size = 12;
    canvas.current_x = 580;
    canvas.current_y = vis2 - 37;
    make_image_name(imeslike);
    canvas.print(imeslike);
}

}  // namespace frame
