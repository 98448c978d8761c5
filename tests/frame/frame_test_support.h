// What the frame and frame-program tests share: a temporary drive C:, a fixed
// clock and counter, and small picture helpers.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <optional>
#include <set>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/picture.h"
#include "platform/random.h"
#include "platform/testing/output_doubles.h"

namespace frame_test {

inline rt::DateTime& test_time() {
    static rt::DateTime t;
    return t;
}

// C: is a temporary folder; the clock reads test_time(), the counter is fixed, so
// a picture seeded from the clock repeats.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        drive_.emplace("RIDOR_DRIVE_C", dir_.path().toStdString());
        test_time() = rt::DateTime{2026, 2, 1, 9, 5, 3, 0.5};
        rt::set_clock([] { return test_time(); });
        rt::set_ticks([] { return uint64_t{42}; });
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
};

inline long pixel(const rt::Picture& p, int x, int y) { return rt::from_argb(p.get(x, y)); }

inline std::set<long> colours_of(const rt::Picture& p) {
    std::set<long> s;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) s.insert(pixel(p, x, y));
    return s;
}

inline bool same_pixels(const rt::Picture& a, const rt::Picture& b) {
    return a.image().copy(0, 0, a.width(), a.height()) == b.image().copy(0, 0, b.width(), b.height());
}

inline QByteArray file_bytes(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

}  // namespace frame_test
