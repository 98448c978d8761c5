#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/download.h"
#include "platform/files.h"
#include "platform/form.h"
#include "platform/testing/http_server.h"

using namespace rt;
using rt::testing::LoopbackHttpServer;
namespace fs = std::filesystem;

namespace {

// Reads raw bytes. A missing file leaves the stream failed and gives an empty string.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Collects bare file names, so a comparison with a one-name set proves that no temporary or side
// file was left beside the target.
std::set<std::string> names_in(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// Binary content with zeros and every byte value, so a text-mode slip would show.
std::string new_picture_bytes() {
    std::string s;
    // Because 7 is odd, k from 0 to 255 reaches every byte value, zero included; for example k=37
    // gives 259 & 0xff = 3.
    for (int k = 0; k < 70000; ++k) s.push_back(static_cast<char>((k * 7) & 0xff));
    return s;
}

// The port is passed in so the /to-ftp redirect can name this same server under an ftp: address.
LoopbackHttpServer::Response answer(const std::string& path, int port) {
    LoopbackHttpServer::Response r;
    if (path == "/pic") {
        r.body = new_picture_bytes();
    } else if (path == "/missing") {
        r.status = 404;
        r.body = "no such picture";
    } else if (path == "/big-unannounced" || path == "/big-announced") {
        r.body.assign(4000, 'x');
        // Both paths send the same 4000 bytes and differ only in whether the length is announced.
        // The 1000-byte cap must therefore hold both when a length is declared and when it is not.
        r.send_length = path == "/big-announced";
    } else if (path == "/stall") {
        r.body.assign(200, 's');
        // Sends 10 bytes, then pauses 1500 ms before the rest. The progress test expects 10 as the
        // last count it is given.
        r.stall_after = 10;
        r.stall_ms = 1500;
    } else if (path.rfind("/hop/", 0) == 0) {
        // For "/hop/5", left is 5, so the redirects go /hop/4, /hop/3, /hop/2, /hop/1 and then
        // /pic: five redirects in all. "/hop/6" makes six, which the failure test expects to be
        // refused.
        const int left = std::stoi(path.substr(5));
        r.status = 302;
        r.headers = {{"Location", left > 1 ? "/hop/" + std::to_string(left - 1) : "/pic"}};
    } else if (path == "/to-file") {
        r.status = 302;
        r.headers = {{"Location", "file:///etc/hostname"}};
    } else if (path == "/to-ftp") {
        r.status = 301;
        r.headers = {{"Location", "ftp://127.0.0.1:" + std::to_string(port) + "/pic"}};
    } else if (path == "/moved-nowhere") {
        r.status = 302;  // no Location: a redirect that cannot be followed
    } else {
        r.status = 404;
    }
    return r;
}

class Download : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(v);
        setenv("RIDOR_DRIVE_C", dir.path().toStdString().c_str(), 1);
        folder = dir.path().toStdString() + "/ridor";
        fs::create_directories(folder);
        // Seeds the old file that every failure case must leave untouched.
        std::ofstream(folder + "/slika.jpg", std::ios::binary) << "the old picture";
    }
    std::string old_file() const { return read_file(folder + "/slika.jpg"); }

    QTemporaryDir dir;
    std::string folder;
    const std::string target = "C:\\ridor\\slika.jpg";
    // Members initialise in declaration order, so server exists before port reads server.port().
    // The lambda reads port only when a request arrives, by which time port is set.
    LoopbackHttpServer server{[this](const std::string& path) { return answer(path, port); }};
    int port = server.port();
};

}  // namespace

TEST_F(Download, ReplacesTheFileOnSuccessAlsoAfterFiveRedirects) {
    for (const char* path : {"/pic", "/hop/5"}) {
        // Writes the old file again because the previous pass replaced it.
        std::ofstream(folder + "/slika.jpg", std::ios::binary) << "the old picture";
        const DownloadResult r = download_file(server.url(path), target);
        EXPECT_TRUE(r.ok) << path << ": " << r.error;
        EXPECT_EQ(old_file(), new_picture_bytes()) << path;
        EXPECT_EQ(names_in(folder), std::set<std::string>{"slika.jpg"}) << path;
    }
}

