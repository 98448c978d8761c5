// Reading picture files that come from outside (disk, downloads) within fixed caps.
#pragma once

#include <QImage>
#include <string>

#include "platform/files.h"

namespace rt {

// Reads the BMP or JPEG at a Linux path (the content decides which) into an RGB32 image. Refuses, naming the file
// and the reason, anything that is missing, not a regular file, larger than kMaxPictureFileBytes, declares more
// than kMaxPictureSide pixels on a side, is neither BMP nor JPEG, promises more data than it holds, or does not
// decode. Sizes are checked from the header before any pixel is decoded, and at most the cap + 1 bytes are read.
// A BMP is decoded here (every depth and compression Windows writes but JPEG/PNG inside BMP); a JPEG by Qt.
FileResult read_picture_file(const std::string& path, QImage& out);

}  // namespace rt
