// fractelo: the Mandelbrot set in one of nine colouring modes; a click zooms ten
// times into the clicked point, "back" returns to the full view, "new" recolours.
#pragma once

#include <memory>
#include <string>
#include <tuple>

#include "frame/commands.h"
#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/picture.h"
#include "programs/fractelo/colouring.h"

class QPushButton;

namespace fractelo {

// The status line's last line: the colouring mode and the magnification.
std::string mode_line(double b, double f1);

struct Render;

// What the plane's points under the canvas's pixels depend on: the pixel offset of
// the view, the pixels per unit and the offsets in plane units, the picture's size.
struct View {
    double di = 0, dj = 0, zoomx1 = 0, zoomx2 = 0, zoomy1 = 0, zoomy2 = 0, wid = 0, hei = 0;
    auto fields() const { return std::tie(di, dj, zoomx1, zoomx2, zoomy1, zoomy2, wid, hei); }
};

class Form1 {
public:
    Form1();
    ~Form1();

    // ---- handlers ------------------------------------------------------------
    void Form_Load();
    void Command1_Click();  // "new"
    void Command2_Click();  // "back"
    void Command4_Click();  // "save C:\ridor"
    [[noreturn]] void Command3_Click();  // "exit"
    void Picture1_MouseDown(int button, int shift, double x, double y);

    // ---- procedures ------------------------------------------------------------
    void reset_view();
    void draw_colouring();
    void render_mandelbrot();
    void write_status_line();
    View view() const;
    ColouringFactors colouring_factors() const { return {b, fn1, fn2, fn3, m1, m2, m3}; }

    // ---- state fields ------------------------------------------------------------
    double wid = 0, hei = 0;
    double zoomx1 = 0, zoomy1 = 0, zoomx2 = 0, zoomy2 = 0;
    double di = 0, dj = 0, f = 0, f1 = 0;
    float fn1 = 0, fn2 = 0, fn3 = 0;
    double b = 0, m1 = 0, m2 = 0, m3 = 0;
    std::string imeslike;
    frame::SavedFile saved;
    // The columns worked out ahead; kept from render to render, whose buffers would
    // otherwise be new memory each time.
    std::unique_ptr<Render> render;

    rt::Picture canvas{800, 600, false};     // Picture1
    rt::Picture save_copy{800, 600, false};  // Picture2, beneath the canvas

    rt::Form form{"Form1"};
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command3 = nullptr;
    rt::PictureView* Picture1 = nullptr;
};

}  // namespace fractelo
