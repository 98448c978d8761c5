/*
 * Reads a BMP or JPEG file from a path into an RGB32 QImage, or gives a sentence saying why it
 * cannot. read_picture_file calls read_and_decode, which opens only regular files and reads at
 * most a prefix. It sniffs the format and checks the header against the size on disk before it
 * reads the whole file, up to a cap, and hands it to decode_bmp or decode_jpeg. BMP goes through
 * check_bmp and then decode_rows or decode_rle; JPEG goes through libjpeg, whose error callbacks
 * longjmp back into jpeg_step. Every step reports failure as a non-empty string and success as "".
 */
#include "platform/picture_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstring>

// jpeglib.h needs stdio.h first
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include "platform/image_memory.h"

namespace rt {

namespace {

// Enough for any BMP header with its palette, and for the JPEG segments that usually precede the frame header.
constexpr size_t kPrefixBytes = 64 * 1024;

using u8 = unsigned char;

// Little- and big-endian field readers; none checks bounds, so each caller first compares `have`
// with the field's end.
uint32_t le16(const u8* p) { return p[0] | (p[1] << 8); }
// The top byte is widened to uint32_t before the shift by 24, so a byte of 0x80 or more does not
// shift into an int's sign bit.
uint32_t le32(const u8* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint32_t be16(const u8* p) { return (p[0] << 8) | p[1]; }

std::string too_many_pixels(long long w, long long h) {
    return "too many pixels (" + std::to_string(w) + " x " + std::to_string(h) + ", at most " +
           std::to_string(kMaxPictureSide) + " x " + std::to_string(kMaxPictureSide) + ")";
}

// Each side is capped on its own; callers reject zero or negative sides before or beside this.
bool within_side_cap(long long w, long long h) { return w <= kMaxPictureSide && h <= kMaxPictureSide; }

// ---- BMP ---------------------------------------------------------------------------------------------

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3;

// One colour field of a 16- or 32-bit pixel: set() takes the mask's lowest bit as the shift and
// the shifted mask as the field's maximum, and value() scales the field to 0..255 with rounding.
// For mask 0x03e0, shift is 5 and max is 31, so a field of 16 gives (16 * 255 + 15) / 31 = 132. A
// zero mask gives max 0, and value() then returns 0.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint64_t max = 0;
    void set(uint32_t m) {
        mask = m;
        shift = m ? std::countr_zero(m) : 0;
        max = m >> shift;
    }
    uint32_t value(uint32_t px) const {
        if (!max) return 0;
        const uint64_t v = (px & mask) >> shift;
        // The product is taken in 64 bits, because a 32-bit field times 255 can overflow 32 bits.
        return static_cast<uint32_t>((v * 255 + max / 2) / max);
    }
};

struct BmpLayout {
    // The height is stored positive, and its sign goes to top_down. palette_entry is 3 bytes for
    // the 12-byte core header and 4 bytes otherwise.
    long long width = 0, height = 0;  // height positive
    bool top_down = false;
    int bpp = 0;
    uint32_t compression = kRgb;
    uint64_t offset = 0, stride = 0;
    uint64_t palette_at = 0;
    int palette_count = 0, palette_entry = 4;
    Channel red, green, blue;
};

// "" when the header is sound and the file (file_size bytes, of which the first `have` are at d) holds every
// byte it promises.
std::string check_bmp(const u8* d, size_t have, uint64_t file_size, BmpLayout& L) {
    // Byte 14 holds the header's size, so 18 bytes are needed before anything else can be read.
    if (have < 18) return "cut short (the header is incomplete)";
    const uint32_t header = le32(d + 14);
    // The 12-byte core header holds 16-bit width, height and depth, and has no compression or
    // palette count.
    const bool core = header == 12;
    if (!(core || header == 40 || header == 52 || header == 56 || header == 64 || header == 108 || header == 124))
        return "undecodable (unknown BMP header of " + std::to_string(header) + " bytes)";
    // After this test, every header field read below lies inside the bytes at hand.
    if (have < 14 + header) return "cut short (the header is incomplete)";
    uint32_t used = 0;
    if (core) {
        L.width = le16(d + 18);
        L.height = le16(d + 20);
        L.bpp = static_cast<int>(le16(d + 24));
        L.palette_entry = 3;
    } else {
        L.width = static_cast<int32_t>(le32(d + 18));
        const long long h = static_cast<int32_t>(le32(d + 22));
        L.top_down = h < 0;
        L.height = h < 0 ? -h : h;
        L.bpp = static_cast<int>(le16(d + 28));
        L.compression = le32(d + 30);
        // The palette's colour count; 0 stands for the full 2^bpp.
        used = le32(d + 46);
    }
    // A zero or negative width, or a zero height, is refused before any size arithmetic is done.
    if (L.width <= 0 || L.height == 0)
        return "undecodable (a picture of " + std::to_string(L.width) + " x " + std::to_string(L.height) + ")";
    if (!within_side_cap(L.width, L.height)) return too_many_pixels(L.width, L.height);
    const int b = L.bpp;
    if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32)
        return "undecodable (unsupported colour depth of " + std::to_string(b) + " bits)";
    const uint32_t c = L.compression;
    // Run-length data is accepted only at its own depth, and bitfields only at 16 or 32 bits
    // without a 64-byte header.
    const bool fits = c == kRgb || (c == kRle8 && b == 8) || (c == kRle4 && b == 4) ||
                      (c == kBitfields && (b == 16 || b == 32) && header != 64);
    if (!fits)
        return "undecodable (unsupported compression " + std::to_string(c) + " at " + std::to_string(b) + " bits)";
    // decode_rle writes rows bottom-up only, so a top-down compressed picture is refused.
    if (L.top_down && c != kRgb && c != kBitfields) return "undecodable (a top-down compressed BMP)";

