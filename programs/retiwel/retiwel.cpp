#include "programs/retiwel/retiwel.h"

#include <QImage>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "frame/palette.h"
#include "frame/signature.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/lanes.h"
#include "platform/numeric.h"
#include "platform/random.h"
#include "platform/settings.h"
#include "programs/retiwel/retiwel_lanes.h"

namespace retiwel {

namespace {
constexpr const char* kTitle = "retiwel";
constexpr const char* kWorkFile = "C:\\ridor\\slika.jpg";
constexpr long kBlack = 0, kWhite = rt::rgb(255, 255, 255);

// Rnd x n + k, floored, in single precision as the draws are made.
double int_rnd(double n, double k) { return std::floor(rt::rnd() * static_cast<float>(n) + static_cast<float>(k)); }
}  // namespace

std::string with_final_slash(const std::string& address) {
    if (!address.empty() && address.back() == '/') return address;
    return address + "/";
}

namespace {
// The disc's shape, the same for every patch: per column i, how far j reaches in
// the disc and in the core, and the collage's weight f (and the source's, 1 - f)
// at each position of the column.
struct PatchShape {
    static constexpr int r = kPatchRadius, h = kPatchCore, n = 2 * kPatchRadius + 1;
    int reach[n];  // |j| <= reach: in the disc (d <= 90)
    int core[n];   // |j| <= core: in the core (d < 45); -1 when the column misses it
    double keep[n][n], take[n][n];
    PatchShape() {
        for (int i = -r; i <= r; ++i) {
            reach[i + r] = -1;
            core[i + r] = -1;
            for (int j = 0; j <= r; ++j) {
                // Whole squares compare exactly with the radii.
                const int dd = i * i + j * j;
                if (dd <= r * r) reach[i + r] = j;
                if (dd < h * h) core[i + r] = j;
            }
            for (int j = -r; j <= r; ++j) {
                const double f = (std::sqrt(static_cast<double>(i * i + j * j)) - h) / h;
                keep[i + r][j + r] = f;
                take[i + r][j + r] = 1 - f;
            }
        }
    }
};
const PatchShape& patch_shape() {
    static const PatchShape shape;
    return shape;
}
}  // namespace

namespace {
// Cells from..to of one column of the ring blended: each channel v = collage * keep + source * take,
// floored. Slot 0 is 0 in both tables and stays 0, so a cell's four slots go as one.
void blend_run(int16_t* tgt, const int16_t* src, const double* keep, const double* take, int from, int to) {
    for (int j = from; j <= to; ++j)
        for (int k = 4 * j + 1; k <= 4 * j + 3; ++k) {
            const double v = tgt[k] * keep[j] + src[k] * take[j];
            const int whole = static_cast<int>(v);
            tgt[k] = static_cast<int16_t>(whole - (whole > v));  // floor
        }
}

}  // namespace

void paste_patch(const SourceTable& source, CollageTable& collage, int i1, int j1, int i2, int j2) {
    constexpr int r = kPatchRadius;
    // Centres the cycle never draws would reach outside a table: nothing is pasted.
    if (i1 - r < 0 || j1 - r < 0 || i1 + r >= SourceTable::kWidth || j1 + r >= SourceTable::kHeight) return;
    if (i2 - r < 0 || j2 - r < 0 || i2 + r >= CollageTable::kWidth || j2 + r >= CollageTable::kHeight) return;
    const PatchShape& shape = patch_shape();
    const auto blend = rt::lanes_at_least(rt::Lanes::avx2) ? blend_run_avx2 : blend_run;
    for (int i = -r; i <= r; ++i) {
        const int reach = shape.reach[i + r], core = shape.core[i + r];
        const double* keep = shape.keep[i + r] + r;
        const double* take = shape.take[i + r] + r;
        // Cells of one column lie side by side, four channel slots each; slot 0 is 0
        // in both tables, so the core's copy may take it along.
        const int16_t* src = source.at(i + i1, j1);
        int16_t* tgt = collage.at(i + i2, j2);
        auto ring = [&](int from, int to) { blend(tgt, src, keep, take, from, to); };
        if (core < 0) {
            ring(-reach, reach);
            continue;
        }
        ring(-reach, -core - 1);
        std::copy(src - 4 * core, src + 4 * (core + 1), tgt - 4 * core);
        ring(core + 1, reach);
    }
}

Form1::Form1() {
    downloader = [](const std::string& url, const std::string& target, const rt::DownloadProgress& progress) {
        QImage checked;  // the cycle loads the working file itself
        return rt::download_picture(url, target, checked, {}, progress);
    };
    // Back to front: the canvas (the source picture and the save copy beneath it
    // are never seen, so they have no views), then the buttons.
    Picture2 = form.add_view(canvas, 208, 128);
    Picture2->setFocusPolicy(Qt::NoFocus);
    Command1 = form.add_button("izhod/exit", 16, 64, 89, 17, [this] { Command1_Click(); });
    rt::Form::answer_at_any_depth(Command1);
    Command3 = form.add_button("shrani/save C:", 16, 40, 89, 17, [this] { Command3_Click(); });
    Command2 = form.add_button("stop", 64, 16, 41, 17, [this] { Command2_Click(); });
    rt::Form::answer_at_any_depth(Command2);
    Command5 = form.add_button("start", 16, 16, 41, 17, [this] { Command5_Click(); });
    QWidget::setTabOrder(Command5, Command2);
    QWidget::setTabOrder(Command2, Command3);
    QWidget::setTabOrder(Command3, Command1);
    form.set_on_close([this] { Command1_Click(); });
}

void Form1::Form_Load() {
    form.show();
    rt::randomize_timer();
    rt::make_folder("C:\\ridor");
    w01 = with_final_slash(rt::setting("RIDOR_GALLERY_W01", "http://gallery-one.example/"));
    w02 = with_final_slash(rt::setting("RIDOR_GALLERY_W02", "http://gallery-two.example/"));
    w03 = with_final_slash(rt::setting("RIDOR_GALLERY_W03", "http://www.gallery-two.example/"));
    sir1 = 480;
    vis1 = 430;
    sir2 = 600;
    vis2 = 450;
    deluje = 1;
    show_start_hint();
}

void Form1::Command5_Click() {
    deluje = 1;
    run_mutation_cycle();
}

void Form1::Command2_Click() { deluje = 0; }

void Form1::Command3_Click() { save_picture_copy(); }

void Form1::Command1_Click() { frame::exit_program(); }

// ---- texts, name and save ---------------------------------------------------------------

void Form1::show_start_hint() {
    canvas.font_name = "arial";
    canvas.font_size = 25;
    canvas.fore_color = kBlack;
    canvas.current_x = 150;
    canvas.current_y = 200;
    canvas.print("klikni start in pocakaj...");
    canvas.current_x = 150;
    canvas.current_y = 240;
    canvas.print("click start and wait...");
}

void Form1::show_title() {
    rt::Picture& sf = form.surface();
    sf.font_name = "arial";
    sf.fore_color = kBlack;
    sf.font_size = 30;
    sf.current_x = 350;
    sf.current_y = 50;
    sf.print("mutacije/mutations");
}

void Form1::show_cycle_info() {
    rt::Picture& sf = form.surface();
    sf.cls();
    show_title();
    make_result_name();
    sf.font_size = 20;
    sf.current_x = 340;
    sf.current_y = 610;
    sf.print("M-" + trenutek + ": " + ime);
    sf.font_size = 10;
    sf.current_x = 210;
    sf.current_y = 590;
    sf.print("wait or exit");
}

void Form1::make_result_name() {
    trenutek = rt::stamp14();
    imeslike = ime + trenutek;
    saved.forget();
}

void Form1::sign_result() {
    canvas.font_name = "arial";
    canvas.fore_color = kBlack;
    for (int x = 465; x <= 590; ++x) canvas.line(x, 425, x, 440, kWhite);
    frame::print_on_bar(canvas, rt::web_address(), 470, 423, 10, 590);
}

void Form1::save_picture_copy() {
    if (imeslike.empty()) {
        rt::message_box("no picture yet", kTitle);
        return;
    }
    // Counters of its own: a save clicked while the copy of a cycle waits leaves that copy's place alone.
    rt::Picture& sf = form.surface();
    const int width = static_cast<int>(sir2), height = static_cast<int>(vis2);
    for (int x = 0; x <= width; ++x) {
        for (int y = 0; y <= height; ++y)
            if (canvas.inside(x, y)) save_copy.put(x, y, canvas.get(x, y));
        sf.line(x + 211, 700, x + 211, 707, kWhite);
        sf.line(x + 209, 700, x + 209, 707, kBlack);
        rt::show_progress();
    }
    const std::string path = saved.target("C:\\ridor\\" + imeslike + ".bmp");
    const rt::FileResult r = rt::save_bmp(save_copy, path);
    if (r.ok) saved.path = path;
    else rt::message_box("The picture was not saved: " + r.error, kTitle);
}

// ---- the cycle ------------------------------------------------------------------------------

void Form1::run_mutation_cycle() {
    show_title();
    for (;;) {
        if (!write_placeholder()) return;
        if (!search_painting() || deluje == 0) return;
        copy_source();
        clear_collage();
        if (deluje == 0) return;
        place_patches();
        render_canvas();
        show_cycle_info();
        if (deluje != 1) return;
    }
}

bool Form1::write_placeholder() {
    const int width = static_cast<int>(sir1), height = static_cast<int>(vis1);
    const uint32_t black = rt::to_argb(kBlack);
    for (int x = 1; x <= width; ++x)
        for (int y = 1; y <= height; ++y) source_picture.put(x, y, black);
    const rt::FileResult r = rt::save_bmp(source_picture, kWorkFile);
    if (!r.ok) rt::message_box("The working picture was not written: " + r.error, kTitle);
    return r.ok;
}

bool Form1::search_painting() {
    for (;;) {
        if (deluje == 0) return false;
        pick_gallery_entry();
        const double n = int_rnd(vseh, 1);
        bool passed = try_painting(n, ".JPG");
        if (!passed && deluje != 0) passed = try_painting(n, ".jpg");
        if (passed) {
            backoff_ms = kFirstWaitMs;
            return true;
        }
        if (!wait_live(backoff_ms)) return false;
        backoff_ms = std::min(backoff_ms * 2, kLongestWaitMs);
    }
}

bool Form1::wait_live(int ms) {
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + std::chrono::milliseconds(ms);
    for (auto t = clock::now(); t < end; t = clock::now()) {
        if (deluje == 0) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - t).count();
        rt::do_events_wait(static_cast<int>(std::clamp<long long>(left, 1, 50)));
    }
    return deluje != 0;
}

