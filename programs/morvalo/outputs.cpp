// The band, and the commands that write, print and mail the canvas.
#include "frame/commands.h"
#include "frame/signature.h"
#include "platform/files.h"
#include "platform/form.h"
#include "programs/morvalo/morvalo.h"

namespace morvalo {

namespace {
constexpr const char* kTitle = "morvalo";
}  // namespace

void Form1::sign_image_current_name() { frame::sign_image_current_name(canvas, vis, imeslike); }

void Form1::Command3_Click() { frame::save_picture(canvas, imeslike, saved, kTitle); }

void Form1::Command11_Click() { frame::print_picture(canvas, imeslike, saved, 11250, 8437.5, kTitle); }

void Form1::Command12_Click() { frame::send_picture(canvas, imeslike, saved, kTitle); }

void Form1::Command8_Click() {
    if (imeslike.empty()) {
        rt::message_box("no picture yet", kTitle);
        return;
    }
    // Fixed names, replaced on purpose at every "sav"; the folders are not made,
    // and a failed first write does not keep the second from being tried.
    const char* const targets[] = {"\\baza-slik\\skupina00\\slika00.jpg", "C:\\drevan-art\\slika00.jpg"};
    std::string failures;
    for (const char* target : targets) {
        const rt::FileResult r = rt::save_bmp(canvas, target);
        if (!r.ok) failures += (failures.empty() ? "" : "\n") + r.error;
    }
    if (!failures.empty()) rt::message_box("The picture was not saved: " + failures, kTitle);
}

}  // namespace morvalo
