// Printer and mail: the outputs that leave the program.
#pragma once

#include <QImage>
#include <string>
#include <vector>

namespace rt {

struct OutputResult {
    bool ok = false;
    std::string error;  // the target and the reason, ready for a message box
};

constexpr double kTwipsPerInch = 1440.0;

// Prints one page with the image at (x, y) from the page's top-left corner, width by
// height, all in twips. Goes to the system's default printer, or into the PDF file
// named by RIDOR_PRINT_FILE when that is set.
OutputResult print_picture(const QImage& image, double x_twips, double y_twips, double width_twips,
                           double height_twips);

// A mail message as the mail client's item had it: fill the members, add the
// attachments, send. Sending builds a MIME message and pipes it to a
// sendmail-compatible program: RIDOR_SENDMAIL (program and arguments split on
// blanks, run without a shell), default "/usr/sbin/sendmail -t -oi".
class MailItem {
public:
    struct Attachments {
        // A drive path (C:\...) or a plain path; read when the item is sent.
        void Add(const std::string& path) { paths.push_back(path); }
        std::vector<std::string> paths;
    };

    std::string To;
    std::string cc;  // a blank cc is left out
    std::string subject;
    std::string body;
    Attachments attachments;

    // Refuses an empty address and CR or LF in a header field; a missing program,
    // an unreadable attachment or a non-zero exit is a failure.
    OutputResult send() const;
    // The message that send() pipes, or "" with *error set.
    std::string mime_message(std::string* error) const;
};

// The sendmail command line, program first.
std::vector<std::string> sendmail_command();

}  // namespace rt
