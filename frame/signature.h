// Picture names and the signature band at the bottom of a finished picture.
// Other programs call these with their own canvas, height and name field.
#pragma once

#include <string>

namespace rt {
class Picture;
}

namespace frame {

// prefix + "YYYYMMDDhhmmss" + ".bmp", from one reading of the clock.
std::string image_name(const std::string& prefix = "IMG-");
// Sets imeslike to a new image name.
void make_image_name(std::string& imeslike);

// "generative art by orvik drevan", three blanks, the author's web address.
std::string signature_text();

// Prints text with its top-left corner at (x, y), at font size `size` in the
// canvas's face, or, where the text would run past the bar that ends at column
// bar_right, at the largest smaller size at which it does not. The canvas's font
// size is `size` afterwards. Every signing band prints through this.
void print_on_bar(rt::Picture& canvas, const std::string& text, double x, double y, double size, double bar_right);

// Two white bars over rows vis2 - 40 .. vis2 - 15 (x 10..420 and 575..790), the
// signature on the left one, then a new image name in imeslike, printed on the
// right one; both at font size 12 (smaller where a text is wider than its bar) in
// the canvas's text colour and face.
void sign_image(rt::Picture& canvas, double vis2, std::string& imeslike);
// The same band at rows height - 40 .. height - 15 with the current name; makes
// no new name.
void sign_image_current_name(rt::Picture& canvas, double height, const std::string& imeslike);

}  // namespace frame