TEST_F(Download, EveryFailureKeepsTheOldFileAndLeavesNoTemporaryFile) {
    // A second server that refuses connections, giving the "connect" failure case.
    LoopbackHttpServer closed([](const std::string&) { return LoopbackHttpServer::Response{}; });
    closed.refuse();
    int calls = 0;
    // Returns true on calls 1 and 2 and false on call 3. The final check that calls is 3 shows
    // that no call follows the refusal.
    const DownloadProgress abandon_third = [&calls](long long) { return ++calls < 3; };
    DownloadLimits small_cap;
    small_cap.max_bytes = 1000;
    DownloadLimits short_time;
    short_time.total_timeout_ms = 300;

    struct Case {
        std::string what, url, target;
        DownloadLimits limits;
        DownloadProgress progress;
        std::string reason;  // part of the reported reason
    };
    const Case cases[] = {
        {"404", server.url("/missing"), target, {}, {}, "404"},
        {"refused connection", closed.url("/pic"), target, {}, {}, "connect"},
        {"over the cap, no length", server.url("/big-unannounced"), target, small_cap, {}, "larger than 1000"},
        {"over the cap, announced", server.url("/big-announced"), target, small_cap, {}, "larger than 1000"},
        {"stall past the timeout", server.url("/stall"), target, short_time, {}, "timed out"},
        {"six redirects", server.url("/hop/6"), target, {}, {}, "redirects"},
        {"redirect to file:", server.url("/to-file"), target, {}, {}, "not http or https"},
        {"redirect to ftp:", server.url("/to-ftp"), target, {}, {}, "not http or https"},
        {"redirect without a place", server.url("/moved-nowhere"), target, {}, {}, "302"},
        {"ftp address", "ftp://127.0.0.1:" + std::to_string(port) + "/pic", target, {}, {}, "http and https"},
        {"file address", "file:///etc/hostname", target, {}, {}, "http and https"},
        {"missing folder", server.url("/pic"), "C:\\nowhere\\slika.jpg", {}, {}, "cannot be written"},
        {"target is a folder", server.url("/pic"), "C:\\ridor", {}, {}, "folder"},
        {"abandoned by the callback", server.url("/stall"), target, {}, abandon_third, "abandoned"},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const DownloadResult r = download_file(c.url, c.target, c.limits, c.progress);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(r.ok) << c.what;
        // The error must begin with the requested URL and ": ", even when the failure came after a
        // redirect.
        EXPECT_EQ(r.error.rfind(c.url + ": ", 0), 0u) << c.what << ": " << r.error;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
        EXPECT_EQ(old_file(), "the old picture") << c.what;
        EXPECT_EQ(names_in(folder), std::set<std::string>{"slika.jpg"}) << c.what;
        // The 1400 ms bound is below the 1500 ms stall, so any case that waited the stall out
        // instead of timing out at 300 ms, or stopping when abandoned, fails here.
        EXPECT_LT(took, std::chrono::milliseconds(1400)) << c.what << " waited out the stall";
    }
    // The missing-folder case must not create the folder it could not write to.
    EXPECT_FALSE(fs::exists(dir.path().toStdString() + "/nowhere"));
    EXPECT_EQ(calls, 3);
}

TEST_F(Download, ProgressRunsWhileTheServerStalls) {
    std::vector<std::chrono::steady_clock::time_point> at;
    std::vector<long long> bytes;
    const DownloadResult r = download_file(server.url("/stall"), target, {}, [&](long long b) {
        at.push_back(std::chrono::steady_clock::now());
        bytes.push_back(b);
        return true;
    });
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(old_file(), std::string(200, 's'));
    // 1.5 s of stall: a call every 100 ms at least, with the bytes that had arrived.
    EXPECT_GE(at.size(), 12u);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), 10);
    // Byte counts given to progress never go down.
    EXPECT_TRUE(std::is_sorted(bytes.begin(), bytes.end()));
}

namespace {

QByteArray jpeg_of(const QImage& img) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // Encodes at quality 90 into the in-memory buffer.
    img.save(&buf, "JPEG", 90);
    return bytes;
}

