// veltoria-one: a collage of small field-pattern pictures, one centred on each
// click on the canvas; "change last image" repaints the last one's rectangle,
// "clear screen" starts over, "exit" ends. Nothing is saved.
#pragma once

#include <cstdint>
#include <string>

#include "field_pattern/engine.h"
#include "platform/form.h"
#include "platform/picture.h"

class QPushButton;

namespace veltoria_one {

// Size and place of a click's picture, in canvas units.
struct click_rectangle {
    int32_t sir = 0, vis = 0, zamikx = 0, zamiky = 0;
};
// The picture for a random number r (0 <= r < 1) and a click at (xclick, yclick):
// 150..219 units wide, a 1.33 aspect, centred on the click (rounded down).
click_rectangle place_for(double r, float xclick, float yclick);

// The caption of the first banner: the author's name, web and e-mail addresses.
std::string credit_line();

class Form1 : public field_pattern::field_engine {
public:
    Form1();

    // ---- handlers ------------------------------------------------------------
    void Form_Load();
    void Picture1_MouseDown(int button, int shift, double X, double Y);
    void Command4_Click();  // "clear screen"
    void Command5_Click();  // "change last image"
    [[noreturn]] void Command6_Click();  // "exit"

    // ---- procedures ------------------------------------------------------------
    void draw_pattern_at_click();
    // The size-and-place step of a picture: the last rectangle while change = 1.
    void place_at_click();

    // The last click, in canvas units (click and change live in the engine state).
    float xclick = 0, yclick = 0;

    // 600 x 450 units over the 596 x 446 drawing area.
    rt::Picture canvas{600, 450};

    rt::Form form{"Form1"};
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    rt::PictureView* Picture1 = nullptr;
};

}  // namespace veltoria_one
