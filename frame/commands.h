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

// Each writes the canvas to picture_path(imeslike) first. Before the first picture
// (empty imeslike) they write nothing and say "no picture yet"; a failure is
// reported in a message box titled `title` naming the path or the reason. They
// return whether they did their work.
bool save_picture(const rt::Picture& canvas, const std::string& imeslike, const std::string& title);
// Prints the saved file, loaded back as the canvas's background picture, at the
// page's top-left corner, width by height twips.
bool print_picture(rt::Picture& canvas, const std::string& imeslike, double width_twips, double height_twips,
                   const std::string& title);
// Asks for the address and the message, then mails the saved file (To, a blank cc,
// subject "slika", the message as body, the file attached).
bool send_picture(const rt::Picture& canvas, const std::string& imeslike, const std::string& title);

}  // namespace frame
