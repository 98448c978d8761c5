// Drive paths, folders and picture files.
#pragma once

#include <QByteArray>
#include <QImage>
#include <string>

namespace rt {

class Picture;

// Maps a drive path to a Linux path. C:\x\y -> $RIDOR_DRIVE_C/x/y (default: the
// home folder); another letter D -> $RIDOR_DRIVE_D (default ~/drive-d). Letters
// and separators are case-insensitive; "\x\y" is on C:; "C:name" (no backslash)
// is in the current working directory. A path without a drive stays relative.
std::string map_path(const std::string& drive_path);

// Makes the folder (and its parents). A folder that exists is no error.
bool make_folder(const std::string& drive_path, std::string* error = nullptr);

struct FileResult {
    bool ok = false;
    std::string error;  // the path and the reason, ready for a message box
};

// The path itself if nothing is there, else the first free "<stem>-2<ext>",
// "<stem>-3<ext>", ... in the same drive-path form as given.
std::string unused_path(const std::string& drive_path);

// Writes the bytes to a (Linux) path through a temporary file beside it, renamed
// into place only when every write succeeded: a failure leaves neither a file nor
// a temporary one, and the old file, if any, as it was.
FileResult write_file(const std::string& path, const QByteArray& bytes);

// Writes the picture's drawing area as a 24-bit BMP (whatever the extension),
// through write_file.
FileResult save_bmp(const Picture& picture, const std::string& drive_path);
FileResult save_bmp(const QImage& image, const std::string& drive_path);

constexpr long long kMaxPictureFileBytes = 64LL * 1024 * 1024;
constexpr int kMaxPictureSide = 10000;
// Loads BMP or JPEG, decided by the content, within the size caps.
FileResult load_picture(const std::string& drive_path, QImage& out);

}  // namespace rt
