// festoval: a card-sized orbit pattern from a sine palette, drawn as pairs of
// parallel strokes and signed with the band that keeps the picture's name.
#pragma once

#include <string>

#include "frame/commands.h"
#include "orbit_pattern/engine.h"
#include "platform/form.h"
#include "platform/picture.h"

class QPushButton;

namespace festoval {

class Form1 : public orbit_pattern::orbit_engine {
public:
    Form1();

    // ---- handlers ------------------------------------------------------------
    void Form_Load();
    void Command5_Click();               // "new"
    void Command3_Click();               // "save on C:\ridor"
    [[noreturn]] void Command2_Click();  // "exit"

    // ---- procedures ------------------------------------------------------------
    void make_sine_palette();
    void generate_image();
    void plot_parallel_strokes();
    void save_image();

    // Where this picture was saved, so a second save rewrites its own file.
    frame::SavedFile saved;

    rt::Picture canvas{800, 600, false};  // Picture1

    rt::Form form{"festoval"};
    QPushButton* Command3 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command2 = nullptr;
    rt::PictureView* Picture1 = nullptr;
};

}  // namespace festoval
