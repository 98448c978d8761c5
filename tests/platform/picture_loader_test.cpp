/*
 * Tests load_picture against BMP files built byte by byte, JPEGs written by Qt, broken or hostile
 * variants of both, paths that are not regular files, and randomly mutated files. make_bmp
 * assembles the file header, the info header, any masks and the palette, then appends rows from
 * encode_row. expected gives the colour each layout must show, so a loaded QImage can be compared
 * pixel for pixel. Refusals go through expect_refused, which requires the error to start with the
 * path and contain a reason, and requires the caller's image to stay untouched. The Loader fixture
 * writes every case into its own temporary directory.
 */
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "platform/files.h"

using namespace rt;
namespace fs = std::filesystem;

namespace {

// ---- crafted BMP files ---------------------------------------------------------------------------------

struct BmpLayout {
    // The test cases brace-initialise these fields by position, so their order is part of the
    // tables below: {7, 4, 8, 0, 40, 16} is width, height, bpp, compression, header, colours.
    int width = 5, height = 3;  // a negative height is top-down
    int bpp = 24;
    uint32_t compression = 0;   // 0 plain, 1 RLE8, 2 RLE4, 3 bit fields
    // Info header size in bytes. 12 selects the old layout with 16-bit fields; the other sizes use
    // 32-bit fields, and only 40 puts the masks after the header.
    int header = 40;
    int colours = 0;            // palette entries, 0: 2^bpp
};

// Writes little-endian over bytes that already exist, so the caller must have sized the array past
// at + 1.
void put16(QByteArray& b, int at, uint32_t v) {
    b[at] = static_cast<char>(v & 0xff);
    b[at + 1] = static_cast<char>((v >> 8) & 0xff);
}
// Little-endian 32-bit overwrite; needs at + 3 inside the array.
void put32(QByteArray& b, int at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<char>((v >> (8 * k)) & 0xff);
}
// Appends rather than overwrites, for building rows byte by byte.
void append16(QByteArray& b, uint32_t v) {
    b.append(static_cast<char>(v & 0xff));
    b.append(static_cast<char>((v >> 8) & 0xff));
}

// With colours 0 the palette has 2^bpp entries, for example 256 at 8 bits. It is also the modulus
// in index_at, so no index falls outside the palette.
int palette_size(const BmpLayout& s) { return s.colours ? s.colours : 1 << s.bpp; }
// Each channel is masked to a byte, so any index yields a valid colour.
QRgb palette_colour(int i) { return qRgb((i * 17) & 0xff, (255 - i * 5) & 0xff, (i * 29) & 0xff); }
// Indices step along a row and shift by 3 per row. With 16 colours, pixel (6, 3) gets (6 + 9) % 16
// = 15.
int index_at(const BmpLayout& s, int x, int y) { return (x + 3 * y) % palette_size(s); }

// The colour every format must show at (x, y), y counted from the top.
QRgb expected(const BmpLayout& s, int x, int y) {
    // Palette depths show the palette entry that encode_row stored as an index.
    if (s.bpp <= 8) return palette_colour(index_at(s, x, y));
    if (s.bpp == 16)  // channels at 0 or full, so the 5- and 6-bit fields are exact
        return qRgb((x & 1) ? 255 : 0, (y & 1) ? 255 : 0, ((x + y) & 2) ? 255 : 0);
    // True-colour pixels derive every channel from x and y, wrapping at 256.
    return qRgb((x * 37) & 0xff, (y * 53) & 0xff, (x * y * 11) & 0xff);
}

// Returns the bytes of row y, counted from the top. Run-length rows end in the 0,0 end-of-line
// escape and get no 4-byte padding. Plain rows are packed most significant bits first and padded
// to a multiple of 4 bytes.
QByteArray encode_row(const BmpLayout& s, int y) {
    QByteArray row;
    if (s.compression == 1 || s.compression == 2) {
        // Row 0 in absolute mode (padded to a word), the others as runs of one pixel.
        if (y == 0 && s.width >= 3) {
            // A 0 escape followed by a count of 3 or more starts absolute mode. Counts 0, 1 and 2
            // would mean end of line, end of picture and delta, which is why narrower rows take
            // the run branch.
            row.append('\0');
            row.append(static_cast<char>(s.width));
            QByteArray px;
            for (int x = 0; x < s.width; ++x) {
                const int i = index_at(s, x, y);
                // At 4 bits, even x fills the high nibble and odd x is ORed into the low one, so
                // width 7 gives 4 bytes.
                if (s.bpp == 8) px.append(static_cast<char>(i));
                else if (x % 2 == 0) px.append(static_cast<char>(i << 4));
                else px[px.size() - 1] = static_cast<char>(px[px.size() - 1] | i);
            }
            // Absolute data must end on a 16-bit boundary.
            if (px.size() % 2) px.append('\0');
            row += px;
        } else {
            for (int x = 0; x < s.width; ++x) {
                const int i = index_at(s, x, y);
                // Each pixel is a run of length 1. At 4 bits both nibbles hold the index, so a
                // decoder alternating nibbles still shows the same colour.
                row.append('\1');
                row.append(static_cast<char>(s.bpp == 8 ? i : (i << 4) | i));
            }
        }
        row.append('\0');
        row.append('\0');  // end of line
        return row;
    }
    // Accumulator for sub-byte depths. Whole bytes are flushed as soon as 8 bits are waiting.
    uint64_t bits = 0;
    int nbits = 0;
    for (int x = 0; x < s.width; ++x) {
        const QRgb c = expected(s, x, y);
        if (s.bpp <= 8) {
            // At 1 bit with width 9, the first 8 pixels flush one byte and the 9th waits with
            // nbits 1 until the final partial byte.
            bits = (bits << s.bpp) | index_at(s, x, y);
            nbits += s.bpp;
            while (nbits >= 8) {
                row.append(static_cast<char>((bits >> (nbits - 8)) & 0xff));
                nbits -= 8;
            }
        } else if (s.bpp == 16) {
            // RGB565 with every field either empty or full, so the decoder's scaling gives back
            // exactly 0 or 255.
            append16(row, (qRed(c) ? 0xf800 : 0) | (qGreen(c) ? 0x07e0 : 0) | (qBlue(c) ? 0x001f : 0));
        } else {
            // Stored in blue, green, red order.
            row.append(static_cast<char>(qBlue(c)));
            row.append(static_cast<char>(qGreen(c)));
            row.append(static_cast<char>(qRed(c)));
            if (s.bpp == 32) row.append('\x55');  // the unused byte
        }
    }
    // Leftover bits go into the high end of one last byte, e.g. one bit shifted left by 7.
    if (nbits) row.append(static_cast<char>((bits << (8 - nbits)) & 0xff));
    while (row.size() % 4) row.append('\0');
    return row;
}

// Builds a complete BMP. The file-size and pixel-offset fields are filled in once the bytes before
// them are known.
QByteArray make_bmp(const BmpLayout& s) {
    const int h = std::abs(s.height);
    const bool core = s.header == 12;
    // Zero-filled so that fields this code never sets, such as resolution and important colours,
    // read as 0.
    QByteArray b(14 + s.header, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 14, s.header);
    if (core) {
        put16(b, 18, s.width);
        put16(b, 20, h);
        put16(b, 22, 1);
        put16(b, 24, s.bpp);
    } else {
        put32(b, 18, s.width);
        // A negative height is stored as its two's complement, which marks the rows as top-down.
        put32(b, 22, static_cast<uint32_t>(s.height));
        put16(b, 26, 1);
        put16(b, 28, s.bpp);
        put32(b, 30, s.compression);
        // Colours-used field; 0 for true colour, where there is no palette.
        put32(b, 46, s.bpp <= 8 ? s.colours : 0);
    }
    if (s.compression == 3) {
        QByteArray masks(12, '\0');
        const uint32_t m16[3] = {0xf800, 0x07e0, 0x001f}, m32[3] = {0xff0000, 0xff00, 0xff};
        for (int k = 0; k < 3; ++k) put32(masks, 4 * k, s.bpp == 16 ? m16[k] : m32[k]);
        // With a 40-byte header the masks follow it. Larger headers already reserve them at offset
        // 54, so the zeros there are overwritten instead.
        if (s.header == 40) b += masks;
        else b.replace(14 + 40, 12, masks);
    }
    // Core headers use 3-byte palette entries; the others add a fourth, reserved byte.
    if (s.bpp <= 8)
        for (int i = 0; i < palette_size(s); ++i) {
            const QRgb c = palette_colour(i);
            b.append(static_cast<char>(qBlue(c)));
            b.append(static_cast<char>(qGreen(c)));
            b.append(static_cast<char>(qRed(c)));
            if (!core) b.append('\0');
        }
    // The pixel data offset is the size so far, written before any rows are added.
    put32(b, 10, b.size());
    // Bottom-up files store the last image row first. With h 3, file row 0 is image row 2; for a
    // negative height the order is kept.
    for (int r = 0; r < h; ++r) b += encode_row(s, s.height < 0 ? r : h - 1 - r);
    // The 0,1 escape ends a run-length picture.
    if (s.compression == 1 || s.compression == 2) {
        b.append('\0');
        b.append('\1');  // end of picture
    }
    // The total file size goes in last, once every row is appended.
    put32(b, 2, b.size());
    return b;
}

}  // namespace

