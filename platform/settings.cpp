/*
 * Each setting reads its environment variable and otherwise falls back to a built-in default; a
 * variable that is set but empty counts as unset.
 */
#include "platform/settings.h"

#include <cstdlib>

namespace rt {

std::string setting(const char* env_name, const std::string& fallback) {
    const char* v = std::getenv(env_name);
    return (v && *v) ? std::string(v) : fallback;
}

std::string web_address() { return setting("RIDOR_WEB_ADDRESS", "www.orvikdrevan.example"); }

std::string author_email() { return setting("RIDOR_AUTHOR_EMAIL", "orvik@orvikdrevan.example"); }

std::string import_picture_path() { return setting("RIDOR_IMPORT_PICTURE", "D:\\uvozi.jpg"); }

}  // namespace rt
