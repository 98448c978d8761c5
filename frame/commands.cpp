/*
 * Implements the frame's exit, save, print and send commands. Saving writes the canvas as a BMP
 * under the picture's name, and print and send each save first and then work from the file on
 * disk. The window's SavedFile links successive commands: after one successful save, later saves
 * of the same picture rewrite that file. The overloads without a SavedFile make a fresh one per
 * call.
 */
#include "frame/commands.h"

#include <QImage>

#include "platform/files.h"
#include "platform/form.h"
#include "platform/outputs.h"
#include "platform/picture.h"

namespace frame {

void exit_program() { rt::end_program(0); }

std::string picture_path(const std::string& imeslike) { return "C:\\ridor\\" + imeslike; }

std::string SavedFile::target(const std::string& wanted) const {
    return path.empty() ? rt::unused_path(wanted) : path;
}

// An empty name or a failed write leaves saved untouched. The next attempt therefore picks its
// target the same way again.
bool save_picture(const rt::Picture& canvas, const std::string& imeslike, SavedFile& saved, const std::string& title) {
    if (imeslike.empty()) {
        rt::message_box("no picture yet", title);
        return false;
    }
    const std::string target = saved.target(picture_path(imeslike));
    const rt::FileResult r = rt::save_bmp(canvas, target);
    if (!r.ok) {
        rt::message_box("The picture was not saved: " + r.error, title);
        return false;
    }
    // The path is recorded only after the write succeeded.
    saved.path = target;
    return true;
}

bool print_picture(rt::Picture& canvas, const std::string& imeslike, SavedFile& saved, double width_twips,
                   double height_twips, const std::string& title) {
    if (!save_picture(canvas, imeslike, saved, title)) return false;
    const std::string file = saved.path;
    // The file just written is loaded back and made the canvas background, so what prints is the
    // saved image; this is why the canvas is not const here.
    QImage loaded;
    const rt::FileResult read = rt::load_picture(file, loaded);
    if (!read.ok) {
        rt::message_box("The picture was not printed: " + read.error, title);
        return false;
    }
    canvas.set_picture(loaded);
    // Both the load failure above and this print failure are reported under title, with the
    // reason.
    const rt::OutputResult r = rt::print_picture(canvas.background(), 0, 0, width_twips, height_twips);
    if (!r.ok) rt::message_box("The picture was not printed: " + r.error, title);
    return r.ok;
}

bool send_picture(const rt::Picture& canvas, const std::string& imeslike, SavedFile& saved, const std::string& title) {
    if (!save_picture(canvas, imeslike, saved, title)) return false;
    const std::string file = saved.path;  // the boxes below let other handlers run
    rt::MailItem item;
    // The address is used as typed; the message comes from a second box.
    item.To = rt::input_box(" ", "VNESI E-MAIL NASLOV", "", 4500, 5000);
    const std::string message = rt::input_box(" ", "SPOROČILO NASLOVNIKU", "", 4500, 5000);
    item.cc = " ";
    item.subject = "slika";
    item.body = message;
    item.attachments.Add(file);
    // Only the send result decides the return value; the save has already succeeded at this point.
    const rt::OutputResult r = item.send();
    if (!r.ok) rt::message_box("The picture was not sent: " + r.error, title);
    return r.ok;
}

// Each call starts with an empty SavedFile, so every save, print or send through these forms
// writes a new file under an unused name.
bool save_picture(const rt::Picture& canvas, const std::string& imeslike, const std::string& title) {
    SavedFile saved;
    return save_picture(canvas, imeslike, saved, title);
}

bool print_picture(rt::Picture& canvas, const std::string& imeslike, double width_twips, double height_twips,
                   const std::string& title) {
    SavedFile saved;
    return print_picture(canvas, imeslike, saved, width_twips, height_twips, title);
}

bool send_picture(const rt::Picture& canvas, const std::string& imeslike, const std::string& title) {
    SavedFile saved;
    return send_picture(canvas, imeslike, saved, title);
}

}  // namespace frame