namespace {

// Red rises across x, green down y, and blue is constant, so each area of the image differs.
QImage pattern(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 90));
    return img;
}

// Encodes through Qt's writer at quality 90, optionally as a progressive scan, into an in-memory
// buffer.
QByteArray encoded(const QImage& img, const char* format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QImageWriter writer(&buf, format);
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    writer.write(img);
    return bytes;
}

// Sets the size in the first frame header of a JPEG that Qt wrote.
QByteArray with_jpeg_size(QByteArray j, int w, int h) {
    // Finds the baseline frame marker. The height sits 5 bytes after it and the width 7, both
    // big-endian, so the bytes are swapped before put16 writes little-endian.
    const int at = j.indexOf("\xff\xc0");
    put16(j, at + 5, ((h & 0xff) << 8) | (h >> 8));  // big-endian
    put16(j, at + 7, ((w & 0xff) << 8) | (w >> 8));
    return j;
}

// Overwrites each listed 32-bit little-endian field of a copy, leaving the original untouched.
QByteArray patched(QByteArray b, std::initializer_list<std::pair<int, uint32_t>> fields) {
    for (const auto& [at, v] : fields) put32(b, at, v);
    return b;
}

// Each test gets a fresh temporary directory, removed when the fixture is destroyed.
class Loader : public ::testing::Test {
protected:
    // Truncates, so a reused name holds only the new bytes and never leftovers of a longer earlier
    // case.
    std::string write(const std::string& name, const QByteArray& bytes) {
        const std::string path = dir.path().toStdString() + "/" + name;
        QFile f(QString::fromStdString(path));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

// A refusal names the file and the reason and leaves the caller's picture alone.
void expect_refused(const std::string& what, const std::string& path, const std::string& reason) {
    // A known 2 x 2 picture, so any change made by a refused load shows up.
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(qRgb(1, 2, 3));
    const FileResult r = load_picture(path, img);
    EXPECT_FALSE(r.ok) << what;
    // rfind at position 0 returns 0 only when the error begins with the path and ": ".
    EXPECT_EQ(r.error.rfind(path + ": ", 0), 0u) << what << ": " << r.error;
    EXPECT_NE(r.error.find(reason), std::string::npos) << what << ": " << r.error;
    EXPECT_EQ(img.size(), QSize(2, 2)) << what;
    EXPECT_EQ(img.pixel(1, 1), qRgb(1, 2, 3)) << what;
}

}  // namespace

TEST_F(Loader, EveryKindOfBmpLoadsWithTheFilesOwnPixels) {
    struct Case {
        const char* what;
        BmpLayout layout;
    };
    // 10000 pixels on one side load; the refusal test declares 10001 x 1 and expects too many
    // pixels.
    const Case cases[] = {
        {"24-bit bottom-up", {5, 3, 24}},
        {"24-bit top-down", {5, -3, 24}},
        {"8-bit with palette", {5, 3, 8}},
        {"8-bit with a 16-colour palette", {7, 4, 8, 0, 40, 16}},
        {"4-bit", {7, 3, 4}},
        {"1-bit", {9, 3, 1}},
        {"16-bit bit fields", {5, 3, 16, 3}},
        {"32-bit", {4, 3, 32}},
        {"32-bit top-down, bit fields in a v5 header", {4, -3, 32, 3, 124}},
        {"8-bit, 56-byte header", {5, 3, 8, 0, 56}},
        {"24-bit, old 12-byte header", {5, 3, 24, 0, 12}},
        {"8-bit run-length", {6, 3, 8, 1}},
        {"4-bit run-length", {7, 3, 4, 2}},
        {"10000 x 1", {10000, 1, 24}},
        {"1 x 10000", {1, 10000, 8}},
    };
    for (const Case& c : cases) {
        const std::string path = write("pic.jpg", make_bmp(c.layout));  // the content decides, not the name
        QImage img;
        const FileResult r = load_picture(path, img);
        ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
        const int h = std::abs(c.layout.height);
        ASSERT_EQ(img.size(), QSize(c.layout.width, h)) << c.what;
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < c.layout.width; ++x) wrong += img.pixel(x, y) != expected(c.layout, x, y);
        EXPECT_EQ(wrong, 0) << c.what;
    }
}

