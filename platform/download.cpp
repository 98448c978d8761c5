/*
 * Fetches an http or https address into a file named by a drive path, using curl's multi interface
 * so that the loop keeps control and can call a progress callback that may abandon the transfer.
 * Bytes reach a QSaveFile beside the target through on_data, which holds them under the size cap.
 * The file is committed only when curl, the multi loop and the HTTP status all report success, and
 * describe turns curl's codes into the reason given. download_picture downloads into a reserved
 * side file, keeps it only if it loads as a picture, and then renames it over the kept name.
 */
#include "platform/download.h"

#include <curl/curl.h>

#include <QImage>
#include <QSaveFile>
#include <QString>
#include <QTemporaryFile>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/files.h"
#include "platform/form.h"

namespace rt {

namespace {

// Short enough that the progress callback, called at most every kProgressEveryMs, never waits 100 ms.
constexpr int kPollMs = 25;
constexpr auto kProgressEvery = std::chrono::milliseconds(50);

bool starts_with_nocase(const std::string& s, const char* prefix) {
    size_t k = 0;
    for (; prefix[k]; ++k)
        if (k >= s.size() || std::tolower(static_cast<unsigned char>(s[k])) != prefix[k]) return false;
    return true;
}

bool web_address(const std::string& url) {
    return starts_with_nocase(url, "http://") || starts_with_nocase(url, "https://");
}

// curl_global_init must run once before any handle is made, so the first download runs it and
// later ones skip it.
void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Shared by on_data and describe: the two flags tell which cause made curl stop with a write
// error.
struct Sink {
    QSaveFile* file = nullptr;
    long long bytes = 0;
    long long max_bytes = 0;
    bool over_cap = false;
    bool write_failed = false;
};

// The cap is checked before writing, so the file never grows past max_bytes: with a cap of 1000
// and 900 bytes held, a 200-byte chunk is refused whole.
size_t on_data(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const long long len = static_cast<long long>(size * count);
    if (sink->bytes + len > sink->max_bytes) {
        sink->over_cap = true;
        return 0;  // any short count makes curl stop with a write error
    }
    if (sink->file->write(data, len) != len) {
        sink->write_failed = true;
        return 0;
    }
    sink->bytes += len;
    return static_cast<size_t>(len);
}

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

// Specific reasons come first; anything not matched falls back to curl's error buffer, then to
// curl's text for the code.
std::string describe(CURLcode code, CURL* easy, const char* errbuf, const Sink& sink, const DownloadLimits& limits) {
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    switch (code) {
    case CURLE_HTTP_RETURNED_ERROR:
        return "the server answered HTTP " + std::to_string(status);
    case CURLE_FILESIZE_EXCEEDED:
        return "larger than " + std::to_string(limits.max_bytes) + " bytes";
    case CURLE_TOO_MANY_REDIRECTS:
        return "more than " + std::to_string(limits.max_redirects) + " redirects";
    // An unsupported protocol after a redirect means the redirect left http and https, which the
    // redirect protocol option forbids; without a redirect it falls through to the generic text.
    case CURLE_UNSUPPORTED_PROTOCOL: {
        long redirects = 0;
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects);
        char* next = nullptr;
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &next);
        if (redirects > 0 || next)
            return std::string("redirected to an address that is not http or https") + (next ? ": " : "") +
                   (next ? next : "");
        break;
    }
    case CURLE_WRITE_ERROR:
        if (sink.over_cap) return "larger than " + std::to_string(limits.max_bytes) + " bytes";
        if (sink.write_failed) return "the temporary file could not be written: " +
                                      sink.file->errorString().toStdString();
        break;
    case CURLE_OPERATION_TIMEDOUT:
        return std::string("timed out (") + (errbuf[0] ? errbuf : "no answer in time") + ")";
    default:
        break;
    }
    return errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(code));
}

}  // namespace

