// Fetching a file by its web address.
#pragma once

#include <functional>
#include <string>

class QImage;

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

// A picture a program keeps in a file (a colour matrix, a gallery painting): fetched into a side file in the kept
// file's folder, decoded there by load_picture within its caps, and only then renamed over the kept file, so that a
// wrong answer (an error page with "200", a picture cut short or too large, a stalled transfer) never replaces a good
// earlier copy. Any failure leaves the kept file as it was and no side file; neither does end_program during the
// transfer. On success `picture` holds what the kept file now holds.
DownloadResult download_picture(const std::string& url, const std::string& kept_drive_path, QImage& picture,
                                const DownloadLimits& limits = {}, const DownloadProgress& progress = {});

}  // namespace rt