TEST_F(Loader, JpegLoadsByContentWithQtsPixels) {
    const QImage colour = pattern(64, 32);
    const QByteArray plain = encoded(colour, "JPEG");
    // Bytes between segments and after the end mark draw warnings from libjpeg, not a refusal.
    QByteArray stray = plain;
    // Bytes 4 and 5 hold the big-endian length of the segment after the start marker, so the junk
    // lands right after that first segment.
    stray.insert(2 + 2 + ((uchar(plain[4]) << 8) | uchar(plain[5])), QByteArray("\x00\x11\x22", 3));
    stray += "trailing bytes";
    const QImage grey = colour.convertToFormat(QImage::Format_Grayscale8);
    struct Case {
        const char* what;
        QImage source;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"colour", colour, plain},
        {"grey", grey, encoded(grey, "JPEG")},
        {"progressive", colour, encoded(colour, "JPEG", true)},
        {"stray bytes", colour, stray},
    };
    for (const Case& c : cases) {
        const std::string path = write("pic.bmp", c.bytes);
        QImage img;
        const FileResult r = load_picture(path, img);
        ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
        // Grey JPEGs come back as RGB32 too.
        EXPECT_EQ(img.format(), QImage::Format_RGB32);
        ASSERT_EQ(img.size(), QSize(64, 32));
        // JPEG is lossy, so grey levels may differ from the source by up to 8.
        for (const QPoint p : {QPoint(2, 2), QPoint(60, 28), QPoint(30, 5)})
            EXPECT_NEAR(qGray(img.pixel(p)), qGray(c.source.pixel(p)), 8) << c.what;
        // exactly what Qt decodes, so pictures made from a loaded JPEG keep their pixels
        EXPECT_TRUE(img == QImage::fromData(c.bytes, "JPEG").convertToFormat(QImage::Format_RGB32)) << c.what;
    }
}