// `fail` returns a copy of `r` with ok false and the address put in front of the reason.
DownloadResult download_file(const std::string& url, const std::string& target_drive_path,
                             const DownloadLimits& limits, const DownloadProgress& progress) {
    DownloadResult r;
    auto fail = [&](const std::string& reason) {
        r.ok = false;
        r.error = url + ": " + reason;
        return r;
    };
    if (!web_address(url)) return fail("only http and https addresses are fetched");
    // A target ending in '/' names a folder, so it is refused before any file is opened.
    const std::string target = map_path(target_drive_path);
    std::error_code ec;
    if (target.empty() || target.back() == '/') return fail("no file name to write to");
    if (std::filesystem::is_directory(target, ec)) return fail(target + " is a folder, not a file");

    // The temporary file sits beside the target, so the rename that replaces it is atomic; an
    // unfinished QSaveFile removes its temporary file.
    QSaveFile file(QString::fromStdString(target));
    if (!file.open(QIODevice::WriteOnly))
        return fail(target + " cannot be written: " + file.errorString().toStdString());
    // An "exit" at a yield of the progress callback ends the program inside the transfer.
    const AtEnd discard([&file] {
        file.cancelWriting();
        file.commit();
    });

    init_curl_once();
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi) return fail("the web client could not start");

    Sink sink;
    sink.file = &file;
    sink.max_bytes = limits.max_bytes;
    char errbuf[CURL_ERROR_SIZE] = {0};
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    // Both the first request and every redirect are held to http and https.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(limits.max_redirects));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limits.connect_timeout_ms);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, limits.total_timeout_ms);
    // This rejects early when the server announces a larger size; on_data's cap covers a size that
    // is not announced.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
    // This makes an HTTP status of 400 or more a curl error, which describe reports with its
    // status.
    curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    // This keeps curl from using signals for its timeouts.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "ridor");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_data);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errbuf);
    curl_multi_add_handle(multi.get(), e);

    auto last_report = std::chrono::steady_clock::now();
    bool abandoned = false;
    std::string multi_error;
    for (;;) {
        int running = 0;
        CURLMcode mc = curl_multi_perform(multi.get(), &running);
        // curl_multi_poll runs only while the transfer runs, and waits at most kPollMs for socket
        // activity.
        if (mc == CURLM_OK && running) mc = curl_multi_poll(multi.get(), nullptr, 0, kPollMs, nullptr);
        if (mc != CURLM_OK) {
            multi_error = curl_multi_strerror(mc);
            break;
        }
        if (!running) break;
        if (progress) {
            const auto now = std::chrono::steady_clock::now();
            // The callback is called at most once per kProgressEvery; a false return abandons the
            // transfer.
            if (now - last_report >= kProgressEvery) {
                last_report = now;
                if (!progress(sink.bytes)) {
                    abandoned = true;
                    break;
                }
            }
        }
    }

    CURLcode code = CURLE_OK;
    bool done = false;
    int left = 0;
    // Every queued message is drained, but only this handle's DONE gives the result.
    while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == e) {
            code = msg->data.result;
            done = true;
        }
    }
    curl_multi_remove_handle(multi.get(), e);

    std::string reason;
    // An abandoned transfer outranks a multi error, which outranks an unfinished one; only then is
    // curl's code or the HTTP status read.
    if (abandoned) reason = "abandoned";
    else if (!multi_error.empty()) reason = multi_error;
    else if (!done) reason = "the transfer did not finish";
    else if (code != CURLE_OK) reason = describe(code, e, errbuf, sink, limits);
    else {
        long status = 0;
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
        // A final 3xx is a redirect that was not followed (no Location): not the resource.
        if (status < 200 || status > 299) reason = "the server answered HTTP " + std::to_string(status);
    }
    if (!reason.empty()) {
        // After cancelWriting, the commit made by `discard` leaves the target as it was.
        file.cancelWriting();
        return fail(reason);
    }
    // commit renames the finished temporary file over the target.
    if (!file.commit()) return fail(target + " cannot be written: " + file.errorString().toStdString());
    r.ok = true;
    return r;
}

DownloadResult download_picture(const std::string& url, const std::string& kept_drive_path, QImage& picture,
                                const DownloadLimits& limits, const DownloadProgress& progress) {
    DownloadResult r;
    const std::string kept = map_path(kept_drive_path);
    std::error_code ec;
    if (kept.empty() || kept.back() == '/' || std::filesystem::is_directory(kept, ec)) {
        r.error = url + ": " + kept + " is a folder, not a file";
        return r;
    }
    // The side file's name is reserved here; the transfer replaces it whole.
    QTemporaryFile reserve(QString::fromStdString(kept) + ".XXXXXX");
    reserve.setAutoRemove(false);
    if (!reserve.open()) {
        r.error = url + ": " + kept + " cannot be written beside: " + reserve.errorString().toStdString();
        return r;
    }
    const std::string side = reserve.fileName().toStdString();
    reserve.close();
    // It runs again at scope exit; once the side file has been renamed away, that removal finds no
    // file and changes nothing.
    const auto remove_side = [side] { std::remove(side.c_str()); };
    const AtEnd discard(remove_side);

    r = download_file(url, side, limits, progress);
    if (r.ok) {
        QImage got;
        const FileResult loaded = load_picture(side, got);
        if (!loaded.ok) {
            r.ok = false;
            // the reason without the side file's name
            r.error = url + ": " + loaded.error.substr(std::min(loaded.error.size(), side.size() + 2));
        } else if (std::rename(side.c_str(), kept.c_str()) != 0) {
            r.ok = false;
            r.error = url + ": " + kept + " cannot be replaced: " + std::strerror(errno);
        } else {
            picture = std::move(got);
            return r;
        }
    }
    // Every failure path removes the side file here.
    remove_side();
    return r;
}

}  // namespace rt