void Form1::pick_gallery_entry() {
    const GalleryRow& row = kGallery[static_cast<int>(int_rnd(kGalleryRows, 1)) - 1];
    w = row.base == 1 ? w01 : row.base == 2 ? w02 : w03;
    ime = row.name;
    vseh = row.count;
    z = std::string(1, static_cast<char>(ime[0] - 'a' + 'A'));
}

std::string Form1::painting_address(double n, const std::string& ending) const {
    return w + z + "/" + ime + "/" + ime + std::to_string(static_cast<long long>(n)) + ending;
}

bool Form1::try_painting(double n, const std::string& ending) {
    s = painting_address(n, ending);
    const rt::DownloadResult got = downloader(s, kWorkFile, [this](long long) {
        rt::do_events();
        return deluje != 0;
    });
    // The window keeps its "wait or exit" line; what went wrong goes to standard error, one line a fetch.
    const auto failed = [this](const std::string& reason) {
        if (deluje != 0) std::fprintf(stderr, "retiwel: %s: %s\n", s.c_str(), reason.c_str());
        return false;
    };
    // The working file may still hold an earlier painting: only a fresh one is checked.
    if (!got.ok) return failed(got.error.rfind(s + ": ", 0) == 0 ? got.error.substr(s.size() + 2) : got.error);
    QImage painting;
    const rt::FileResult loaded = rt::load_picture(kWorkFile, painting);
    if (!loaded.ok) return failed(loaded.error);
    source_picture.cls();
    source_picture.draw_image(painting, 0, 0);
    barva = 0;
    for (int k = 1; k <= 10; ++k) {
        i = int_rnd(200, 10);
        j = int_rnd(200, 10);
        barva = barva + static_cast<double>(source_picture.point(i, j));
    }
    if (barva > 0) return true;
    return failed("black at the ten points sampled, taken for no painting");
}

