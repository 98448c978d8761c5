// festine: the greeting-card window in English, without mail, ball band or most
// of the star marks.
#pragma once

#include "programs/festrel/festrel.h"

namespace festine {

const festrel::Edition& english_edition();

}  // namespace festine
