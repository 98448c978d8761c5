// veltoria: whole field-pattern pictures of 58 preset types, with "new image",
// "repeat the same type", save and exit.
#pragma once

#include <string>

#include "field_pattern/engine.h"
#include "frame/commands.h"
#include "platform/form.h"
#include "platform/picture.h"

class QPushButton;

namespace veltoria {

class Form1 : public field_pattern::field_engine {
public:
    Form1();

    // ---- handlers ------------------------------------------------------------
    void Form_Load();
    void Command5_Click();  // "new image"
    void Command4_Click();  // "repeat the same type"
    void Command8_Click();  // "save on C:\ridor"
    [[noreturn]] void Command6_Click();  // "exit"

    // ---- procedures ------------------------------------------------------------
    void draw_field_pattern();
    void sign_and_name_image();
    void save_field_image();

    std::string imeslike;
    // Where the current picture was saved; a new picture forgets it.
    frame::SavedFile saved;

    // Both pictures are 800 x 600 units over their 796 x 596 drawing areas.
    rt::Picture canvas{800, 600};
    rt::Picture save_copy{800, 600};

    // Its surface (behind the controls) carries the save progress bar.
    rt::Form form{"veltoria"};
    QPushButton* Command5 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Command6 = nullptr;
    rt::PictureView* Picture1 = nullptr;
};

}  // namespace veltoria
