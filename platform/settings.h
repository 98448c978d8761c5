// Settings the programs leave to us, each with an environment override.
#pragma once

#include <string>

namespace rt {

// The author's web address (RIDOR_WEB_ADDRESS), default www.orvikdrevan.example.
std::string web_address();
// The author's e-mail address (RIDOR_AUTHOR_EMAIL), default orvik@orvikdrevan.example.
std::string author_email();
// The picture amblique's "uvozi" imports (RIDOR_IMPORT_PICTURE), default D:\uvozi.jpg.
std::string import_picture_path();
// Any setting: the environment variable if set, else the fallback.
std::string setting(const char* env_name, const std::string& fallback);

}  // namespace rt