TEST_F(Loader, BrokenAndHostileFilesAreRefusedWithTheirReason) {
    const QByteArray bmp = make_bmp({40, 30, 24});
    const QByteArray jpeg = encoded(pattern(40, 30), "JPEG");
    const QByteArray progressive = encoded(pattern(40, 30), "JPEG", true);
    QByteArray rle = make_bmp({6, 3, 8, 1});
    // Drops the 0,1 end-of-picture escape.
    rle.chop(2);
    QByteArray scan_first("\xff\xd8\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00", 12);
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* reason;
    };
    // Patched offsets follow make_bmp's 40-byte layout: 10 pixel data offset, 14 header size, 18
    // width, 22 height, 28 depth, 30 compression, 46 palette count. 65536 x 65537 overflows a
    // 32-bit product, and a height of -2^31 has no positive int.
    const Case cases[] = {
        {"cut in half", bmp.left(bmp.size() / 2), "cut short"},
        {"only the signature", "BM", "cut short"},
        {"pixel data offset past the end", patched(bmp, {{10, static_cast<uint32_t>(bmp.size() + 100)}}), "cut short"},
        {"pixel data offset 0xffffffff", patched(bmp, {{10, 0xffffffffu}}), "cut short"},
        {"pixel data offset inside the header", patched(bmp, {{10, 20}}), "inside the header"},
        {"depth 0", patched(bmp, {{28, 0x00000}}), "colour depth of 0"},
        {"depth 3", patched(bmp, {{28, 0x00003}}), "colour depth of 3"},
        {"depth 64", patched(bmp, {{28, 0x00040}}), "colour depth of 64"},
        {"100000 x 100000 declared", patched(bmp, {{18, 100000}, {22, 100000}}), "too many pixels"},
        {"10001 x 1", patched(bmp, {{18, 10001}, {22, 1}}), "too many pixels"},
        {"width x height past 32 bits", patched(bmp, {{18, 65536}, {22, 65537}}), "too many pixels"},
        {"height -2^31", patched(bmp, {{22, 0x80000000u}}), "too many pixels"},
        {"width 0", patched(bmp, {{18, 0}}), "undecodable"},
        {"negative width", patched(bmp, {{18, static_cast<uint32_t>(-40)}}), "undecodable"},
        {"unknown header size", patched(bmp, {{14, 41}}), "header of 41 bytes"},
        {"JPEG inside a BMP", patched(bmp, {{30, 4}}), "compression 4"},
        {"run-length at 24 bits", patched(bmp, {{30, 1}}), "compression 1"},
        {"palette larger than its depth", patched(make_bmp({5, 3, 8}), {{46, 300}}), "palette of 300"},
        {"run-length data without its end", rle, "cut short"},
        {"empty file", "", "empty file"},
        {"PNG", encoded(pattern(8, 8), "PNG"), "not a BMP or JPEG picture (PNG data)"},
        {"text", "just some words", "not a BMP or JPEG picture"},
        {"JPEG declaring 65535 x 65535", with_jpeg_size(jpeg, 65535, 65535), "too many pixels (65535 x 65535"},
        {"JPEG of 0 x 30", with_jpeg_size(jpeg, 0, 30), "undecodable"},
        {"JPEG cut before its frame header", jpeg.left(100), "cut short"},
        {"JPEG cut in half", jpeg.left(jpeg.size() / 2), "cut short"},
        {"JPEG cut in half, an end mark put back", jpeg.left(jpeg.size() / 2) + "\xff\xd9", "cut short"},
        {"JPEG without its end mark", jpeg.left(jpeg.size() - 2), "cut short"},
        {"progressive JPEG cut after its first scans", progressive.left(progressive.size() * 2 / 3), "cut short"},
        {"JPEG with a scan before any frame header", scan_first, "undecodable"},
    };
    // Every case is written over the same file name.
    for (const Case& c : cases) expect_refused(c.what, write("bad.bmp", c.bytes), c.reason);
}

