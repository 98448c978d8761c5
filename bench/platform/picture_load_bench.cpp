// Loading a picture at the side cap, and refusing a header that declares far more: time and the peak memory
// each adds (the resident high-water mark, reset before the load).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/files.h"

namespace {

// Returns the number after field on the first /proc/self/status line that starts with it, e.g.
// 12345 for "VmHWM:    12345 kB", because stol skips the spaces and stops at the unit. Returns 0
// if no line matches.
long status_kib(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return 0;
}

// Resets the high-water mark to what is resident now; returns that.
long reset_peak_kib() {
    // Writing 5 to clear_refs is the Linux request to reset VmHWM, the peak resident size, to the
    // current resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
    return status_kib("VmRSS:");
}

void report_peak(benchmark::State& state, long before_kib) {
    // The peak since the reset minus what was resident before it, which is the most memory the
    // work added at any moment.
    state.counters["peak_added_KiB"] = static_cast<double>(status_kib("VmHWM:") - before_kib);
}

std::string write_file(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const std::string path = dir.path().toStdString() + "/" + name;
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

}  // namespace

static void BM_LoadJpegAtSideCap(benchmark::State& state) {
    QTemporaryDir dir;
    std::string path;
    {
        // Kept in a block so the source picture and its encoded bytes are freed before any timing
        // or peak reset happens.
        QImage src(rt::kMaxPictureSide, rt::kMaxPictureSide, QImage::Format_RGB32);
        for (int y = 0; y < src.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(src.scanLine(y));
            for (int x = 0; x < src.width(); ++x) row[x] = qRgb(x & 0xff, y & 0xff, (x ^ y) & 0xff);
        }
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        src.save(&buf, "JPEG", 85);
        path = write_file(dir, "big.jpg", bytes);
    }
    for (auto _ : state) {
        QImage img;
        // Reset on every iteration, so the counter reports the last iteration's peak alone.
        const long before = reset_peak_kib();
        const rt::FileResult r = rt::load_picture(path, img);
        if (!r.ok) state.SkipWithError(r.error.c_str());
        report_peak(state, before);
    }
}
BENCHMARK(BM_LoadJpegAtSideCap)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_RefuseDeclaredHugeBmp(benchmark::State& state) {
    QTemporaryDir dir;
    QByteArray header(54 + 3 * 16, '\0');
    // Standard BMP offsets, each written as 4 bytes in host order: file size, pixel-data offset,
    // info-header size, a width and height of 100000, and planes 1 with 24 bits per pixel packed
    // into one value.
    const int32_t fields[][2] = {{2, 54 + 48}, {10, 54}, {14, 40}, {18, 100000}, {22, 100000}, {26, 1 | (24 << 16)}};
    for (const auto& [at, v] : fields) std::memcpy(header.data() + at, &v, 4);
    header[0] = 'B';
    header[1] = 'M';
    const std::string path = write_file(dir, "huge.bmp", header);
    // Reset once here, so the counter covers all the refusals in the loop together.
    const long before = reset_peak_kib();
    for (auto _ : state) {
        QImage img;
        const rt::FileResult r = rt::load_picture(path, img);
        if (r.ok) state.SkipWithError("a declared 100000 x 100000 picture was not refused");
    }
    report_peak(state, before);
}
BENCHMARK(BM_RefuseDeclaredHugeBmp)->Unit(benchmark::kMicrosecond);
