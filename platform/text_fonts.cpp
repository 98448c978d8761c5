/*
 * Builds a QFont from a face name and point size, mapping an empty name and two common names to
 * installed families, with no antialiasing.
 */
#include "platform/text_fonts.h"

#include <QString>

namespace rt {

QFont make_font(const std::string& name, double points, bool bold) {
    const QString n = QString::fromStdString(name).trimmed().toLower();
    QString family = "DejaVu Sans";
    if (n == "arial") family = "Liberation Sans";
    else if (n == "times new roman") family = "Liberation Serif";
    else if (!n.isEmpty()) family = QString::fromStdString(name);
    QFont f(family);
    // Points to pixels at 96 dpi, rounded, at least 1: 12 points gives 16.5, so 16 pixels.
    f.setPixelSize(std::max(1, static_cast<int>(points * 96.0 / 72.0 + 0.5)));
    f.setBold(bold);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

}  // namespace rt
