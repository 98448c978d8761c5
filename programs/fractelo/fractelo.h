// fractelo: the Mandelbrot set in one of nine colouring modes; a click zooms ten
// times into the clicked point, "back" returns to the full view, "new" recolours.
#pragma once

#include <string>

#include "frame/commands.h"
#include "platform/form.h"
#include "platform/picture.h"

class QPushButton;

namespace fractelo {

// Escape-time steps of c = (cr, ci): n starts at 1 and the test reads the squares
// of the step before, so n is never below 3; bounded points end at 200.
struct Escape {
    int n;
    double zi;
};
Escape iterate(double cr, double ci);

// The status line's last line: the colouring mode and the magnification.
std::string mode_line(double b, double f1);

class Form1 {
public:
    Form1();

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

    // ---- state fields ------------------------------------------------------------
    double wid = 0, hei = 0;
    double zoomx1 = 0, zoomy1 = 0, zoomx2 = 0, zoomy2 = 0;
    double di = 0, dj = 0, f = 0, f1 = 0;
    float fn1 = 0, fn2 = 0, fn3 = 0;
    double b = 0, m1 = 0, m2 = 0, m3 = 0;
    std::string imeslike;
    frame::SavedFile saved;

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