TEST_F(Loader, WhatIsNotARegularFileOrTooLargeIsRefusedWithoutReadingIt) {
    const std::string base = dir.path().toStdString();
    const std::string fifo = base + "/fifo.jpg", device = base + "/device.jpg", huge = base + "/huge.bmp";
    // With no writer, opening or reading this pipe would block, which the time limit below would
    // catch.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // /dev/zero never ends. Refusing it as a device means the loader looks at what the link points
    // to.
    fs::create_symlink("/dev/zero", device);
    // A sparse file just over the cap: no disk space, the size alone refuses it.
    write("huge.bmp", make_bmp({4, 4, 24}));
    // Only the size changes, so the file stays sparse. 67108865 in the expected reason is
    // kMaxPictureFileBytes + 1.
    fs::resize_file(huge, kMaxPictureFileBytes + 1);
    struct Case {
        const char* what;
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", base + "/none.jpg", "no such file"},
        {"folder", base, "folder"},
        {"pipe", fifo, "pipe"},
        {"device", device, "device"},
        {"over 64 MiB", huge, "too large on disk (67108865 bytes"},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        expect_refused(c.what, c.path, c.reason);
        // The time limit shows that none of these was read through.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << c.what;
    }
}

TEST_F(Loader, AJpegAtTheSideCapLoads) {
    QImage src(kMaxPictureSide, kMaxPictureSide, QImage::Format_Grayscale8);
    src.fill(60);
    // A bright 64 x 64 block in the far corner checks that decoding reached the last rows and
    // columns.
    for (int y = kMaxPictureSide - 64; y < kMaxPictureSide; ++y) memset(src.scanLine(y) + kMaxPictureSide - 64, 220, 64);
    const std::string path = write("big.jpg", encoded(src, "JPEG"));
    // Frees the source, so only one image of the capped size is held while loading.
    src = QImage();
    QImage img;
    const FileResult r = load_picture(path, img);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(img.size(), QSize(kMaxPictureSide, kMaxPictureSide));
    EXPECT_NEAR(qGray(img.pixel(10, 10)), 60, 4);
    EXPECT_NEAR(qGray(img.pixel(kMaxPictureSide - 10, kMaxPictureSide - 10)), 220, 4);
}