    uint64_t end = 14 + header;
    if (c == kBitfields) {
        // After a 40-byte header the three masks follow it and push the palette 12 bytes on; in
        // the longer headers they lie inside the header, at byte 54.
        const uint64_t at = header == 40 ? end : 14 + 40;
        if (header == 40) end += 12;
        if (have < at + 12) return "cut short (the colour masks are missing)";
        L.red.set(le32(d + at));
        L.green.set(le32(d + at + 4));
        L.blue.set(le32(d + at + 8));
    } else if (b == 16) {
        L.red.set(0x7c00);
        L.green.set(0x03e0);
        L.blue.set(0x001f);
    }
    if (b <= 8) {
        // A count above 2^bpp is refused. For example, bpp 4 with a count of 0 gives 16 entries of
        // 4 bytes, and these 64 bytes must lie within `have` because read_palette reads them from
        // d.
        if (used > (1u << b))
            return "undecodable (a palette of " + std::to_string(used) + " colours at " + std::to_string(b) +
                   " bits)";
        L.palette_count = static_cast<int>(used ? used : (1u << b));
        L.palette_at = end;
        end += static_cast<uint64_t>(L.palette_count) * L.palette_entry;
        if (have < L.palette_at + static_cast<uint64_t>(L.palette_count) * L.palette_entry)
            return "cut short (the palette is incomplete)";
    }
    // The pixel data must begin after the header, masks and palette, and before the file's end.
    L.offset = le32(d + 10);
    if (L.offset < end)
        return "undecodable (pixel data at byte " + std::to_string(L.offset) + ", inside the header)";
    if (L.offset >= file_size)
        return "cut short (pixel data at byte " + std::to_string(L.offset) + ", the file has " +
               std::to_string(file_size) + " bytes)";
    if (c == kRgb || c == kBitfields) {
        // Each row is padded to a whole number of 32-bit words. With width 3 at 24 bits, 72 bits
        // become 3 words, a stride of 12 bytes, and the last row needs (72 + 7) / 8 = 9 bytes.
        // With height 2 and offset 54 that gives 54 + 12 + 9 = 75 bytes.
        L.stride = ((static_cast<uint64_t>(L.width) * b + 31) / 32) * 4;
        // The last row's padding may be missing.
        const uint64_t need =
            L.offset + L.stride * static_cast<uint64_t>(L.height - 1) + (static_cast<uint64_t>(L.width) * b + 7) / 8;
        // Run-length data is not sized here; decode_rle checks every read against the buffer
        // itself.
        if (need > file_size)
            return "cut short (the pixel rows need " + std::to_string(need) + " bytes, the file has " +
                   std::to_string(file_size) + ")";
    }
    return "";
}

std::array<uint32_t, 256> read_palette(const u8* d, const BmpLayout& L) {
    std::array<uint32_t, 256> pal;
    // Palette entries are stored blue, green, red, with an unused fourth byte unless it is a core
    // entry; alpha is always set opaque.
    pal.fill(0xff000000u);  // an index past the palette shows black
    for (int k = 0; k < L.palette_count; ++k) {
        const u8* e = d + L.palette_at + static_cast<size_t>(k) * L.palette_entry;
        pal[k] = 0xff000000u | (e[2] << 16) | (e[1] << 8) | e[0];
    }
    return pal;
}

// Rows are stored bottom-up unless top_down is set, so file row r goes to scanline height - 1 - r.
// check_bmp has already proved every byte read here lies in the buffer.
void decode_rows(const u8* d, const BmpLayout& L, QImage& img) {
    const auto pal = read_palette(d, L);
    const int w = static_cast<int>(L.width);
    for (long long r = 0; r < L.height; ++r) {
        const u8* s = d + L.offset + static_cast<uint64_t>(r) * L.stride;
        auto* out = reinterpret_cast<uint32_t*>(img.scanLine(static_cast<int>(L.top_down ? r : L.height - 1 - r)));
        switch (L.bpp) {
        case 1:
            // At 1 bit, the leftmost pixel is the byte's most significant bit; at 4 bits it is the
            // high nibble.
            for (int x = 0; x < w; ++x) out[x] = pal[(s[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            for (int x = 0; x < w; ++x) out[x] = pal[(s[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
            break;
        case 8:
            for (int x = 0; x < w; ++x) out[x] = pal[s[x]];
            break;
        case 16:
            for (int x = 0; x < w; ++x) {
                const uint32_t v = le16(s + 2 * x);
                out[x] = 0xff000000u | (L.red.value(v) << 16) | (L.green.value(v) << 8) | L.blue.value(v);
            }
            break;
        case 24:
            // 24-bit pixels are stored blue, green, red.
            for (int x = 0; x < w; ++x) out[x] = 0xff000000u | (s[3 * x + 2] << 16) | (s[3 * x + 1] << 8) | s[3 * x];
            break;
        case 32:
            if (L.compression == kRgb) {
                // Plain 32-bit pixels ignore their top byte, and alpha is forced opaque.
                for (int x = 0; x < w; ++x) out[x] = 0xff000000u | (le32(s + 4 * x) & 0xffffffu);
            } else {
                for (int x = 0; x < w; ++x) {
                    const uint32_t v = le32(s + 4 * x);
                    out[x] = 0xff000000u | (L.red.value(v) << 16) | (L.green.value(v) << 8) | L.blue.value(v);
                }
            }
            break;
        }
    }
}

// Run-length data: pixels the stream skips keep palette colour 0. "" or the reason.
std::string decode_rle(const u8* d, size_t size, const BmpLayout& L, QImage& img) {
    const auto pal = read_palette(d, L);
    // Pixels the stream skips over with end-of-line or delta commands keep this fill, palette
    // colour 0.
    img.fill(pal[0]);
    const bool four = L.bpp == 4;
    long long x = 0, y = 0;
    // Pixels past the width or height are dropped, but x still advances, so the stream stays in
    // step. y counts up from the picture's bottom row.
    auto put = [&](int index) {
        if (x < L.width && y < L.height)
            reinterpret_cast<uint32_t*>(img.scanLine(static_cast<int>(L.height - 1 - y)))[x] = pal[index];
        ++x;
    };
    const std::string cut = "cut short (the compressed pixel data ends before its end mark)";
    size_t p = L.offset;
    for (;;) {
        // Each command is a count byte and a value byte, and both must lie within the buffer.
        if (p + 2 > size) return cut;
        const int n = d[p], v = d[p + 1];
        p += 2;
        if (n > 0) {
            // An encoded run is n pixels of v; at 4 bits they alternate between v's high and low
            // nibble, so n = 3 and v = 0x12 give 1, 2, 1.
            for (int k = 0; k < n; ++k) put(four ? ((k & 1) ? v & 15 : v >> 4) : v);
        } else if (v == 0) {
            x = 0;
            ++y;
        } else if (v == 1) {
            // The end-of-bitmap mark is the only way out without an error.
            return "";
        } else if (v == 2) {
            if (p + 2 > size) return cut;
            // A delta moves x right and y up by the next two bytes and paints nothing.
            x += d[p];
            y += d[p + 1];
            p += 2;
        } else {
            // Absolute mode holds v literal pixels, packed two to a byte at 4 bits and padded to
            // an even byte count. At 4 bits, v = 5 takes 3 bytes, and p advances 4.
            const size_t bytes = four ? (v + 1) / 2 : v;
            if (p + bytes > size) return cut;
            for (int k = 0; k < v; ++k) put(four ? ((k & 1) ? d[p + k / 2] & 15 : d[p + k / 2] >> 4) : d[p + k]);
            p += (bytes + 1) & ~size_t(1);
        }
    }
}

std::string decode_bmp(const QByteArray& bytes, QImage& out) {
    const auto* d = reinterpret_cast<const u8*>(bytes.constData());
    BmpLayout L;
    // The layout is checked again on the bytes actually read, with their count as the file size,
    // so every offset is proved against this buffer.
    std::string why = check_bmp(d, bytes.size(), bytes.size(), L);
    if (!why.empty()) return why;
    QImage img = new_rgb32_image(static_cast<int>(L.width), static_cast<int>(L.height));
    // A null image is taken to mean that memory ran out.
    if (img.isNull()) return "not enough memory for " + std::to_string(L.width) + " x " + std::to_string(L.height);
    if (L.compression == kRle8 || L.compression == kRle4) {
        why = decode_rle(d, bytes.size(), L, img);
        if (!why.empty()) return why;
    } else {
        decode_rows(d, L, img);
    }
    out = std::move(img);
    return "";
}

// ---- JPEG --------------------------------------------------------------------------------------------

enum class Found { size, none, damaged };

// Walks the markers as libjpeg does (bytes between segments skipped) to the first frame header.
Found jpeg_frame_size(const u8* d, size_t have, long long& w, long long& h) {
    // Scanning starts past the FF D8 start marker.
    size_t p = 2;
    for (;;) {
        while (p < have && d[p] != 0xff) ++p;
        while (p < have && d[p] == 0xff) ++p;
        // Running out here gives none, not damaged, because the frame header may lie past the
        // bytes at hand.
        if (p >= have) return Found::none;
        const int m = d[p++];
        // TEM and the RST0 to RST7 markers carry no length field.
        if (m == 0x01 || (m >= 0xd0 && m <= 0xd7)) continue;  // markers without a segment
        if (m == 0xd9 || m == 0xda) return Found::damaged;     // image end or scan before any frame header
        if (p + 2 > have) return Found::none;
        const size_t len = be16(d + p);
        // The length counts its own two bytes, so a value below 2 cannot be sound.
        if (len < 2) return Found::damaged;
        // SOF0 to SOF15 carry the frame size; C4, C8 and CC share that range but are other
        // segments.
        const bool frame = m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
        if (frame) {
            if (p + 7 > have) return Found::none;
            // After the length come one byte of precision, then the height, then the width, so 7
            // bytes are needed.
            h = be16(d + p + 3);
            w = be16(d + p + 5);
            return Found::size;
        }
        p += len;
    }
}

// With whole_file false only a prefix is at hand, so a frame header not yet seen is no error.
std::string check_jpeg(const u8* d, size_t have, bool whole_file) {
    long long w = 0, h = 0;
    switch (jpeg_frame_size(d, have, w, h)) {
    case Found::damaged:
        return "undecodable (no JPEG frame header before the image data)";
    case Found::none:
        return whole_file ? "cut short (the JPEG frame header is missing)" : "";
    case Found::size:
        break;
    }
    // The frame header allows zero sides, so a zero side is refused here.
    if (w == 0 || h == 0)
        return "undecodable (a picture of " + std::to_string(w) + " x " + std::to_string(h) + ")";
    if (!within_side_cap(w, h)) return too_many_pixels(w, h);
    return "";
}

// libjpeg reports through these. Leaving by longjmp skips no destructor: every step runs in jpeg_step, whose
// frames hold nothing that needs one.
struct JpegErrors {
    jpeg_error_mgr mgr;  // first: libjpeg hands back a pointer to it
    std::jmp_buf leave;
    // Set when libjpeg stopped because the data ended, which turns the reason into "cut short".
    bool cut_short = false;
    char message[JMSG_LENGTH_MAX] = {};
};

// The data ran out before the picture (or its end mark) was reached: libjpeg would fill the rest with made-up
// pixels.
bool data_ended(int code) { return code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JERR_INPUT_EOF; }

// Replaces libjpeg's error_exit, which must not return. It records whether the data ended, formats
// libjpeg's message into the buffer, and jumps back to the setjmp in jpeg_step.
[[noreturn]] void jpeg_give_up(j_common_ptr c) {
    auto* e = reinterpret_cast<JpegErrors*>(c->err);
    e->cut_short = e->cut_short || data_ended(e->mgr.msg_code);
    e->mgr.format_message(c, e->message);
    std::longjmp(e->leave, 1);
}

// Other warnings (extraneous bytes between segments, for instance) keep the picture.
void jpeg_warning(j_common_ptr c, int level) {
    // Level -1 is libjpeg's warning level. A warning that the data ended is made fatal, because
    // libjpeg would otherwise invent the missing pixels.
    if (level < 0 && data_ended(c->err->msg_code)) jpeg_give_up(c);
}

template <class Step>
bool jpeg_step(JpegErrors& e, Step step) {
    // setjmp gives nonzero only when jpeg_give_up jumps back, so the step counts as failed.
    if (setjmp(e.leave)) return false;
    step();
    return true;
}

std::string decode_jpeg(QByteArray& bytes, QImage& out) {
    std::string why = check_jpeg(reinterpret_cast<const u8*>(bytes.constData()), bytes.size(), true);
    if (!why.empty()) return why;
    JpegErrors err;
    jpeg_decompress_struct info{};
    // err.mgr is JpegErrors' first member, so the pointer libjpeg hands to the callbacks can be
    // cast back to the whole struct.
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpeg_give_up;
    err.mgr.emit_message = jpeg_warning;
    const auto failed = [&] {
        return std::string(err.cut_short ? "cut short (" : "undecodable (") + err.message + ")";
    };
    // Creation can fail, so it runs inside a step too. The destroyer below exists only once
    // creation has succeeded.
    if (!jpeg_step(err, [&] { jpeg_create_decompress(&info); })) return failed();
    struct Destroy {
        jpeg_decompress_struct* info;
        ~Destroy() { jpeg_destroy_decompress(info); }
    } destroy{&info};

    bool cmyk = false;
    const bool header = jpeg_step(err, [&] {
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                     static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&info, TRUE);
        // CMYK and YCCK come out as CMYK and are converted by hand; every other colour space
        // decodes as BGRA straight into the image's scanlines.
        cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
        info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;  // BGRA in memory is RGB32's layout
    });
    if (!header) return failed();
    const long long w = info.image_width, h = info.image_height;
    // The cap is checked again on libjpeg's own reading of the header.
    if (!within_side_cap(w, h)) return too_many_pixels(w, h);
    QImage img = new_rgb32_image(static_cast<int>(w), static_cast<int>(h));
    if (img.isNull()) return "not enough memory for " + std::to_string(w) + " x " + std::to_string(h);
    const bool whole = jpeg_step(err, [&] {
        jpeg_start_decompress(&info);
        JSAMPARRAY cmyk_row =
            cmyk ? info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.output_width * 4, 1)
                 : nullptr;
        while (info.output_scanline < info.output_height) {
            const int y = static_cast<int>(info.output_scanline);
            JSAMPROW row = cmyk ? cmyk_row[0] : img.scanLine(y);
            // Returning early leaves output_scanline short, and that is reported below.
            if (jpeg_read_scanlines(&info, &row, 1) != 1) return;
            if (cmyk) {
                // Adobe's inverted CMYK, as Qt reads it
                auto* px = reinterpret_cast<uint32_t*>(img.scanLine(y));
                for (JDIMENSION x = 0; x < info.output_width; ++x, row += 4) {
                    const uint32_t k = row[3];
                    // Inverted CMYK multiplies each channel by k: k = 255 and c = 128 give 128,
                    // and k = 0 gives black.
                    px[x] = 0xff000000u | ((k * row[0] / 255) << 16) | ((k * row[1] / 255) << 8) | (k * row[2] / 255);
                }
            }
        }
        jpeg_finish_decompress(&info);  // the rest of the file, to the end mark
    });
    if (!whole) return failed();
    // A decode that finished without every row is reported as cut short, with the count of rows
    // read.
    if (info.output_scanline < info.output_height)
        return "cut short (" + std::to_string(info.output_scanline) + " of " + std::to_string(h) + " rows)";
    out = std::move(img);
    return "";
}

// ---- the file ----------------------------------------------------------------------------------------

enum class Kind { bmp, jpeg, other };

Kind sniff(const u8* d, size_t have, std::string& why) {
    // BMP is recognised by "BM" and JPEG by FF D8 FF; PNG and GIF signatures only add a hint to
    // the message.
    if (have >= 2 && d[0] == 'B' && d[1] == 'M') return Kind::bmp;
    if (have >= 3 && d[0] == 0xff && d[1] == 0xd8 && d[2] == 0xff) return Kind::jpeg;
    why = "not a BMP or JPEG picture";
    if (have >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) why += " (PNG data)";
    else if (have >= 4 && std::memcmp(d, "GIF8", 4) == 0) why += " (GIF data)";
    return Kind::other;
}

std::string kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a picture file";
    if (S_ISFIFO(mode)) return "is a pipe, not a picture file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a picture file";
    return "is not a regular file";
}

struct Fd {
    int fd = -1;
    // Closes the descriptor on every return from read_and_decode.
    ~Fd() {
        if (fd >= 0) close(fd);
    }
};

// Reads from the start until the end of the file or `limit` bytes, in one buffer of `expected` bytes unless the
// file turns out longer; false with *why on a read error.
bool read_up_to(int fd, QByteArray& into, size_t limit, size_t expected, std::string* why) {
    size_t have = 0;
    // The buffer starts at `expected` bytes, at least 1 and at most `limit`. It doubles whenever
    // it fills, until it holds `limit` bytes.
    into.resize(static_cast<qsizetype>(std::min(limit, std::max<size_t>(expected, 1))));
    for (;;) {
        if (have == static_cast<size_t>(into.size())) {
            if (have >= limit) break;
            into.resize(static_cast<qsizetype>(std::min<size_t>(limit, have * 2)));
        }
        // pread reads at an explicit offset, so a second call starts again from byte 0 whatever
        // the file position is.
        const ssize_t n = pread(fd, into.data() + have, into.size() - have, static_cast<off_t>(have));
        if (n < 0) {
            // A read interrupted by a signal is retried.
            if (errno == EINTR) continue;
            *why = std::string("cannot be read: ") + std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    into.resize(static_cast<qsizetype>(have));
    return true;
}

std::string read_and_decode(const std::string& path, QImage& out) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? "no such file" : std::string("cannot be opened: ") + std::strerror(errno);
    // Refused before opening: opening a pipe or a device can block or have effects of its own.
    if (!S_ISREG(st.st_mode)) return kind_of(st.st_mode);
    Fd f;
    // The flags keep the open from blocking or taking a controlling terminal if the path no longer
    // names a regular file; fstat then checks the file actually opened.
    f.fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (f.fd < 0) return std::string("cannot be opened: ") + std::strerror(errno);
    if (fstat(f.fd, &st) != 0) return std::string("cannot be read: ") + std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return kind_of(st.st_mode);
    const auto too_large = [](long long n) {
        return "too large on disk (" + std::to_string(n) + " bytes, at most " + std::to_string(kMaxPictureFileBytes) +
               ")";
    };
    if (st.st_size > kMaxPictureFileBytes) return too_large(st.st_size);

    // The header first, checked against the size on disk, so a hostile header costs neither time nor memory.
    std::string why;
    QByteArray bytes;
    // At most kPrefixBytes bytes are read here, whatever the file's size.
    if (!read_up_to(f.fd, bytes, kPrefixBytes, kPrefixBytes, &why)) return why;
    if (bytes.isEmpty()) return "empty file";
    const auto* d = reinterpret_cast<const u8*>(bytes.constData());
    const Kind kind = sniff(d, bytes.size(), why);
    if (kind == Kind::other) return why;
    BmpLayout layout;
    // A BMP header is checked against the size on disk, so a header that promises more bytes than
    // the file has is refused before the full read.
    why = kind == Kind::bmp ? check_bmp(d, bytes.size(), static_cast<uint64_t>(st.st_size), layout)
                            : check_jpeg(d, bytes.size(), false);
    if (!why.empty()) return why;

    // Then the whole file, never more than the cap + 1 bytes whatever the size on disk says now.
    if (!read_up_to(f.fd, bytes, kMaxPictureFileBytes + 1, static_cast<size_t>(st.st_size) + 1, &why)) return why;
    if (bytes.size() > kMaxPictureFileBytes) return too_large(bytes.size());
    return kind == Kind::bmp ? decode_bmp(bytes, out) : decode_jpeg(bytes, out);
}

}  // namespace

// On failure the path is put before the reason, and `out` is left as it was.
FileResult read_picture_file(const std::string& path, QImage& out) {
    FileResult r;
    QImage img;
    const std::string why = read_and_decode(path, img);
    if (!why.empty()) {
        r.error = path + ": " + why;
        return r;
    }
    out = std::move(img);
    r.ok = true;
    return r;
}

}  // namespace rt
