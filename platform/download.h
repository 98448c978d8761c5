// Fetching a file by its web address.
#pragma once

#include <functional>
#include <string>

namespace rt {

struct DownloadLimits {
    long connect_timeout_ms = 10000;
    long total_timeout_ms = 60000;
    long long max_bytes = 32LL * 1024 * 1024;  // counted as it arrives
    int max_redirects = 5;
};

// Runs at least every 100 ms while a transfer waits, with the bytes received so far; return false to abandon.
// A caller that must stay responsive calls rt::do_events() inside it.
using DownloadProgress = std::function<bool(long long bytes)>;

struct DownloadResult {
    bool ok = false;
    std::string error;  // the address and the reason
};

// http/https only (redirects too), status >= 400 fails; written to a temporary file beside the target (unique per
// transfer), renamed into place on success, removed on failure: the old file stays. Shows nothing. The content is
// never looked at: callers decode it only through load_picture. Proxies come from the usual http_proxy,
// https_proxy and no_proxy variables.
DownloadResult download_file(const std::string& url, const std::string& target_drive_path,
                             const DownloadLimits& limits = {}, const DownloadProgress& progress = {});

}  // namespace rt