void Form1::copy_source() {
    // Local counters: a save or a second cycle run at this yield cannot move them.
    for (int x = 1; x <= 480; ++x) {
        rt::do_events();
        for (int y = 1; y <= 430; ++y) {
            barva = static_cast<double>(source_picture.point(x, y));
            frame::split_rgb(barva, re, gr, bl);
            int16_t* cell = source_table.at(x, y);
            cell[1] = static_cast<int16_t>(re);
            cell[2] = static_cast<int16_t>(gr);
            cell[3] = static_cast<int16_t>(bl);
        }
    }
}

void Form1::clear_collage() { std::fill(canvas_table.cells.begin(), canvas_table.cells.end(), int16_t{0}); }

void Form1::place_patches() {
    rt::Picture& sf = form.surface();
    for (int k = 1; k <= 200; ++k) {
        const int mark = k + 198;
        sf.line(mark + 11, 590, mark + 11, 605, kWhite);
        sf.line(mark + 9, 590, mark + 9, 605, kBlack);
        rt::do_events();
        i1 = int_rnd(sir1 - 200, 100);
        j1 = int_rnd(vis1 - 200, 100);
        i2 = int_rnd(sir2 + 200, 100);
        j2 = int_rnd(vis2 + 200, 100);
        next_patch();
    }
}

void Form1::next_patch() { paste_patch(); }

void Form1::paste_patch() {
    retiwel::paste_patch(source_table, canvas_table, static_cast<int>(i1), static_cast<int>(j1),
                         static_cast<int>(i2), static_cast<int>(j2));
    // The last position the paste visited: the disc's right-hand point.
    i3 = i1 + kPatchRadius;
    j3 = j1;
    i4 = i2 + kPatchRadius;
    j4 = j2;
}

void Form1::render_canvas() {
    const int width = static_cast<int>(sir2), height = static_cast<int>(vis2);
    for (int x = 1; x <= width; ++x)
        for (int y = 1; y <= height; ++y) {
            const int16_t* c = canvas_table.at(x + 200, y + 200);
            const long colour = std::clamp<long>(c[1], 0, 255) + 256 * std::clamp<long>(c[2], 0, 255) +
                                65536 * std::clamp<long>(c[3], 0, 255);
            canvas.put(x, y, rt::to_argb(colour));
        }
    sign_result();
}

}  // namespace retiwel
