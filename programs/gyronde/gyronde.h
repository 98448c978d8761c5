// gyronde: runs of ten rotating objects, each a trail of small filled discs along
// one of ten parametric formulas, its colour rising and falling; pause, new
// object, new image, save into the current folder of drive C:.
#pragma once

#include <string>

#include "frame/commands.h"
#include "platform/form.h"
#include "platform/picture.h"

class QPushButton;

namespace gyronde {

// The point of one step: formula `tip` from the object's values; y_prev is the y
// of the step before. Types 5 to 8 feed the x just computed into y.
struct Point {
    double x, y;
};
Point formula(int tip, double a, double phi, float alpha, float beta, double y_prev);

// One colour channel's step: turns down above 255 and up below 2, then moves.
inline void channel_step(float& channel, float step, double& direction) {
    if (channel > 255) direction = -1;
    if (channel < 2) direction = 1;
    channel = channel + step * static_cast<float>(direction);
}

class Form1 {
public:
    Form1();

    // ---- handlers ------------------------------------------------------------
    void Form_Load();
    void Command1_Click();  // "new image"
    void Command4_Click();  // "new object"
    void Command3_Click();  // "stop/cont"
    void Command5_Click();  // "save on C:"
    [[noreturn]] void Command6_Click();  // "exit"
    void Picture1_MouseDown(int button, int shift, double x, double y);

    // ---- procedures ------------------------------------------------------------
    void run_objects();
    void pause_while_stopped();
    void make_rot_image_name();
    void save_picture_copy();

    // ---- state fields ------------------------------------------------------------
    double sir = 0, vis = 0, polx = 0, poly = 0, dr = 0, tip = 0;
    double fre = 0, fgr = 0, fbl = 0, fr = 0;
    double ustavi = 0, stp = 0;
    std::string imeslike;
    frame::SavedFile saved;

    rt::Picture canvas{960, 690, false};     // Picture1
    rt::Picture save_copy{960, 690, false};  // Picture2, beneath the canvas

    rt::Form form{"Form1"};
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    rt::PictureView* Picture1 = nullptr;
};

}  // namespace gyronde
