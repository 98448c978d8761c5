/*
 * Test doubles for the program's outward effects. ScopedEnv sets an environment variable and
 * restores it. CapturedMail points RIDOR_SENDMAIL at a generated shell script that files each
 * message and its arguments in a temporary folder. PrintedPdf points RIDOR_PRINT_FILE at a file in
 * its own folder. A small MIME reader splits a captured message into headers and parts and decodes
 * base64 bodies, and a small PDF reader follows the transformation of the first drawn image to
 * report where on the page it landed.
 */
#include "platform/testing/output_doubles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace rt::doubles {

// ---- environment ----------------------------------------------------------------

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is remembered so the destructor can put it back; a variable that was unset is
    // unset again, not left empty.
    if (const char* v = std::getenv(name)) old_ = v;
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (old_) setenv(name_.c_str(), old_->c_str(), 1);
    else unsetenv(name_.c_str());
}

// ---- mail ----------------------------------------------------------------------------

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> lines_of(const std::string& raw) {
    std::vector<std::string> out;
    std::string line;
    std::istringstream in(raw);
    while (std::getline(in, line)) {
        // Trimming CR makes headers and boundary lines compare the same whether the message used
        // CRLF or LF line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// Reads header lines from `at` up to the blank line (which it skips).
std::map<std::string, std::string> read_headers(const std::vector<std::string>& lines, size_t& at) {
    std::map<std::string, std::string> h;
    std::string last;
    for (; at < lines.size(); ++at) {
        const std::string& l = lines[at];
        if (l.empty()) {
            ++at;
            break;
        }
        // A line that starts with a space or tab continues the previous header and is appended as
        // it is, with its leading whitespace; any other line without a colon is skipped.
        if ((l[0] == ' ' || l[0] == '\t') && !last.empty()) {
            h[last] += l;
            continue;
        }
        const size_t colon = l.find(':');
        if (colon == std::string::npos) continue;
        // Names are lowercased so that lookups use "content-type" whatever case the message used;
        // a repeated header keeps only its last value.
        last = lower(l.substr(0, colon));
        size_t v = colon + 1;
        while (v < l.size() && l[v] == ' ') ++v;
        h[last] = l.substr(v);
    }
    return h;
}

QByteArray decode(const std::map<std::string, std::string>& headers, const std::string& content) {
    auto it = headers.find("content-transfer-encoding");
    // Only base64 is decoded; any other transfer encoding, quoted-printable included, comes back
    // as the raw bytes.
    if (it != headers.end() && lower(it->second) == "base64")
        return QByteArray::fromBase64(QByteArray::fromStdString(content));
    return QByteArray::fromStdString(content);
}

// Only s is lowercased, so the prefix must be given in lower case.
bool starts_with(const std::string& s, const std::string& p) { return lower(s).rfind(p, 0) == 0; }

}  // namespace

std::string header_parameter(const std::string& value, const std::string& name) {
    const std::string lv = lower(value), key = lower(name) + "=";
    size_t at = 0;
    // A match counts only at the start of the value or after a space or ';', so asking for
    // "boundary" skips "xboundary=".
    while ((at = lv.find(key, at)) != std::string::npos) {
        if (at == 0 || lv[at - 1] == ' ' || lv[at - 1] == ';') break;
        at += key.size();
    }
    if (at == std::string::npos) return "";
    size_t k = at + key.size();
    std::string out;
    // The name matches in any case, but the value keeps its case. A quoted value runs to the next
    // quote, and a backslash keeps the character after it: boundary="a\"b" gives a"b. An unquoted
    // value stops at ';' or a space.
    if (k < value.size() && value[k] == '"') {
        for (++k; k < value.size() && value[k] != '"'; ++k) {
            if (value[k] == '\\' && k + 1 < value.size()) ++k;
            out += value[k];
        }
        return out;
    }
    while (k < value.size() && value[k] != ';' && value[k] != ' ') out += value[k++];
    return out;
}

MailMessage parse_mail(const std::string& raw) {
    MailMessage m;
    const std::vector<std::string> lines = lines_of(raw);
    size_t at = 0;
    m.headers = read_headers(lines, at);
    // With no boundary parameter the message is single-part: the whole body, each line ending in
    // \n, becomes the only part, with the message headers as its headers.
    const std::string boundary = header_parameter(m.headers["content-type"], "boundary");
    if (boundary.empty()) {
        std::string content;
        for (; at < lines.size(); ++at) content += lines[at] + "\n";
        m.parts.push_back({m.headers, decode(m.headers, content)});
        return m;
    }
    const std::string open = "--" + boundary, close = open + "--";
    while (at < lines.size() && lines[at] != open) ++at;
    // Parts are read while each one ends on an opening boundary line. The closing "--boundary--"
    // line stops the loop and anything after it is ignored. Each part keeps the newline of its
    // last line before the boundary.
    while (at < lines.size() && lines[at] == open) {
        ++at;
        MailMessage::Part part;
        part.headers = read_headers(lines, at);
        std::string content;
        for (; at < lines.size() && lines[at] != open && lines[at] != close; ++at) content += lines[at] + "\n";
        part.data = decode(part.headers, content);
        m.parts.push_back(std::move(part));
    }
    return m;
}

std::string MailMessage::text() const {
    for (const Part& p : parts) {
        auto it = p.headers.find("content-type");
        // A part with no Content-Type counts as plain text, as MIME defaults it. The first such
        // part wins, and "" means there is none.
        if (it == p.headers.end() || starts_with(it->second, "text/plain")) return p.data.toStdString();
    }
    return "";
}

std::vector<MailMessage::Part> MailMessage::attachments() const {
    std::vector<Part> out;
    for (const Part& p : parts) {
        auto it = p.headers.find("content-disposition");
        if (it != p.headers.end() && starts_with(it->second, "attachment")) out.push_back(p);
    }
    return out;
}

CapturedMail::CapturedMail(int exit_code, const std::string& extra_args) {
    const QString script = dir_.filePath("sendmail.sh");
    QFile f(script);
    f.open(QIODevice::WriteOnly);
    // The script takes the capture folder as $1, picks the first unused msgN, writes each
    // remaining argument on its own line to msgN.args and its standard input to msgN.eml, then
    // exits with the chosen code, so that a failing mailer can be played.
    f.write(QByteArray("#!/bin/sh\n"
                       "dir=\"$1\"; shift\n"
                       "n=0\n"
                       "while [ -e \"$dir/msg$n.eml\" ]; do n=$((n+1)); done\n"
                       "printf '%s\\n' \"$@\" > \"$dir/msg$n.args\"\n"
                       "cat > \"$dir/msg$n.eml\"\n"
                       "exit ") +
            QByteArray::number(exit_code) + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The variable holds a command line: the script, then the folder (which becomes $1), then
    // extra_args, which come first among the arguments the script records.
    env_.emplace("RIDOR_SENDMAIL", script.toStdString() + " " + dir_.path().toStdString() + " " + extra_args);
}

int CapturedMail::count() const {
    // Counts the message files only, so N messages give N whatever .args files exist.
    return static_cast<int>(QDir(dir_.path()).entryList({"msg*.eml"}, QDir::Files).size());
}

std::string CapturedMail::raw(int k) const {
    QFile f(dir_.filePath(QString("msg%1.eml").arg(k)));
    if (!f.open(QIODevice::ReadOnly)) return "";
    return f.readAll().toStdString();
}

std::vector<std::string> CapturedMail::args(int k) const {
    QFile f(dir_.filePath(QString("msg%1.args").arg(k)));
    std::vector<std::string> out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    // Empty lines are dropped, so an argument that was an empty string does not show up.
    for (const QByteArray& l : f.readAll().split('\n'))
        if (!l.isEmpty()) out.push_back(l.toStdString());
    return out;
}

// ---- printer ----------------------------------------------------------------------------

PrintedPdf::PrintedPdf() { env_.emplace("RIDOR_PRINT_FILE", path()); }

std::string PrintedPdf::path() const { return dir_.filePath("printed.pdf").toStdString(); }

bool PrintedPdf::exists() const { return QFile::exists(QString::fromStdString(path())); }

namespace {

using Matrix = std::array<double, 6>;  // a b c d e f

// Composes matrices for row vectors: times(m, c) applies m first and then c, which is how "cm"
// puts its matrix in front of the current one.
Matrix times(const Matrix& m, const Matrix& c) {
    return {m[0] * c[0] + m[1] * c[2], m[0] * c[1] + m[1] * c[3], m[2] * c[0] + m[3] * c[2],
            m[2] * c[1] + m[3] * c[3], m[4] * c[0] + m[5] * c[2] + c[4], m[4] * c[1] + m[5] * c[3] + c[5]};
}

// The streams of the file, decompressed where they are Flate-encoded.
std::vector<QByteArray> streams(const QByteArray& pdf) {
    std::vector<QByteArray> out;
    qsizetype at = 0;
    while ((at = pdf.indexOf("stream\n", at)) >= 0) {
        // The keyword "endstream" also ends in "stream\n"; the three letters before it tell the
        // two apart.
        if (at >= 3 && pdf.mid(at - 3, 3) == "end") {
            at += 7;
            continue;
        }
        // Whether the stream is compressed is judged from the nearest "<<" before the keyword,
        // which is the start of the stream's dictionary when that dictionary holds no nested one.
        const qsizetype dict = pdf.lastIndexOf("<<", at);
        const bool flate = dict >= 0 && pdf.mid(dict, at - dict).contains("/FlateDecode");
        const qsizetype start = at + 7;
        const qsizetype end = pdf.indexOf("endstream", start);
        if (end < 0) break;
        QByteArray data = pdf.mid(start, end - start);
        if (flate) {
            // qUncompress expects a four-byte big-endian length in front of the zlib data, and the
            // bytes 0,1,0,0 declare 65536.
            QByteArray sized(4, '\0');
            sized[1] = 1;  // a size hint; qUncompress grows past it
            data = qUncompress(sized + data);
        }
        out.push_back(data);
        // Skips the nine characters of "endstream" so that the search goes on after this stream.
        at = end + 9;
    }
    return out;
}

}  // namespace

std::optional<PrintedPdf::Placement> PrintedPdf::placement() const {
    QFile f(QString::fromStdString(path()));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray pdf = f.readAll();
    if (!pdf.startsWith("%PDF")) return std::nullopt;
    Placement p;
    const QString text = QString::fromLatin1(pdf);
    const auto media = QRegularExpression(R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])")
                           .match(text);
    if (!media.hasMatch()) return std::nullopt;
    // The page size is the first MediaBox's upper corner minus its lower one: [0 0 595 842] gives
    // 595 by 842 points.
    p.page_width = media.captured(3).toDouble() - media.captured(1).toDouble();
    p.page_height = media.captured(4).toDouble() - media.captured(2).toDouble();
    // Width and Height are looked for inside one image dictionary, with the lookahead not allowed
    // to cross ">>"; Width must come before Height.
    const auto image =
        QRegularExpression(R"(/Subtype\s*/Image(?:(?!>>).)*?/Width\s+(\d+)(?:(?!>>).)*?/Height\s+(\d+))",
                           QRegularExpression::DotMatchesEverythingOption)
            .match(text);
    if (image.hasMatch()) {
        p.image_width = image.captured(1).toInt();
        p.image_height = image.captured(2).toInt();
    }
    for (const QByteArray& s : streams(pdf)) {
        // Only streams that draw an object with the Do operator are walked.
        if (!s.contains(" Do")) continue;
        Matrix ctm{1, 0, 0, 1, 0, 0};
        std::vector<Matrix> saved;
        std::vector<double> operands;
        // simplified() folds all whitespace, so the stream splits into tokens on single spaces;
        // numbers pile up as operands for the next operator.
        for (const QByteArray& tok : s.simplified().split(' ')) {
            bool number = false;
            const double v = tok.toDouble(&number);
            if (number) {
                operands.push_back(v);
                continue;
            }
            if (tok == "q") {
                saved.push_back(ctm);
            } else if (tok == "Q") {
                if (!saved.empty()) {
                    ctm = saved.back();
                    saved.pop_back();
                }
            } else if (tok == "cm" && operands.size() >= 6) {
                const size_t n = operands.size();
                const Matrix m{operands[n - 6], operands[n - 5], operands[n - 4],
                               operands[n - 3], operands[n - 2], operands[n - 1]};
                ctm = times(m, ctm);
            } else if (tok == "Do") {
                double xs[4], ys[4];
                const double ux[4] = {0, 1, 0, 1}, uy[4] = {0, 0, 1, 1};
                for (int k = 0; k < 4; ++k) {
                    xs[k] = ctm[0] * ux[k] + ctm[2] * uy[k] + ctm[4];
                    ys[k] = ctm[1] * ux[k] + ctm[3] * uy[k] + ctm[5];
                }
                const double x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
                const double y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
                p.left = x0;
                p.width = x1 - x0;
                p.top = p.page_height - y1;
                p.height = y1 - y0;
                return p;
            }
            // Operands are cleared after every operator, but names such as the one in front of Do
            // are passed over without clearing them.
            if (!tok.startsWith('/')) operands.clear();
        }
    }
    // Only the first Do is reported; with no Do at all the result is nullopt, even when the page
    // and image sizes were read.
    return std::nullopt;
}

}  // namespace rt::doubles
