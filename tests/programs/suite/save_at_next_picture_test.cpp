// A save clicked at the first yield of the next picture never rewrites the earlier picture's file: in every
// program whose picture yields, it writes a file of its own and leaves the earlier one byte for byte.
#include <gtest/gtest.h>

#include <QByteArray>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "frame_test_support.h"
#include "platform/testing/doubles.h"
#include "programs/accordel/accordel.h"
#include "programs/consavi/consavi.h"
#include "programs/dunvaro/dunvaro.h"
#include "programs/festine/festine.h"
#include "programs/festrel/festrel.h"
#include "programs/fractelo/fractelo.h"
#include "programs/gyrelle/gyrelle.h"
#include "programs/mirrane/mirrane.h"
#include "programs/mirrelo/mirrelo.h"
#include "programs/morvalo/morvalo.h"
#include "programs/punctel/punctel.h"
#include "programs/strialo/strialo.h"
#include "programs/tilmora/tilmora.h"
#include "programs/tressil/tressil.h"

namespace fs = std::filesystem;

namespace {

// A program: open its window, start a picture, save.
struct Program {
    const char* name;
    // open builds the window and fills in the start and save closures plus an owning pointer; the
    // closures share that pointer, so the window outlives the call.
    std::function<void(std::function<void()>& start, std::function<void()>& save, std::shared_ptr<void>& window)>
        open;
};

// When Make is left as nullptr_t the window is default-constructed; otherwise make() builds it, as
// the festine entry does with its edition argument.
template <class W, class Make = std::nullptr_t>
Program program(const char* name, void (W::*start)(), void (W::*save)(), Make make = nullptr) {
    return {name, [=](std::function<void()>& s, std::function<void()>& v, std::shared_ptr<void>& window) {
                std::shared_ptr<W> w;
                if constexpr (std::is_same_v<Make, std::nullptr_t>) w = std::make_shared<W>();
                else w = make();
                // Form_Load runs before the closures are handed out, so start and save always act
                // on a loaded form.
                w->Form_Load();
                // The member-function pointers are called on the shared window; the lambdas hold
                // the shared_ptr by value.
                s = [w, start] { ((*w).*start)(); };
                v = [w, save] { ((*w).*save)(); };
                // The shared_ptr<W> converts to shared_ptr<void> and keeps W's deleter, so the
                // window is destroyed as its own type.
                window = w;
            }};
}

// Reads every regular file below folder, recursively, into a map keyed by path; files named
// webmatrika.jpg are left out of the comparison.
std::map<std::string, QByteArray> files_under(const std::string& folder) {
    std::map<std::string, QByteArray> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && e.path().filename() != "webmatrika.jpg")
            files[e.path().string()] = frame_test::file_bytes(e.path().string());
    return files;
}

class SaveAtNextPicture : public frame_test::FrameTest, public ::testing::WithParamInterface<Program> {
protected:
    rt::doubles::ScriptedDialogs dialogs;  // name and text boxes answer "" (cancelled)
    // festrel's start-up download goes nowhere: a port on 127.0.0.1 that nothing listens on
    rt::doubles::ScopedEnv web{"RIDOR_WEB_ADDRESS", "http://127.0.0.1:9"};
};

}  // namespace

TEST_P(SaveAtNextPicture, WritesANewFileAndLeavesTheEarlierOne) {
    std::function<void()> start, save;
    std::shared_ptr<void> window;
    GetParam().open(start, save, window);
    // The first picture is drawn and saved in full before the snapshot, so the earlier file exists
    // to compare against.
    start();
    save();
    const auto earlier = files_under(drive_c());
    ASSERT_FALSE(earlier.empty());
    // Moving the test clock on two seconds lets a save during the next picture choose a different
    // name.
    frame_test::test_time().second += 2;  // the next picture a little later
    {
        // The hook runs save at the first yield inside start; leaving the block removes the hook
        // before the second snapshot.
        rt::doubles::RunAtYield save_now(1, save);
        start();
        // A program whose picture never yields fails here, since the save never ran.
        ASSERT_TRUE(save_now.ran());
    }
    const auto now = files_under(drive_c());
    // Each earlier file must still exist with exactly the same bytes.
    for (const auto& [path, bytes] : earlier) {
        ASSERT_TRUE(now.count(path)) << path;
        EXPECT_TRUE(now.at(path) == bytes) << path << " was rewritten";
    }
    // Exactly one new file: the save during the next picture wrote one of its own.
    EXPECT_EQ(now.size(), earlier.size() + 1) << "the save during the next picture wrote a file of its own";
    // Any message shown fails the test; gtest streams the failure text only when the check fails,
    // so front() is read only on a non-empty list.
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
}

// Not here: boxtera draws without a yield, and amblique's first yield of "new" repaints
// its strip while the earlier picture still shows (a save there rewrites that picture
// with itself); its pattern forgets the saved file as it starts.
INSTANTIATE_TEST_SUITE_P(
    Programs, SaveAtNextPicture,
    ::testing::Values(program<accordel::Accordel>("accordel", &accordel::Accordel::Command2_Click,
                                                  &accordel::Accordel::Command4_Click),
                      program<gyrelle::Gyrelle>("gyrelle", &gyrelle::Gyrelle::Command2_Click,
                                                &gyrelle::Gyrelle::Command4_Click),
                      program<mirrane::Mirrane>("mirrane", &mirrane::Mirrane::Command2_Click,
                                                &mirrane::Mirrane::Command4_Click),
                      program<mirrelo::Mirrelo>("mirrelo", &mirrelo::Mirrelo::Command2_Click,
                                                &mirrelo::Mirrelo::Command4_Click),
                      program<punctel::Punctel>("punctel", &punctel::Punctel::Command2_Click,
                                                &punctel::Punctel::Command4_Click),
                      program<strialo::Strialo>("strialo", &strialo::Strialo::Command2_Click,
                                                &strialo::Strialo::Command4_Click),
                      program<tilmora::Tilmora>("tilmora", &tilmora::Tilmora::Command2_Click,
                                                &tilmora::Tilmora::Command4_Click),
                      program<consavi::Form1>("consavi", &consavi::Form1::Command5_Click,
                                              &consavi::Form1::Command4_Click),
                      program<dunvaro::Form1>("dunvaro", &dunvaro::Form1::Command1_Click,
                                              &dunvaro::Form1::Command9_Click),
                      program<festrel::Form1>("festrel", &festrel::Form1::Command2_Click,
                                              &festrel::Form1::Command4_Click),
                      program<festrel::Form1>("festine", &festrel::Form1::Command2_Click,
                                              &festrel::Form1::Command4_Click,
                                              [] { return std::make_shared<festrel::Form1>(festine::english_edition()); }),
                      program<fractelo::Form1>("fractelo", &fractelo::Form1::Command1_Click,
                                               &fractelo::Form1::Command4_Click),
                      program<morvalo::Form1>("morvalo", &morvalo::Form1::Command6_Click,
                                              &morvalo::Form1::Command3_Click),
                      program<tressil::Form1>("tressil", &tressil::Form1::Command5_Click,
                                              &tressil::Form1::Command39_Click)),
    [](const ::testing::TestParamInfo<Program>& p) { return std::string(p.param.name); });
