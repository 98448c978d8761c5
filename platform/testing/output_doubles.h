// Test doubles for the printer and the mail program: a PDF that print_picture
// writes into, and a sendmail stand-in that stores every message it is given.
#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rt::doubles {

// Sets an environment variable for its lifetime and restores the old value.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

struct MailMessage {
    struct Part {
        std::map<std::string, std::string> headers;  // names in lower case
        QByteArray data;                             // decoded
    };
    std::map<std::string, std::string> headers;  // names in lower case
    std::vector<Part> parts;                     // of a multipart message, in order
    // The first text/plain part, decoded.
    std::string text() const;
    // Parts with a Content-Disposition of attachment (copies).
    std::vector<Part> attachments() const;
};

// Parses what the MailItem builds: headers, a multipart/mixed body, base64 parts.
MailMessage parse_mail(const std::string& raw);
// The value of a parameter (name="...") in a header value.
std::string header_parameter(const std::string& value, const std::string& name);

// A script set as RIDOR_SENDMAIL for its lifetime: it stores each message from its
// standard input and its arguments, then exits with exit_code.
class CapturedMail {
public:
    explicit CapturedMail(int exit_code = 0, const std::string& extra_args = "-t -oi");
    int count() const;
    std::string raw(int k) const;
    std::vector<std::string> args(int k) const;
    MailMessage message(int k) const { return parse_mail(raw(k)); }

private:
    QTemporaryDir dir_;
    std::optional<ScopedEnv> env_;
};

// RIDOR_PRINT_FILE pointed at a PDF in a temporary folder for its lifetime.
class PrintedPdf {
public:
    PrintedPdf();
    std::string path() const;
    bool exists() const;
    // Where the first image of the first page landed, in points (1/72 inch),
    // measured from the page's top-left corner.
    struct Placement {
        double left = 0, top = 0, width = 0, height = 0;
        double page_width = 0, page_height = 0;
        int image_width = 0, image_height = 0;  // pixels
    };
    std::optional<Placement> placement() const;

private:
    QTemporaryDir dir_;
    std::optional<ScopedEnv> env_;
};

}  // namespace rt::doubles
