// The window that the eight frame programs share: buttons, canvas, colour field,
// palette strip, the state fields, start-up and the commands. A program derives
// from it and supplies generate_image().
#pragma once

#include <string>

#include "frame/commands.h"
#include "frame/palette.h"
#include "platform/form.h"
#include "platform/picture.h"

class QPushButton;

namespace frame {

// Start-up A: solid fill on the canvas; B: the canvas keeps transparent fill;
// C: as A, and the colour field and canvas are first sized to sir1 x vis1.
enum class StartUp { A, B, C };
enum class StripPainter { Plain, Dark };
enum class SplitRoutine { Colour, Rgb };

struct Variant {
    StartUp start_up = StartUp::A;
    StripPainter strip = StripPainter::Plain;
    SplitRoutine split = SplitRoutine::Colour;
};

class FrameWindow {
public:
    FrameWindow(const std::string& caption, Variant variant);
    virtual ~FrameWindow();
    FrameWindow(const FrameWindow&) = delete;
    FrameWindow& operator=(const FrameWindow&) = delete;

    // ---- handlers ---------------------------------------------------------------
    void Form_Load();
    void Command1_Click();  // "exit"
    void Command2_Click();  // "new"
    void Command3_Click();  // "print image"
    void Command4_Click();  // "save C:\ridor"
    void Command5_Click();  // "send image to a friend"
    void Command6_Click();  // "change palette"

    // The program's picture: reseeds, clears, draws, signs (see start_generation).
    virtual void generate_image() = 0;

    // ---- frame routines -----------------------------------------------------------
    void load_palette_table();
    void paint_palette_strip();
    void paint_palette_strip_dark();
    void paint_colour_field();
    void split_colour();
    void split_rgb();
    // The program's own split routine (the variant's).
    void split();
    // Black vertical lines i = 0..sir1 from row 0 to vis1.
    void clear_canvas();
    void make_image_name();
    void sign_image();
    // What every generator does first: reseed from the clock, clear the canvas.
    void start_generation();
    // Rings nn = 0..rings about (i, j), each drawn at (i, j), (i + 1, j), (i, j + 1)
    // after every channel of re, gr, bl went down by step (not below 0).
    void shaded_disc(rt::Picture& area, double step, double rings, double aspect);

    // ---- state fields ----------------------------------------------------------------
    double sir1 = 0, vis1 = 0, sir2 = 0, vis2 = 0, vis4 = 0;
    double i0 = 0, j0 = 0;
    double delaj = 0;
    std::string imeslike;
    double barva = 0, re = 0, gr = 0, bl = 0;
    double nn = 0, i = 0, j = 0;
    double fi1 = 0, fi2 = 0, fi3 = 0, dfi1 = 0, dfi2 = 0, dfi3 = 0, r1 = 0, r2 = 0, r3 = 0;
    PaletteTable palette_table;
    // Where the current picture was saved; "new" forgets it.
    SavedFile saved;

    rt::Picture canvas{800, 600};        // Picture2
    rt::Picture colour_field{800, 600};  // Picture1, under the canvas
    rt::Picture palette_strip{40, 600};  // Picture4

    const std::string caption;
    const Variant variant;

    rt::Form form;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    rt::PictureView* Picture1 = nullptr;
    rt::PictureView* Picture2 = nullptr;
    rt::PictureView* Picture4 = nullptr;

private:
    void paint_strip(double step);
};

}  // namespace frame
