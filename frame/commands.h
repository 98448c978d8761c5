// The frame's exit, save, print and send commands, for any window with a canvas
// and an image name.
#pragma once

#include <string>

namespace rt {
class Picture;
}

namespace frame {

// Ends the program at once, from any depth; nothing is saved or asked.
[[noreturn]] void exit_program();

// "C:\ridor\" + imeslike.
std::string picture_path(const std::string& imeslike);

// Where the window saved its current picture. Names have one-second resolution and
// a save may come while the next picture is drawn under the old name, so a save
// never replaces another picture's file: saving the same picture again rewrites its
// file, any other save goes to the first unused name. A program calls forget()
// when it starts a new picture.
struct SavedFile {
    std::string path;  // drive path, "" before the first save of this picture
    void forget() { path.clear(); }
    // path if set, else rt::unused_path(wanted).
    std::string target(const std::string& wanted) const;
};

// Each writes the canvas to saved.target(picture_path(imeslike)) first and
// remembers it in saved. Before the first picture (empty imeslike) they write
// nothing and say "no picture yet"; a failure is reported in a message box titled
// `title` naming the path and the reason. They return whether they did their work.
bool save_picture(const rt::Picture& canvas, const std::string& imeslike, SavedFile& saved, const std::string& title);
// Prints the saved file, loaded back as the canvas's background picture, at the
// page's top-left corner, width by height twips.
bool print_picture(rt::Picture& canvas, const std::string& imeslike, SavedFile& saved, double width_twips,
                   double height_twips, const std::string& title);
// Asks for the address and the message, then mails the saved file (To, a blank cc,
// subject "slika", the message as body, the file attached).
bool send_picture(const rt::Picture& canvas, const std::string& imeslike, SavedFile& saved, const std::string& title);

// Callers without a SavedFile of their own: every save goes to an unused name.
[[deprecated("pass the window's SavedFile")]] bool save_picture(const rt::Picture& canvas, const std::string& imeslike,
                                                               const std::string& title);
[[deprecated("pass the window's SavedFile")]] bool print_picture(rt::Picture& canvas, const std::string& imeslike,
                                                                double width_twips, double height_twips,
                                                                const std::string& title);
[[deprecated("pass the window's SavedFile")]] bool send_picture(const rt::Picture& canvas, const std::string& imeslike,
                                                               const std::string& title);

}  // namespace frame
