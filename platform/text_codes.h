// Typed texts as the bytes a seed is computed from.
#pragma once

#include <string>

namespace rt {

// A typed text (UTF-8) as windows-1250 bytes: composed (NFC) first, one byte per
// character, '?' (63) for a character the code page lacks. Our own table, no
// locale. Length in bytes == length in characters.
std::string to_windows1250(const std::string& utf8);

}  // namespace rt
