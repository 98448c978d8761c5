#include "platform/files.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/picture.h"
#include "platform/picture_loader.h"
#include "platform/vector_state.h"

namespace rt {

namespace fs = std::filesystem;

namespace {
std::string env_or(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}
std::string home() { return env_or("HOME", "/tmp"); }

std::string drive_root(char letter) {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    const std::string var = std::string("RIDOR_DRIVE_") + letter;
    if (letter == 'C') return env_or(var.c_str(), home());
    return env_or(var.c_str(), home() + "/drive-" + static_cast<char>(std::tolower(letter)));
}

std::string with_slashes(std::string s) {
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

bool same_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k])))
            return false;
    return true;
}

// The drive paths come from a case-insensitive file system: where a component
// does not exist as written but exists in another case, take that one.
std::string resolve_case(const std::string& root, const std::string& rest) {
    fs::path at = root;
    std::error_code ec;
    size_t pos = 0;
    while (pos <= rest.size()) {
        size_t next = rest.find('/', pos);
        if (next == std::string::npos) next = rest.size();
        const std::string part = rest.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty()) continue;
        fs::path want = at / part;
        if (!fs::exists(want, ec) && fs::is_directory(at, ec)) {
            for (const auto& entry : fs::directory_iterator(at, ec)) {
                if (same_ignoring_case(entry.path().filename().string(), part)) {
                    want = entry.path();
                    break;
                }
            }
        }
        at = want;
    }
    std::string out = at.string();
    if (!rest.empty() && rest.back() == '/') out += '/';
    return out;
}
}  // namespace

std::string map_path(const std::string& p) {
    if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
        const std::string rest = with_slashes(p.substr(2));
        if (rest.empty() || rest[0] != '/') {
            // drive-relative: the current folder
            return (fs::current_path() / rest).string();
        }
        return resolve_case(drive_root(p[0]), rest);
    }
    const std::string s = with_slashes(p);
    if (!p.empty() && p[0] == '\\') return resolve_case(drive_root('C'), s);
    return s;
}

bool make_folder(const std::string& drive_path, std::string* error) {
    std::error_code ec;
    const std::string path = map_path(drive_path);
    fs::create_directories(path, ec);
    if (!ec || fs::is_directory(path)) return true;
    if (error) *error = path + ": " + ec.message();
    return false;
}

namespace {
void put16(std::string& b, uint16_t v) {
    b.push_back(static_cast<char>(v & 0xff));
    b.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& b, uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<char>((v >> (8 * k)) & 0xff));
}
}  // namespace

FileResult save_bmp(const QImage& src, const std::string& drive_path) {
    FileResult r;
    const std::string path = map_path(drive_path);
    const QImage img = src.convertToFormat(QImage::Format_RGB32);
    clear_vector_state();
    const uint32_t w = static_cast<uint32_t>(img.width()), h = static_cast<uint32_t>(img.height());
    const uint32_t row = (w * 3 + 3) & ~3u;
    const uint32_t data = row * h;
    std::string b;
    b.reserve(54 + data);
    b += "BM";
    put32(b, 54 + data);
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, w);
    put32(b, h);  // bottom-up rows
    put16(b, 1);
    put16(b, 24);
    put32(b, 0);
    put32(b, data);
    put32(b, 3780);  // 96 dpi
    put32(b, 3780);
    put32(b, 0);
    put32(b, 0);
    for (int y = static_cast<int>(h) - 1; y >= 0; --y) {
        const auto* s = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        for (uint32_t x = 0; x < w; ++x) {
            b.push_back(static_cast<char>(s[x] & 0xff));
            b.push_back(static_cast<char>((s[x] >> 8) & 0xff));
            b.push_back(static_cast<char>((s[x] >> 16) & 0xff));
        }
        b.append(row - w * 3, '\0');
    }
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        r.error = path + ": is a folder, not a file";
        return r;
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        r.error = path + ": cannot be written";
        return r;
    }
    f.write(b.data(), static_cast<std::streamsize>(b.size()));
    f.close();
    if (!f) {
        r.error = path + ": writing failed";
        return r;
    }
    r.ok = true;
    return r;
}

FileResult save_bmp(const Picture& picture, const std::string& drive_path) {
    return save_bmp(picture.image().copy(0, 0, picture.width(), picture.height()), drive_path);
}

FileResult load_picture(const std::string& drive_path, QImage& out) {
    FileResult r = read_picture_file(map_path(drive_path), out);
    if (r.ok) clear_vector_state();
    return r;
}

}  // namespace rt
