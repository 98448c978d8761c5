/*
 * Sends a picture to a printer or into a PDF file, and a mail message to a sendmail-compatible
 * program. print_picture paints one page through paint_page, either straight onto the default
 * printer or, when RIDOR_PRINT_FILE is set, into an in-memory PDF that write_file then stores.
 * MailItem::send builds the text with mime_message, runs the command from sendmail_command, writes
 * the message to its standard input and waits for it to exit. The waits for start, writing and
 * exit go through wait_presenting so windows keep painting. Each failure returns an OutputResult
 * with ok false and an error naming the target.
 */
#include "platform/outputs.h"

#include <QBuffer>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMarginsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStringList>
#include <algorithm>

#include "platform/files.h"
#include "platform/form.h"
#include "platform/settings.h"

namespace rt {

// ---- printer --------------------------------------------------------------------

namespace {

// The image at (x, y), width by height twips from the page's top-left corner.
bool paint_page(QPagedPaintDevice& device, int resolution, const QImage& image, double x_twips, double y_twips,
                double width_twips, double height_twips) {
    // begin() fails when painting on the device cannot start; nothing is drawn then.
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // Twips to device pixels: at 1200 dpi k = 1200 / 1440, so 1440 twips (one inch) become 1200
    // pixels.
    const double k = resolution / kTwipsPerInch;
    painter.drawImage(QRectF(x_twips * k, y_twips * k, width_twips * k, height_twips * k), image);
    // The result of end() is returned, so a failure while finishing the page is reported too.
    return painter.end();
}

}  // namespace

OutputResult print_picture(const QImage& image, double x_twips, double y_twips, double width_twips,
                           double height_twips) {
    OutputResult r;
    // Refused before any printer or file is touched.
    if (image.isNull()) {
        r.error = "there is no picture to print";
        return r;
    }
    // An empty value selects the printer path below.
    const std::string file = setting("RIDOR_PRINT_FILE", "");
    // The printer's high resolution is used for both paths, so the PDF page is painted at the same
    // scale as a printed one.
    QPrinter printer(QPrinter::HighResolution);
    // Zero margins: a PDF page starts at the paper's corner; a real printer keeps
    // its own least margins, so the origin is the corner of what it can print.
    auto no_margins = [&printer] { printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter); };
    if (!file.empty()) {
        // The PDF writer does not report a short write: the page is made in memory,
        // on the printer's page, and written with checked writes.
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Margins are zeroed before the page layout is copied to the writer, so the PDF page has
        // none.
        no_margins();
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        {
            // The writer lives only in this block, so it is gone before pdf is handed to
            // write_file and nothing still refers to the buffer.
            QPdfWriter writer(&buffer);
            writer.setResolution(printer.resolution());
            // Same resolution and page layout as the printer: the PDF page has the printer's paper
            // size.
            writer.setPageLayout(printer.pageLayout());
            if (!paint_page(writer, writer.resolution(), image, x_twips, y_twips, width_twips, height_twips)) {
                r.error = file + ": the page could not be made; nothing was printed";
                return r;
            }
        }
        // A failed write keeps write_file's error and adds that nothing was printed.
        const FileResult written = write_file(file, pdf);
        if (!written.ok) {
            r.error = written.error + "; nothing was printed";
            return r;
        }
        r.ok = true;
        return r;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Null when the system has no default printer.
    if (info.isNull()) {
        r.error = "no printer is installed";
        return r;
    }
    printer.setPrinterName(info.printerName());
    // Margins are requested once the printer is chosen, so they are asked of that printer.
    no_margins();
    const std::string target = "printer " + info.printerName().toStdString();
    if (!paint_page(printer, printer.resolution(), image, x_twips, y_twips, width_twips, height_twips)) {
        r.error = target + ": printing failed";
        return r;
    }
    r.ok = true;
    return r;
}

// ---- mail -------------------------------------------------------------------------

namespace {

// CR or LF anywhere; in a header field either would end the line and start another header.
bool has_line_break(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// True for the empty string and for text of only spaces and tabs, e.g. " \t".
bool is_blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// Any byte of 0x80 or above, such as each byte of a UTF-8 multibyte character, makes the text
// non-ASCII.
bool is_ascii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// RFC 2047 encoded word for a header text that is not plain ASCII.
std::string header_text(const std::string& s) {
    // ASCII text goes out unchanged; otherwise the whole text becomes one base64 encoded word.
    if (is_ascii(s)) return s;
    return "=?UTF-8?B?" + QByteArray::fromStdString(s).toBase64().toStdString() + "?=";
}

// Splits the base64 text into lines of at most 76 characters, each ending in a newline: 100 bytes
// give 136 characters, a line of 76 and one of 60. Empty data gives an empty string.
std::string base64_lines(const QByteArray& data) {
    const QByteArray b = data.toBase64();
    std::string out;
    out.reserve(static_cast<size_t>(b.size()) + b.size() / 76 + 2);
    for (qsizetype at = 0; at < b.size(); at += 76) {
        out.append(b.constData() + at, static_cast<size_t>(std::min<qsizetype>(76, b.size() - at)));
        out += '\n';
    }
    return out;
}

// Wraps in double quotes with a backslash before each quote and backslash: a"b becomes "a\"b".
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Waits up to `ms` for `step` (which waits at most the slice it is given), painting
// the windows between slices so a slow mail program does not freeze them; user
// input stays queued meanwhile. Gives up early once the program is not running.
template <class Step>
bool wait_presenting(const QProcess& proc, int ms, Step step) {
    // Windows are repainted about every 25 ms while a wait lasts.
    constexpr int kSlice = 25;
    QElapsedTimer clock;
    clock.start();
    while (true) {
        // The step is tried before the state check, so a step that succeeds as the program exits
        // still counts.
        if (step(kSlice)) return true;
        // The total wait can pass ms by up to one slice plus the painting.
        if (proc.state() == QProcess::NotRunning || clock.elapsed() >= ms) return false;
        present();
    }
}

// "=_" never occurs in base64 text, so the boundary cannot appear in a part.
constexpr const char* kBoundary = "=_ridor_part_boundary";

}  // namespace

// A built message always starts with "To: ", so the empty string returned on failure cannot be
// mistaken for a message.
std::string MailItem::mime_message(std::string* error) const {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::string();
    };
    if (is_blank(To)) return fail("no e-mail address was given");
    if (has_line_break(To)) return fail("the address contains a line break");
    if (has_line_break(cc)) return fail("the copy address contains a line break");
    if (has_line_break(subject)) return fail("the subject contains a line break");

