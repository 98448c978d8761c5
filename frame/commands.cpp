#include "frame/commands.h"

#include <QImage>

#include "platform/files.h"
#include "platform/form.h"
#include "platform/outputs.h"
#include "platform/picture.h"

namespace frame {

void exit_program() { rt::end_program(0); }

std::string picture_path(const std::string& imeslike) { return "C:\\ridor\\" + imeslike; }

bool save_picture(const rt::Picture& canvas, const std::string& imeslike, const std::string& title) {
    if (imeslike.empty()) {
        rt::message_box("no picture yet", title);
        return false;
    }
    const rt::FileResult r = rt::save_bmp(canvas, picture_path(imeslike));
    if (!r.ok) rt::message_box("The picture was not saved: " + r.error, title);
    return r.ok;
}

bool print_picture(rt::Picture& canvas, const std::string& imeslike, double width_twips, double height_twips,
                   const std::string& title) {
    if (!save_picture(canvas, imeslike, title)) return false;
    QImage saved;
    const rt::FileResult loaded = rt::load_picture(picture_path(imeslike), saved);
    if (!loaded.ok) {
        rt::message_box("The picture was not printed: " + loaded.error, title);
        return false;
    }
    canvas.set_picture(saved);
    const rt::OutputResult r = rt::print_picture(canvas.background(), 0, 0, width_twips, height_twips);
    if (!r.ok) rt::message_box("The picture was not printed: " + r.error, title);
    return r.ok;
}

bool send_picture(const rt::Picture& canvas, const std::string& imeslike, const std::string& title) {
    if (!save_picture(canvas, imeslike, title)) return false;
    rt::MailItem item;
    item.To = rt::input_box(" ", "VNESI E-MAIL NASLOV", "", 4500, 5000);
    const std::string message = rt::input_box(" ", "SPOROČILO NASLOVNIKU", "", 4500, 5000);
    item.cc = " ";
    item.subject = "slika";
    item.body = message;
    item.attachments.Add("c:\\ridor\\" + imeslike);
    const rt::OutputResult r = item.send();
    if (!r.ok) rt::message_box("The picture was not sent: " + r.error, title);
    return r.ok;
}

}  // namespace frame
