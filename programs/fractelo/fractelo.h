// fractelo: the Mandelbrot set in one of nine colouring modes; a click zooms ten
// times into the clicked point, "back" returns to the full view, "new" recolours.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "frame/commands.h"
#include "platform/form.h"
#include "platform/numeric.h"
#include "platform/picture.h"
#include "programs/fractelo/escape.h"

class QPushButton;

namespace fractelo {

// The status line's last line: the colouring mode and the magnification.
std::string mode_line(double b, double f1);

class Form1;
struct RenderColumns;

// The nine colouring modes as three channels set in order, each channel
// x Mod m with x from n alone, from n and |zi|, or from n and another channel.
// Channels of n alone are tabulated per colouring: the same Mod of the same
// operands, so the same values, without three divisions a pixel.
class Colouring {
public:
    // The mode and its factors: b, fn1, fn2, fn3, m1, m2, m3.
    using Key = std::array<double, 7>;
    static Key key_of(const Form1& w);
    // Takes the mode and its factors; the tables are made again only when they changed.
    void prepare(const Key& key);
    void prepare(const Form1& w) { prepare(key_of(w)); }
    // Sets the channels (red, green, blue) of one pixel; a failing Mod keeps its
    // channel's value.
    void apply(const Escape& e, double* channel) const;
    // The same, inline in the render's loops (defined beside them).
    void colour(const Escape& e, double* channel) const;
    // apply and RGB's colour number (-1 where it fails) down a column of escapes:
    // put(row, colour) for each, the channels left as its last pixel leaves them.
    template <class Put>
    void colour_column(const Escape* e, int rows, double* channel, Put&& put) const;

private:
    struct Channel {
        enum Kind { None, N, PlusAzi, PlusChannel } kind = None;
        double f = 0, m = 0;
        int other = 0;
        rt::ModBy by{};  // Mod by m, set with it
    };
    // A channel and its level for RGB (rt::rgb_level), set together.
    template <int C, int Kind>
    void colour_channel(const Escape& e, const Channel& s, double* ch, int32_t* level) const;
    template <int C>
    void colour_channel(const Escape& e, double* ch, int32_t* level) const;
    template <int K0, int K1, int K2, class Put>
    void colour_column_of_kinds(const Escape* e, int rows, double* channel, Put& put) const;
    static constexpr int kMaxN = 200;
    Channel channels_[3];
    double by_n_[kMaxN + 1][3] = {};  // NaN where the Mod fails
    int32_t level_by_n_[kMaxN + 1][3] = {};
    Key key_ = {-1, -1, -1, -1, -1, -1, -1};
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

    // ---- state fields ------------------------------------------------------------
    double wid = 0, hei = 0;
    double zoomx1 = 0, zoomy1 = 0, zoomx2 = 0, zoomy2 = 0;
    double di = 0, dj = 0, f = 0, f1 = 0;
    float fn1 = 0, fn2 = 0, fn3 = 0;
    double b = 0, m1 = 0, m2 = 0, m3 = 0;
    std::string imeslike;
    frame::SavedFile saved;
    // Vector lanes for the escape steps where the processor has them; tests force
    // the scalar loop to compare.
    Lanes lanes = best_lanes();
    Colouring colouring;
    // The columns worked out ahead; kept from render to render, whose buffers would
    // otherwise be new memory each time.
    std::unique_ptr<RenderColumns> columns;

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