    struct Part {
        std::string name;
        QByteArray data;
    };
    std::vector<Part> parts;
    // Every attachment is read into memory now; the first one that cannot be opened fails the
    // whole message, and errors name the path map_path gives.
    for (const std::string& p : attachments.paths) {
        const std::string path = map_path(p);
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::ReadOnly)) return fail(path + ": the attachment cannot be read");
        // Only the file name, not its directory, names the part.
        Part part{QFileInfo(f).fileName().toStdString(), f.readAll()};
        // The name goes into two header lines, so a line break in it is refused like one in a
        // header field.
        if (has_line_break(part.name)) return fail(path + ": the attachment's name contains a line break");
        parts.push_back(std::move(part));
    }

    std::string m;
    m += "To: " + To + "\n";
    if (!is_blank(cc)) m += "Cc: " + cc + "\n";
    // Only the subject is encoded; To and Cc go in as given.
    m += "Subject: " + header_text(subject) + "\n";
    m += "MIME-Version: 1.0\n";
    m += std::string("Content-Type: multipart/mixed; boundary=\"") + kBoundary + "\"\n";
    // The blank line ends the headers; the message has no preamble before the first boundary.
    m += "\n";
    m += std::string("--") + kBoundary + "\n";
    m += "Content-Type: text/plain; charset=UTF-8\n";
    m += "Content-Transfer-Encoding: base64\n\n";
    // The body is always the first part; an empty body gives a part with no content lines.
    m += base64_lines(QByteArray::fromStdString(body));
    for (const Part& part : parts) {
        m += std::string("--") + kBoundary + "\n";
        m += "Content-Type: application/octet-stream; name=" + quoted(part.name) + "\n";
        m += "Content-Transfer-Encoding: base64\n";
        m += "Content-Disposition: attachment; filename=" + quoted(part.name) + "\n\n";
        m += base64_lines(part.data);
    }
    // The closing boundary ends in "--", after the last attachment.
    m += std::string("--") + kBoundary + "--\n";
    return m;
}

