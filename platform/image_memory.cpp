#include "platform/image_memory.h"

#include <QImage>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>

namespace rt {

namespace {

constexpr size_t kLargePage = size_t{2} << 20;

struct Mapping {
    void* base;
    size_t length;
};

void unmap(void* info) {
    auto* m = static_cast<Mapping*>(info);
    munmap(m->base, m->length);
    delete m;
}

}  // namespace

QImage new_rgb32_image(int w, int h) {
    if (w <= 0 || h <= 0) return QImage(w, h, QImage::Format_RGB32);
    const qsizetype line = qsizetype{w} * 4;
    const size_t bytes = static_cast<size_t>(line) * static_cast<size_t>(h);
    // From half a large page on: an 800 x 600 canvas (1.9 MiB) takes one fault
    // instead of 470, for at most twice its memory.
    if (bytes < kLargePage / 2) return QImage(w, h, QImage::Format_RGB32);
    // Large pages need an aligned start: map one page more and start at the first boundary.
    const size_t span = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    const size_t length = span + kLargePage;
    void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return QImage();
    const auto start = (reinterpret_cast<uintptr_t>(base) + kLargePage - 1) & ~(kLargePage - 1);
    auto* pixels = reinterpret_cast<uchar*>(start);
    madvise(pixels, span, MADV_HUGEPAGE);  // a hint: without large pages the memory is as good
    return QImage(pixels, w, h, line, QImage::Format_RGB32, unmap, new Mapping{base, length});
}

QImage copy_rgb32_image(const QImage& image) {
    QImage copy = new_rgb32_image(image.width(), image.height());
    if (copy.isNull() || image.isNull()) return copy;
    const size_t line = static_cast<size_t>(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y) std::memcpy(copy.scanLine(y), image.constScanLine(y), line);
    return copy;
}

}  // namespace rt