// What a hostile or broken server sends where a picture should be.
class KeptPicture : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("RIDOR_DRIVE_C", dir.path().toStdString().c_str(), 1);
        folder = dir.path().toStdString() + "/ridor";
        fs::create_directories(folder);
        QImage earlier(40, 30, QImage::Format_RGB32);
        earlier.fill(qRgb(200, 30, 60));
        // The kept file is a real JPEG, so after a failure it can be compared byte for byte.
        kept_bytes = jpeg_of(earlier).toStdString();
        std::ofstream(folder + "/webmatrika.jpg", std::ios::binary) << kept_bytes;
    }
    std::string kept() const { return read_file(folder + "/webmatrika.jpg"); }

    QTemporaryDir dir;
    std::string folder, kept_bytes;
    const std::string target = "C:\\ridor\\webmatrika.jpg";
    // good is initialised before server, and the server lambda reads it on each request. Every
    // reply starts from these bytes, and "/good" or any unlisted path gets them unchanged.
    QByteArray good = jpeg_of(QImage(48, 24, QImage::Format_RGB32));
    LoopbackHttpServer server{[this](const std::string& path) {
        LoopbackHttpServer::Response r;
        r.body = good.toStdString();
        if (path == "/html") {
            r.body = "<html><body>Moved to our new site</body></html>";
            r.headers = {{"Content-Type", "text/html"}};
        } else if (path == "/cut") {
            r.body.resize(r.body.size() / 2);
        } else if (path == "/huge") {
            // Finds the JPEG baseline frame marker. The bytes after it, by the JPEG layout, hold
            // the segment length, the precision, and then the height and width that are
            // overwritten below.
            const size_t at = r.body.find("\xff\xc0");
            r.body[at + 5] = r.body[at + 7] = '\xea';  // 60000 x 60000
            r.body[at + 6] = r.body[at + 8] = '\x60';
        } else if (path == "/drip") {
            r.stall_after = 3;
            // The /drip reply is the only one the 400 ms limit must cut off with "timed out".
            r.drip_ms = 100;
        }
        return r;
    }};
};

}  // namespace

TEST_F(KeptPicture, OnlyAPictureTheLoaderAcceptsReplacesTheKeptFile) {
    DownloadLimits short_time;
    short_time.total_timeout_ms = 400;
    struct Case {
        const char* what;
        const char* path;
        DownloadLimits limits;
        const char* reason;  // "" for the success
    };
    const Case cases[] = {
        {"an HTML page with 200", "/html", {}, "not a BMP or JPEG picture"},
        {"a JPEG cut short", "/cut", {}, "cut short"},
        {"a JPEG declaring 60000 x 60000", "/huge", {}, "too many pixels (60000 x 60000"},
        {"a drip past the time limit", "/drip", short_time, "timed out"},
        {"a picture", "/good", {}, ""},
    };
    for (const Case& c : cases) {
        // The picture starts at 1 x 1, so a failed download that touched it would show a size
        // change. Success must load 48 x 24.
        QImage picture(1, 1, QImage::Format_RGB32);
        picture.fill(qRgb(1, 2, 3));
        const DownloadResult r = download_picture(server.url(c.path), target, picture, c.limits);
        EXPECT_EQ(names_in(folder), std::set<std::string>{"webmatrika.jpg"}) << c.what;
        // An empty reason marks the success case.
        if (*c.reason) {
            EXPECT_FALSE(r.ok) << c.what;
            EXPECT_EQ(r.error.rfind(server.url(c.path) + ": ", 0), 0u) << c.what << ": " << r.error;
            EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
            EXPECT_EQ(kept(), kept_bytes) << c.what;
            EXPECT_EQ(picture.size(), QSize(1, 1)) << c.what;
        } else {
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_EQ(kept(), good.toStdString());
            EXPECT_EQ(picture.size(), QSize(48, 24));
        }
    }
}

TEST_F(KeptPicture, AnExitDuringTheTransferLeavesNoSideFile) {
    // The death test runs this test afresh in a new process, with a temporary folder of its own: the folder the
    // exit must leave clean is handed over in the environment.
    setenv("KEPT_PICTURE_DRIVE", dir.path().toStdString().c_str(), 0);
    // In the child process the variable was already set by the parent (setenv with 0 does not
    // overwrite), so the child works in the parent's folder rather than its own new one.
    const std::string drive = std::getenv("KEPT_PICTURE_DRIVE");
    // The progress callback ends the program in the middle of the drip. _Exit(3) runs only if
    // download_picture returns, which would fail the expected exit code of 0.
    EXPECT_EXIT(
        {
            setenv("RIDOR_DRIVE_C", drive.c_str(), 1);
            QImage picture;
            download_picture(server.url("/drip"), target, picture, {}, [](long long) -> bool { end_program(0); });
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    // Cleared so that later death tests start without it.
    unsetenv("KEPT_PICTURE_DRIVE");
    // Checked in the parent after the child has exited: only the kept file remains, with its bytes
    // unchanged.
    EXPECT_EQ(names_in(folder), std::set<std::string>{"webmatrika.jpg"});
    EXPECT_EQ(kept(), kept_bytes);
}