std::vector<std::string> sendmail_command() {
    const std::string line = setting("RIDOR_SENDMAIL", "/usr/sbin/sendmail -t -oi");
    std::vector<std::string> words;
    size_t at = 0;
    // Runs of spaces and tabs separate words and there is no quoting: "/usr/sbin/sendmail -t -oi"
    // gives three words. A value with no words gives an empty list, which send() reports.
    while (at < line.size()) {
        const size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string::npos) break;
        const size_t end = line.find_first_of(" \t", start);
        words.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // Without a further blank the word just taken was the last.
        at = end == std::string::npos ? line.size() : end;
    }
    return words;
}

OutputResult MailItem::send() const {
    OutputResult r;
    std::string why;
    const std::string message = mime_message(&why);
    // Empty only on failure, since every built message begins with "To: ".
    if (message.empty()) {
        r.error = why + "; nothing was sent";
        return r;
    }
    const std::vector<std::string> cmd = sendmail_command();
    if (cmd.empty()) {
        r.error = "no mail program is set; nothing was sent";
        return r;
    }
    QStringList args;
    // The first word is the program and the rest are its arguments, passed to it directly.
    for (size_t k = 1; k < cmd.size(); ++k) args << QString::fromStdString(cmd[k]);
    QProcess proc;
    // Standard output goes to this program's own; standard error stays captured for the failure
    // message below.
    proc.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    proc.start(QString::fromStdString(cmd[0]), args);
    // Up to 10 s for the program to start.
    if (!wait_presenting(proc, 10000, [&](int ms) { return proc.waitForStarted(ms); })) {
        r.error = cmd[0] + ": the mail program cannot be started (" + proc.errorString().toStdString() +
                  "); nothing was sent";
        return r;
    }
    // The whole message is queued at once; the loop after it drains the queue.
    proc.write(message.data(), static_cast<qint64>(message.size()));
    // 30 s without progress ends the writing; the program then sees a short message
    while (proc.bytesToWrite() > 0 &&
           wait_presenting(proc, 30000, [&](int ms) { return proc.waitForBytesWritten(ms); })) {
    }
    // Closing standard input marks the end of the message for the program, which it needs before
    // it can finish.
    proc.closeWriteChannel();
    // A false wait with the program already stopped is not a hang; only a program still running
    // after 60 s is killed.
    if (!wait_presenting(proc, 60000, [&](int ms) { return proc.waitForFinished(ms); }) &&
        proc.state() != QProcess::NotRunning) {
        proc.kill();
        // A short wait after the kill so the process is collected before returning.
        proc.waitForFinished(5000);
        r.error = cmd[0] + ": the mail program did not finish; the message may not have been sent";
        return r;
    }
    // A crash or a non-zero exit both count as failure; the program's trimmed standard error, if
    // any, is added to the message.
    if (proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) {
        const std::string detail = proc.readAllStandardError().trimmed().toStdString();
        r.error = cmd[0] + ": the mail program failed (exit status " + std::to_string(proc.exitCode()) + ")" +
                  (detail.empty() ? "" : ": " + detail) + "; the message was not sent";
        return r;
    }
    r.ok = true;
    return r;
}

}  // namespace rt
