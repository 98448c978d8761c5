/*
 * These tests cover the path and picture file helpers. map_path turns drive-letter paths into
 * folders taken from the RIDOR_DRIVE_<letter> variables, and falls back to HOME/drive-<letter>
 * when a variable is unset. make_folder, save_bmp and load_picture report failure through a
 * FileResult whose error text names the path. Each test points drive C at its own temporary folder
 * so that files land there.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>

#include "platform/files.h"
#include "platform/picture.h"

using namespace rt;

TEST(Files, DrivePathsMapToFolders) {
    setenv("RIDOR_DRIVE_C", "/data/c", 1);
    // The trailing slash is there to show that the mapped path still has a single slash after it.
    setenv("RIDOR_DRIVE_D", "/data/d/", 1);
    const std::string cwd = std::filesystem::current_path().string();
    struct Case {
        const char* in;
        std::string want;
    };
    // A path with no drive but a leading backslash goes to drive C. "C:ROT1.bmp" has a drive but
    // no root, so it resolves against the current folder. A plain name is left as it is.
    const Case cases[] = {
        {"C:\\ridor\\IMG-1.bmp", "/data/c/ridor/IMG-1.bmp"},
        {"c:\\ridor\\x.bmp", "/data/c/ridor/x.bmp"},
        {"C:/ridor/x.bmp", "/data/c/ridor/x.bmp"},
        {"d:\\pics\\a.jpg", "/data/d/pics/a.jpg"},
        {"\\baza-slik\\a.jpg", "/data/c/baza-slik/a.jpg"},
        {"C:ROT1.bmp", cwd + "/ROT1.bmp"},
        {"plain.bmp", "plain.bmp"},
    };
    for (const Case& c : cases) EXPECT_EQ(map_path(c.in), c.want) << c.in;
    unsetenv("RIDOR_DRIVE_D");
    // With RIDOR_DRIVE_D gone, D falls back to a drive-d folder under HOME.
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(map_path("D:\\x"), "/home/u/drive-d/x");
}

TEST(Files, FoldersAndFailuresAreReported) {
    QTemporaryDir dir;
    setenv("RIDOR_DRIVE_C", dir.path().toStdString().c_str(), 1);
    EXPECT_TRUE(make_folder("C:\\ridor"));
    EXPECT_TRUE(make_folder("C:\\ridor"));  // exists: no error
    Picture p(40, 40);
    // the folder itself (an empty picture name) cannot be written as a file
    FileResult r = save_bmp(p, "C:\\ridor\\");
    EXPECT_FALSE(r.ok);
    // The error has to name the path it failed on, here the folder.
    EXPECT_NE(r.error.find("ridor"), std::string::npos);
    r = save_bmp(p, "C:\\missing\\x.bmp");
    EXPECT_FALSE(r.ok);
    QImage img;
    r = load_picture("C:\\ridor\\none.jpg", img);
    EXPECT_FALSE(r.ok);
    // Text stored under a .jpg name shows that the name alone does not make a file load.
    QFile text(dir.path() + "/ridor/notes.jpg");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    r = load_picture("C:\\ridor\\notes.jpg", img);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("notes.jpg"), std::string::npos);
}

TEST(Files, LoadsJpegAndBmpByContentWithSizeCaps) {
    QTemporaryDir dir;
    setenv("RIDOR_DRIVE_C", dir.path().toStdString().c_str(), 1);
    QImage src(64, 32, QImage::Format_RGB32);
    src.fill(qRgb(200, 40, 10));
    ASSERT_TRUE(src.save(dir.path() + "/pic.bmp", "JPEG"));  // JPEG data behind a .bmp name
    QImage img;
    FileResult r = load_picture("C:\\pic.bmp", img);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(img.size(), QSize(64, 32));
    // The tolerance of 8 allows for JPEG's lossy colour.
    EXPECT_NEAR(qRed(img.pixel(10, 10)), 200, 8);
    // a BMP header claiming a picture beyond the side cap is refused before decoding
    QImage big(20, 20, QImage::Format_RGB32);
    big.fill(0);
    ASSERT_TRUE(save_bmp(big, "C:\\big.bmp").ok);
    QFile f(dir.path() + "/big.bmp");
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray b = f.readAll();
    const int32_t huge = 20000;
    // Offset 18 is the width field of the BMP info header. memcpy writes it in host byte order,
    // which matches the little-endian BMP field on little-endian hosts.
    memcpy(b.data() + 18, &huge, 4);
    f.seek(0);
    f.write(b);
    f.close();
    r = load_picture("C:\\big.bmp", img);
    EXPECT_FALSE(r.ok);
}
