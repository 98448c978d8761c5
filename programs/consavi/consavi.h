// consavi: 200 harmony figures of one kind in one of two palettes, distorted by
// the two-pass harmonic warp; two picture sizes, a stamped save and the "svx"
// exchange file that amblique imports.
#pragma once

#include <cstdint>
#include <string>

#include "frame/commands.h"
#include "platform/form.h"
#include "platform/picture.h"
#include "programs/consavi/harmonic_warp.h"

class QPushButton;

namespace consavi {

class Form1 : public harmonic_warp::warp_vars {
public:
    Form1();

    // ---- handlers ------------------------------------------------------------
    void Form_Load();
    void Command5_Click();  // "new"
    void Command2_Click();  // "def"
    void Command3_Click();  // "900/1500"
    void Command4_Click();  // "save C:\ridor"
    void Command6_Click();  // "svx"
    [[noreturn]] void Command1_Click();  // "exit"

    // ---- procedures ------------------------------------------------------------
    void load_palette_table();
    void draw_harmony();
    void warp_image();
    // One warp step alone, in order (the rows of warp_image compute theirs ahead).
    void warp_pixel();
    // Plots the step whose read point warp_step left in i2, j2.
    void plot_warped();
    void copy_picture_pixels();
    void save_image_stamped();
    void size_pictures();

    // ---- state fields ------------------------------------------------------------
    double sir = 0, vis = 0, velikost = 0;
    double tip = 0, tipp = 0;
    double barv = 0, re = 0, gr = 0, bl = 0;
    double i = 0, j = 0;
    double barva = 0, cikel = 0;
    int16_t palette_table[6][11][4] = {};
    frame::SavedFile saved;
    harmonic_warp::Row warp_row;

    rt::Picture canvas{900, 675, false};         // Picture2
    rt::Picture work_canvas{900, 675, false};    // Picture1, under the canvas
    rt::Picture deform_source{900, 675, false};  // Picture3, under both

    rt::Form form{"consavi"};
    QPushButton* Command5 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command6 = nullptr;
    rt::PictureView* Picture2 = nullptr;

    // A palette colour (each channel raised by `raise`), the fade, and RGB of the channels.
    void palette_colour(double raise);
    void fade(double d);
    long colour() const;

private:
    void shaded_discs();
    void circle_walks();
    void ray_walks();
    void random_position();
};

}  // namespace consavi
