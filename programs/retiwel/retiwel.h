// retiwel: paintings fetched from web galleries, each turned into a collage of
// 200 blended circular patches cut from it; cycles run until "stop".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/commands.h"
#include "platform/download.h"
#include "platform/form.h"
#include "platform/picture.h"

class QPushButton;

namespace retiwel {

// One gallery row: which base address (1, 2 or 3), the painter's path name and how
// many pictures the gallery numbers under it from 1.
struct GalleryRow {
    int base;
    const char* name;
    int count;
};
constexpr int kGalleryRows = 44;
extern const GalleryRow kGallery[kGalleryRows];

// A base address as the gallery settings give it, with its final "/".
std::string with_final_slash(const std::string& address);

// Channel tables indexed (x, y, channel) as the cycle reads them; channel 0 is
// never written.
template <int W, int H>
struct ChannelTable {
    static constexpr int kWidth = W + 1, kHeight = H + 1;
    std::vector<int16_t> cells = std::vector<int16_t>(static_cast<size_t>(kWidth) * kHeight * 4);
    int16_t* at(int x, int y) { return cells.data() + (static_cast<size_t>(x) * kHeight + y) * 4; }
    const int16_t* at(int x, int y) const { return cells.data() + (static_cast<size_t>(x) * kHeight + y) * 4; }
    int16_t& operator()(int x, int y, int c) { return at(x, y)[c]; }
    int16_t operator()(int x, int y, int c) const { return at(x, y)[c]; }
};
using SourceTable = ChannelTable<480, 430>;
using CollageTable = ChannelTable<1100, 900>;

// Patch radius and core radius.
constexpr int kPatchRadius = 90, kPatchCore = 45;
// Pastes one patch from the disc around (i1, j1) of the source onto the collage
// around (i2, j2): the core copied, the ring blended towards the collage at the rim.
void paste_patch(const SourceTable& source, CollageTable& collage, int i1, int j1, int i2, int j2);

// The download the cycle uses; tests put a fake in its place.
using Downloader =
    std::function<rt::DownloadResult(const std::string& url, const std::string& target, const rt::DownloadProgress&)>;

class Form1 {
public:
    Form1();

    // ---- handlers ------------------------------------------------------------
    void Form_Load();
    void Command5_Click();               // "start"
    void Command2_Click();               // "stop"
    void Command3_Click();               // "shrani/save C:"
    [[noreturn]] void Command1_Click();  // "izhod/exit"

    // ---- procedures ------------------------------------------------------------
    void show_start_hint();
    void show_title();
    void show_cycle_info();
    void make_result_name();
    void sign_result();
    void save_picture_copy();

    void run_mutation_cycle();
    // Black source area written to the working file; false (reported) if the write failed.
    bool write_placeholder();
    // Until a painting passes the check (true) or "stop" (false).
    bool search_painting();
    void pick_gallery_entry();
    // The address of picture n of the current entry with the given ending.
    std::string painting_address(double n, const std::string& ending) const;
    // One download into the working file, loaded and checked at ten points.
    bool try_painting(double n, const std::string& ending);
    void copy_source();
    void clear_collage();
    void place_patches();
    void next_patch();
    void paste_patch();
    void render_canvas();

    // ---- state fields ------------------------------------------------------------
    double sir1 = 0, vis1 = 0, sir2 = 0, vis2 = 0;
    double deluje = 0;
    std::string w01, w02, w03;
    std::string w, ime, z;
    double vseh = 0;
    std::string s;
    std::string trenutek;
    std::string imeslike;
    double i = 0, j = 0;
    double i1 = 0, j1 = 0, i2 = 0, j2 = 0, i3 = 0, j3 = 0, i4 = 0, j4 = 0;
    double barva = 0, re = 0, gr = 0, bl = 0;

    SourceTable source_table;
    CollageTable canvas_table;

    // The search's wait between failed rows: doubles up to its cap, back to the
    // start once a painting passes.
    static constexpr int kFirstWaitMs = 500, kLongestWaitMs = 5000;
    int backoff_ms = kFirstWaitMs;

    Downloader downloader;
    frame::SavedFile saved;

    rt::Picture canvas{600, 450, false};          // Picture2
    rt::Picture source_picture{480, 430, false};  // Picture1, under the canvas
    rt::Picture save_copy{600, 450, false};       // Picture3, never shown

    rt::Form form{"form1"};
    QPushButton* Command5 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command1 = nullptr;
    rt::PictureView* Picture2 = nullptr;

private:
    // Waits ms, the window live; false when "stop" came meanwhile.
    bool wait_live(int ms);
};

}  // namespace retiwel
