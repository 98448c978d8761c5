// What the frame and frame-program tests share: a temporary drive C:, a fixed
// clock and counter, and small picture helpers.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QRect>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>

#include "picture_hash.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/picture.h"
#include "platform/random.h"
#include "platform/testing/doubles.h"
#include "platform/testing/output_doubles.h"

namespace frame_test {

inline rt::DateTime& test_time() {
    static rt::DateTime t;
    return t;
}

// C: is a temporary folder; the clock reads test_time(), the counter is fixed, so
// a picture seeded from the clock repeats. A suite may pick its own fraction of the
// second and counter, to keep the pictures its checks were written against.
class FrameTest : public ::testing::Test {
protected:
    explicit FrameTest(double fraction = 0.5, uint64_t ticks = 42) : fraction_(fraction), ticks_(ticks) {}
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        drive_.emplace("RIDOR_DRIVE_C", dir_.path().toStdString());
        test_time() = rt::DateTime{2026, 2, 1, 9, 5, 3, fraction_};
        rt::set_clock([] { return test_time(); });
        rt::set_ticks([ticks = ticks_] { return ticks; });
        rt::rng().reset();
    }
    void TearDown() override {
        rt::set_clock(nullptr);
        rt::set_ticks(nullptr);
    }
    std::string drive_c() const { return dir_.path().toStdString(); }
    std::string ridor_file(const std::string& name) const { return drive_c() + "/ridor/" + name; }

    QTemporaryDir dir_;
    std::optional<rt::doubles::ScopedEnv> drive_;

private:
    double fraction_;
    uint64_t ticks_;
};

// A FrameTest with one window of the program opened, and dialogs answered from a
// script rather than shown.
template <class Window>
class ProgramTest : public FrameTest {
protected:
    using FrameTest::FrameTest;
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        w.Form_Load();
    }

    rt::doubles::ScriptedDialogs dialogs;
    Window w;
};

inline long pixel(const rt::Picture& p, int x, int y) { return rt::from_argb(p.get(x, y)); }

inline std::set<long> colours_of(const rt::Picture& p) {
    std::set<long> s;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) s.insert(pixel(p, x, y));
    return s;
}

using test_support::picture_hash;

// A window's buttons, each checked for its caption and its place.
struct ButtonAt {
    QPushButton* button;
    std::string caption;
    QRect at;
};
inline void expect_buttons(std::initializer_list<ButtonAt> buttons) {
    for (const ButtonAt& b : buttons) {
        EXPECT_EQ(b.button->text().toStdString(), b.caption);
        EXPECT_EQ(b.button->geometry(), b.at) << b.caption;
    }
}

inline bool same_pixels(const rt::Picture& a, const rt::Picture& b) {
    return a.image().copy(0, 0, a.width(), a.height()) == b.image().copy(0, 0, b.width(), b.height());
}

// The colours of a shaded disc that starts at (r, g, b) and darkens by step per ring.
inline std::set<long> ring_colours(double r, double g, double b, double step, int rings) {
    std::set<long> s;
    for (int n = 0; n <= rings; ++n) {
        r = std::max(0.0, r - step);
        g = std::max(0.0, g - step);
        b = std::max(0.0, b - step);
        s.insert(static_cast<long>(rt::RGB(r, g, b).v));
    }
    return s;
}

inline QByteArray file_bytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Every colour-field pixel holds its own position, x + 1024 y, so a canvas pixel
// tells which column and row of the field it was painted from (black: none).
inline void mark_positions(rt::Picture& field) {
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x) field.put(x, y, rt::to_argb(x + 1024L * y));
}
inline long column_read(const rt::Picture& canvas, int x, int y) { return pixel(canvas, x, y) % 1024; }
inline long row_read(const rt::Picture& canvas, int x, int y) { return pixel(canvas, x, y) / 1024; }

// A window with the start-up sizes, a position-marked colour field and a cleared canvas.
template <class Window>
void open_with_marked_field(Window& w) {
    w.Form_Load();
    mark_positions(w.colour_field);
    w.clear_canvas();
}

}  // namespace frame_test
