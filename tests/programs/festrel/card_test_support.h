// What the greeting-card tests share: a temporary drive C:, a fixed clock, a
// loopback server that hands out a fixture colour matrix as the author's web
// address, and a window of either edition opened against it.
#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frame_test_support.h"
#include "platform/numeric.h"
#include "platform/settings.h"
#include "platform/testing/doubles.h"
#include "platform/testing/http_server.h"
#include "platform/testing/output_doubles.h"
#include "programs/festrel/festrel.h"

namespace card_test {

using frame_test::picture_hash;
using frame_test::pixel;

constexpr long kNight = rt::rgb(5, 10, 150);
constexpr long kStarLight = rt::rgb(249, 239, 177);
constexpr long kBackground = rt::rgb(240, 240, 240);

// 400 x 30: every row its own hue, brighter along the row; or all black.
inline QImage fixture_matrix(bool black = false) {
    QImage m(400, 30, QImage::Format_RGB32);
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x)
            m.setPixel(x, y, black ? qRgb(0, 0, 0) : qRgb((y * 37) % 200 + x / 8, (y * 91) % 180 + x / 10, 40 + y * 5));
    return m;
}

inline std::string bmp_bytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}

class CardTest : public frame_test::FrameTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        matrix_body = bmp_bytes(fixture_matrix());
        server.emplace([this](const std::string& path) {
            rt::testing::LoopbackHttpServer::Response r;
            r.status = path == "/webmatrika.jpg" ? status.load() : 404;
            if (r.status == 200) r.body = matrix_body;
            return r;
        });
        web.emplace("RIDOR_WEB_ADDRESS", server->url(""));
    }
    void TearDown() override {
        web.reset();
        FrameTest::TearDown();
    }

    std::unique_ptr<festrel::Form1> open(const festrel::Edition& e = festrel::slovene_edition()) {
        auto w = std::make_unique<festrel::Form1>(e);
        w->Form_Load();
        return w;
    }
    // "new" with the two names.
    void make_card(festrel::Form1& w, const std::string& friend_name = "FRIEND",
                   const std::string& own_name = "SENDER") {
        dialogs.answers = {friend_name, own_name};
        w.Command2_Click();
    }
    // The stages up to the warp's end, without balls, tree and greeting.
    void warp_only(festrel::Form1& w, const std::string& friend_name = "FRIEND",
                   const std::string& own_name = "SENDER") {
        dialogs.answers = {friend_name, own_name};
        w.paint_matrix_field();
        w.draw_colour_strokes();
        w.deform_source.copy_from(w.work_canvas);
        w.warp_card();
    }

    std::string matrix_body;
    std::atomic<int> status{200};
    std::optional<rt::testing::LoopbackHttpServer> server;
    std::optional<rt::doubles::ScopedEnv> web;
    rt::doubles::ScriptedDialogs dialogs;
};

}  // namespace card_test
