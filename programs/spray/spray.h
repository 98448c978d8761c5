// spray: computes a field-pattern picture into a table behind a waiting screen and
// reveals it on the window: each click sprays 30,000 of its points outward from the
// click, "FINISH" shows it whole, "FRAME" frames and signs it, "NEXT IMAGE"
// computes another.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "colouring/colouring_state.h"
#include "field_pattern/engine.h"
#include "platform/form.h"
#include "platform/numeric.h"

class QPushButton;

namespace spray {

constexpr int kTableColumns = 602;  // 0..601
constexpr int kTableRows = 452;     // 0..451
// Planes 1..3 hold red, green, blue of pixel (i, j); plane 0 is never written.
using image_table_t = int16_t[kTableRows][4];

// Stores a pixel's channels into the table instead of painting them, each store
// on its own: a value that fails or does not fit 16 bits keeps only its cell.
struct table_sink {
    image_table_t* table;
    void colour(const colouring::colouring_state&, int32_t) {}  // channel family only
    void channels(const colouring::colouring_state& s, rt::Real red, rt::Real green, rt::Real blue) {
        if (s.i < 0 || s.i >= kTableColumns || s.j < 0 || s.j >= kTableRows) return;
        int16_t* cell = table[s.i][s.j];
        rt::set(cell[1], red);
        rt::set(cell[2], green);
        rt::set(cell[3], blue);
    }
    // The table keeps the channels themselves, not the canvas's complements.
    void complements(const colouring::colouring_state& s, rt::Real, rt::Real, rt::Real) {
        channels(s, s.re, s.gr, s.bl);
    }
};

// spray's barvanivo2: channel family 3 into the table, no clip; families 4 to 6
// store nothing, a variant outside 1..21 runs variant 1.
void barvanivo2(colouring::colouring_state& s, table_sink sink);

// A stored channel as a colour channel: the table may hold values outside 0..255.
inline int channel_byte(double v) { return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int>(v)); }

std::string credit_line();

// A spray's radius: each step 0.000001 longer than the last, by repeated addition,
// so the points are densest at the click (50.005 at point 10,000).
struct spray_radius {
    double step = 0, r = 0;
    double next() {
        step += 0.000001;
        r += step;
        return r;
    }
};

class Form1 : public field_pattern::field_engine {
public:
    Form1();

    // ---- handlers ------------------------------------------------------------
    void Form_Load();
    void Form_MouseDown(int button, int shift, double X, double Y);  // the spray
    void Command2_Click();  // "NEXT IMAGE"
    [[noreturn]] void Command3_Click();  // "EXIT"
    void Command4_Click();  // "FRAME"
    void Command5_Click();  // "FINISH"

    // ---- procedures ------------------------------------------------------------
    void show_wait_screen();
    void show_click_screen();
    void compute_hidden_image();
    void risi_iz_tabele();
    void draw_picture_frame();
    // The spray's first `count` points around window pixel (X, Y).
    void spray_points(double X, double Y, int count);

    double pi = 0;
    int32_t vsehbarv = 0;
    // Never cleared: a cell a picture does not visit keeps the earlier picture's.
    std::unique_ptr<image_table_t[]> image_table{new image_table_t[kTableColumns]()};

    rt::Form form{"Form1"};
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command3 = nullptr;

private:
    // Paints image pixel (i, j) at its window pixel in the colour re, gr, bl.
    void show_pixel();
    // Takes re, gr, bl from table cell (i, j) and shows them.
    void show_cell();
};

}  // namespace spray
