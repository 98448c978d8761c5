/*
 * Turns drive-letter paths into Linux paths and reads and writes picture files through them.
 * map_path picks a root folder for the drive letter from an environment variable or the home
 * folder, then resolve_case walks the rest one component at a time, so each file function here
 * works on a mapped path. write_file is the single writer: save_bmp encodes into memory first and
 * hands the bytes over. load_picture delegates decoding to read_picture_file.
 */
#include "platform/files.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QImageReader>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "platform/picture.h"
#include "platform/picture_loader.h"
#include "platform/vector_state.h"

namespace rt {

namespace fs = std::filesystem;

namespace {
// A variable that is set but empty counts as unset, so the fallback is used.
std::string env_or(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}
std::string home() { return env_or("HOME", "/tmp"); }

// For example 'd' reads RIDOR_DRIVE_D and otherwise gives $HOME/drive-d; C falls back to the home
// folder itself.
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
    // Each missing component is matched case-insensitively against its parent's entries, taking
    // the first match in directory order; with no match, or an unreadable parent, it stays as
    // written and the following components are simply appended.
    fs::path at = root;
    std::error_code ec;
    size_t pos = 0;
    // The bound is inclusive so the last component, with no slash after it, is taken; empty
    // components from doubled or leading slashes are skipped.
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
    // Keeps a trailing slash, which joining path components drops.
    if (!rest.empty() && rest.back() == '/') out += '/';
    return out;
}
}  // namespace

std::string map_path(const std::string& p) {
    if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
        const std::string rest = with_slashes(p.substr(2));
        // The drive letter is ignored here: "C:name" and "D:name" both land in the current folder.
        if (rest.empty() || rest[0] != '/') {
            // drive-relative: the current folder
            return (fs::current_path() / rest).string();
        }
        return resolve_case(drive_root(p[0]), rest);
    }
    const std::string s = with_slashes(p);
    // Only a leading backslash puts a driveless path on C:; a leading forward slash stays an
    // absolute Linux path.
    if (!p.empty() && p[0] == '\\') return resolve_case(drive_root('C'), s);
    return s;
}

bool make_folder(const std::string& drive_path, std::string* error) {
    std::error_code ec;
    const std::string path = map_path(drive_path);
    fs::create_directories(path, ec);
    // create_directories fails when a file already occupies the path, so the result is rechecked
    // as a folder.
    if (!ec || fs::is_directory(path)) return true;
    if (error) *error = path + ": " + ec.message();
    return false;
}

// The candidates are tested by their mapped paths, but the returned name keeps the caller's drive
// form.
std::string unused_path(const std::string& drive_path) {
    // Anything at the path, a dangling link too, makes it taken; a path that cannot
    // be looked at counts as free and its save reports why.
    auto taken = [](const std::string& p) {
        std::error_code ec;
        const fs::file_type t = fs::symlink_status(map_path(p), ec).type();
        return t != fs::file_type::not_found && t != fs::file_type::none;
    };
    if (!taken(drive_path)) return drive_path;
    const size_t name = drive_path.find_last_of("\\/:") + 1;  // npos + 1 == 0
    if (name == drive_path.size()) return drive_path;      // a folder: nothing to number
    size_t dot = drive_path.rfind('.');
    // A dot inside a folder name, or leading the file name as in ".cfg", is not an extension, so
    // ".cfg" becomes ".cfg-2".
    if (dot == std::string::npos || dot <= name) dot = drive_path.size();
    const std::string stem = drive_path.substr(0, dot), ext = drive_path.substr(dot);
    // For example "C:\pics\a.bmp" with a.bmp and a-2.bmp present yields "C:\pics\a-3.bmp"; the
    // count has no upper limit.
    for (long k = 2;; ++k) {
        const std::string candidate = stem + "-" + std::to_string(k) + ext;
        if (!taken(candidate)) return candidate;
    }
}

FileResult write_file(const std::string& path, const QByteArray& bytes) {
    FileResult r;
    std::error_code ec;
    // Checked before QSaveFile opens, so the error names the folder rather than a rename failure.
    if (fs::is_directory(path, ec)) {
        r.error = path + ": is a folder, not a file";
        return r;
    }
    // The bytes go to a temporary file beside the target that replaces it only when
    // every write and the close succeeded; otherwise it is removed. The writes are
    // our own so that a short write gives the system's reason.
    QSaveFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        r.error = path + ": " + f.errorString().toStdString();
        return r;
    }
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(f.handle(), at, static_cast<size_t>(left));
        // A write interrupted by a signal before any byte is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            r.error = path + ": " + (n < 0 ? std::strerror(errno) : "nothing could be written");
            f.cancelWriting();
            return r;
        }
        at += n;
        left -= n;
    }
    if (!f.commit()) {
        r.error = path + ": " + f.errorString().toStdString();
        return r;
    }
    r.ok = true;
    return r;
}

FileResult save_bmp(const QImage& src, const std::string& drive_path) {
    // Qt writes 32-bit pictures as 24-bit bottom-up BMP; 3780 dots a metre is 96 dpi.
    QImage img = src.convertToFormat(QImage::Format_RGB32);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool encoded = img.save(&buffer, "BMP");
    // Cleared whether or not encoding succeeded, before anything is written.
    clear_vector_state();
    const std::string path = map_path(drive_path);
    if (!encoded) {
        FileResult r;
        r.error = path + ": the picture cannot be encoded";
        return r;
    }
    return write_file(path, bytes);
}

FileResult save_bmp(const Picture& picture, const std::string& drive_path) {
    // The image may be larger than the picture's width and height (a surface widened past the
    // window), so only that top-left area is saved.
    return save_bmp(picture.image().copy(0, 0, picture.width(), picture.height()), drive_path);
}

FileResult load_picture(const std::string& drive_path, QImage& out) {
    FileResult r = read_picture_file(map_path(drive_path), out);
    // The vector state is left untouched when the load fails.
    if (r.ok) clear_vector_state();
    return r;
}

}  // namespace rt
