#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/resource.h>

#include "platform/files.h"
#include "platform/outputs.h"
#include "platform/picture.h"
#include "platform/testing/output_doubles.h"

using namespace rt;
using rt::doubles::ScopedEnv;

namespace {

// A full disk in miniature: files of this process cannot grow past `bytes`, and a
// write past it fails with EFBIG rather than killing the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lower = old_;
        lower.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
    bool ok_ = false;
};

QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

uint32_t u32(const QByteArray& b, int at) {
    uint32_t v = 0;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

class SaveFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        drive_.emplace("RIDOR_DRIVE_C", dir_.path().toStdString());
    }
    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }
    void put(const QString& name, const QByteArray& data) {
        QFile f(dir_.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QTemporaryDir dir_;
    std::optional<ScopedEnv> drive_;
};

}  // namespace

TEST_F(SaveFile, UnusedPathNumbersTheNameUntilItIsFree) {
    for (const char* name : {"a.bmp", "a-2.bmp", "a-3.bmp", "b", "x.y.bmp", "IMG.bmp.bmp"}) put(name, "x");
    ASSERT_TRUE(QDir(dir_.path()).mkdir("d.bmp"));   // a folder takes a name too
    ASSERT_TRUE(QDir(dir_.path()).mkdir("dot.dir"));
    struct Case {
        const char* in;
        const char* want;
    };
    const Case cases[] = {
        {"C:\\free.bmp", "C:\\free.bmp"},
        {"C:\\a.bmp", "C:\\a-4.bmp"},
        {"c:\\A.BMP", "c:\\A-4.BMP"},  // the drive's names ignore case, the form given is kept
        {"C:/a.bmp", "C:/a-4.bmp"},
        {"C:\\b", "C:\\b-2"},
        {"C:\\x.y.bmp", "C:\\x.y-2.bmp"},
        {"C:\\IMG.bmp.bmp", "C:\\IMG.bmp-2.bmp"},
        {"C:\\d.bmp", "C:\\d-2.bmp"},
        {"C:\\dot.dir\\name", "C:\\dot.dir\\name"},
        {"C:\\", "C:\\"},  // a folder: nothing to number
    };
    for (const Case& c : cases) EXPECT_EQ(unused_path(c.in), c.want) << c.in;
}

TEST_F(SaveFile, BmpIsTwentyFourBitBottomUpWithPaddedRows) {
    QImage img(3, 2, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(1, 2, 3, 0));  // alpha is dropped
    img.setPixel(1, 0, qRgb(4, 5, 6));
    img.setPixel(2, 0, qRgb(7, 8, 9));
    img.setPixel(0, 1, qRgb(10, 11, 12));
    img.setPixel(1, 1, qRgb(13, 14, 15));
    img.setPixel(2, 1, qRgb(16, 17, 18));
    ASSERT_TRUE(save_bmp(img, "C:\\p.bmp").ok);
    const QByteArray b = bytes_of(dir_.path() + "/p.bmp");
    ASSERT_EQ(b.size(), 54 + 2 * 12);
    EXPECT_EQ(b.left(2), "BM");
    EXPECT_EQ((std::array<uint32_t, 6>{u32(b, 2), u32(b, 10), u32(b, 14), u32(b, 18), u32(b, 22), u32(b, 34)}),
              (std::array<uint32_t, 6>{78, 54, 40, 3, 2, 24}));
    EXPECT_EQ(u32(b, 28) & 0xffff, 24u);  // bits per pixel
    EXPECT_EQ((std::array<uint32_t, 3>{u32(b, 30), u32(b, 38), u32(b, 42)}), (std::array<uint32_t, 3>{0, 3780, 3780}));
    // the bottom row first, blue green red, each row padded to 12 bytes
    const char rows[] = {12, 11, 10, 15, 14, 13, 18, 17, 16, 0, 0, 0, 3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0};
    EXPECT_EQ(b.mid(54), QByteArray(rows, sizeof rows));
}

// A write that fails part-way (the file-size limit) or cannot start leaves neither
// the file nor a temporary one; an older file under that name stays as it was; the
// message names the path and the system's reason.
TEST_F(SaveFile, AFailedSaveOrPrintLeavesNoFileAndSaysWhy) {
    QImage img(400, 300, QImage::Format_RGB32);  // noise: no format shrinks it below the limit
    uint32_t seed = 12345;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) >> 8);
    const QByteArray old_bytes("the earlier picture");
    put("old.bmp", old_bytes);
    const std::string root = dir_.path().toStdString();
    struct Case {
        const char* what;
        bool print;
        std::string path;  // drive path to save, or the print file
        bool limited;
        const char* reason;
    };
    const Case cases[] = {
        {"new file", false, "C:\\new.bmp", true, "File too large"},
        {"over an old file", false, "C:\\old.bmp", true, "File too large"},
        {"print", true, root + "/page.pdf", true, "File too large"},
        {"print over an old file", true, root + "/old.bmp", true, "File too large"},
        {"missing folder", true, root + "/missing/page.pdf", false, "No such file"},
    };
    const QStringList before = files();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        {
            std::optional<FileSizeLimit> limit;
            if (c.limited) { ASSERT_TRUE(limit.emplace(1000).ok()); }
            if (c.print) {
                ScopedEnv env("RIDOR_PRINT_FILE", c.path);
                const OutputResult r = print_picture(img, 0, 0, 11250, 8437.5);
                EXPECT_FALSE(r.ok);
                error = r.error;
            } else {
                const FileResult r = save_bmp(img, c.path);
                EXPECT_FALSE(r.ok);
                error = r.error;
            }
        }
        const std::string mapped = c.print ? c.path : map_path(c.path);
        EXPECT_NE(error.find(mapped), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(files(), before);
        EXPECT_EQ(bytes_of(dir_.path() + "/old.bmp"), old_bytes);
    }
    // without the limit the same writes succeed
    EXPECT_TRUE(save_bmp(img, "C:\\new.bmp").ok);
    ScopedEnv env("RIDOR_PRINT_FILE", root + "/page.pdf");
    EXPECT_TRUE(print_picture(img, 0, 0, 11250, 8437.5).ok);
    EXPECT_GT(bytes_of(dir_.path() + "/page.pdf").size(), 1000);
}
