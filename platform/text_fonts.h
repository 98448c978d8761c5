// Font faces: the suite's face names map to the fonts the machine has.
#pragma once

#include <QFont>
#include <string>

namespace rt {

// "" -> DejaVu Sans, "arial" -> Liberation Sans, "times new roman" -> Liberation Serif
// (case-insensitive); any other name is passed on. Size in points at 96 dpi.
QFont make_font(const std::string& name, double points, bool bold = false);

}  // namespace rt
