// One greeting card headless, and each of its stages, from a colour matrix that a
// loopback server hands out at start-up (no benchmark reaches the Internet).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <cstdlib>
#include <memory>

#include "platform/testing/doubles.h"
#include "platform/testing/http_server.h"
#include "programs/festrel/festrel.h"

namespace {

std::string matrix_bmp() {
    QImage m(400, 30, QImage::Format_RGB32);
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x) m.setPixel(x, y, qRgb((y * 37) % 200 + x / 8, (y * 91) % 180 + x / 10, 40 + y * 5));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    m.save(&buffer, "BMP");
    return bytes.toStdString();
}

// A window opened against the loopback server, names answered from a script.
struct Card {
    rt::testing::LoopbackHttpServer server{[body = matrix_bmp()](const std::string&) {
        return rt::testing::LoopbackHttpServer::Response{200, body, {}};
    }};
    rt::doubles::ScriptedDialogs dialogs;
    std::unique_ptr<festrel::Form1> w;
    Card() {
        setenv("RIDOR_WEB_ADDRESS", server.url("").c_str(), 1);
        w = std::make_unique<festrel::Form1>();
        w->Form_Load();
    }
    void names() { dialogs.answers = {"FRIEND", "SENDER"}; }
};

Card& card() {
    static Card* c = new Card;  // outlives nothing: never deleted
    return *c;
}

void BM_WholeCard(benchmark::State& state) {
    Card& c = card();
    for (auto _ : state) {
        c.names();
        c.w->Command2_Click();
    }
}
BENCHMARK(BM_WholeCard)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each stage over the state the stages before it leave.
void BM_Stage(benchmark::State& state) {
    Card& c = card();
    festrel::Form1& w = *c.w;
    const int stage = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        c.names();
        w.paint_matrix_field();
        if (stage > 1) w.draw_colour_strokes();
        w.deform_source.copy_from(w.work_canvas);
        if (stage > 2) w.warp_card();
        state.ResumeTiming();
        switch (stage) {
            case 1: c.names(); w.paint_matrix_field(); break;
            case 2: w.draw_colour_strokes(); break;
            case 3: w.warp_card(); break;
            case 4: w.draw_ball_band(); break;
            case 5: w.draw_decorations(); break;
            default: w.draw_greeting(); break;
        }
    }
    const char* names[] = {"", "matrix field", "strokes", "warp", "ball band", "tree", "greeting"};
    state.SetLabel(names[stage]);
}
BENCHMARK(BM_Stage)->DenseRange(1, 6)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
