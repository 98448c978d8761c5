#include "platform/work_ahead.h"

#include <string>

namespace rt {

void draws_differ(const char* where) {
    // The positions after it were worked out from states that assumed other draws:
    // the picture is no longer the in-order one, and nothing can put it right.
    throw std::logic_error(std::string(where) + " found the generator elsewhere than its draws were taken from");
}

}  // namespace rt