// Mutated copies of a small BMP and JPEG, as a hostile server would send them: each ends in a picture or a
// reason. A picture must come from the file alone: decoded twice with fresh memory filled with different
// bytes (glibc's perturbation), both results agree. One row per original, so the rows run side by side; each
// row draws the same mutations as one run over all four would, and loads only its own original's.
class LoaderMutants : public Loader, public ::testing::WithParamInterface<int> {};

TEST_P(LoaderMutants, EndInAPictureOrAReason) {
    // Silences Qt messages for the run; the default handler is restored at the end.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});  // libjpeg's warnings
    // A fixed seed makes every run draw the same mutants.
    std::mt19937 rng(20261214);
    const QByteArray originals[] = {make_bmp({24, 16, 8}), make_bmp({24, 16, 24}), make_bmp({24, 16, 8, 1}),
                                    encoded(pattern(24, 16), "JPEG")};
    const std::string path = dir.path().toStdString() + "/mutant";
    int loaded = 0, refused = 0;
    // Earlier originals are replayed without loading, so row GetParam draws the same random
    // numbers as a single run over all four would.
    for (int o = 0; o <= GetParam(); ++o) {
        const QByteArray& original = originals[o];
        for (int n = 0; n < 800; ++n) {
            QByteArray b = original;
            const int edits = 1 + static_cast<int>(rng() % 4);
            for (int k = 0; k < edits; ++k) {
                // header bytes are hit more often: that is where the sizes and offsets live
                const int at = static_cast<int>(rng() % (rng() % 2 ? std::min<int>(b.size(), 64) : b.size()));
                // Boundary byte values, plus one random byte.
                const uint8_t pick[] = {0x00, 0xff, 0x7f, 0x80, static_cast<uint8_t>(rng())};
                b[at] = static_cast<char>(pick[rng() % 5]);
            }
            // One mutant in eight is cut at a random length, possibly to nothing.
            if (rng() % 8 == 0) b.truncate(static_cast<int>(rng() % b.size()));
            // Skipping only after drawing keeps the random stream in step across rows.
            if (o < GetParam()) continue;  // an earlier row's mutant
            write("mutant", b);
            QImage first, second;
            // glibc fills fresh and freed memory with the given byte, so a result built from
            // uninitialised memory differs between the two loads.
            mallopt(M_PERTURB, 0x55);
            const FileResult r1 = load_picture(path, first);
            mallopt(M_PERTURB, 0xaa);
            const FileResult r2 = load_picture(path, second);
            mallopt(M_PERTURB, 0);
            // The same bytes must give the same outcome; only the filling of fresh memory differs
            // between the two loads.
            ASSERT_EQ(r1.ok, r2.ok) << n;
            if (r1.ok) {
                ++loaded;
                // A loaded picture never exceeds the side cap.
                EXPECT_LE(first.width(), kMaxPictureSide);
                EXPECT_LE(first.height(), kMaxPictureSide);
                EXPECT_TRUE(first == second) << "mutant " << n << " shows memory that is not from the file";
            } else {
                ++refused;
                EXPECT_EQ(r1.error.rfind(path + ": ", 0), 0u) << r1.error;
            }
        }
    }
    qInstallMessageHandler(nullptr);
    // Both outcomes occur in every row (more than a quarter of the hundred that the four together once had to
    // reach), or the mutations tested nothing.
    EXPECT_GT(loaded, 25);
    EXPECT_GT(refused, 25);
}

// Gives each instance a readable suffix in test names instead of its number.
std::string original_name(const ::testing::TestParamInfo<int>& info) {
    const char* names[] = {"bmp8", "bmp24", "bmp8_run_length", "jpeg"};
    return names[info.param];
}
// Parameters 0 to 3, one per original.
INSTANTIATE_TEST_SUITE_P(Originals, LoaderMutants, ::testing::Range(0, 4), original_name);
