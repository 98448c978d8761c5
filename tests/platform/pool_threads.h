// The pool's size as a test forces it, for the pool's own tests. No Qt here: these
// tests also run under ThreadSanitizer.
#pragma once

#include <cstdlib>

#include "platform/parallel.h"

namespace pool_test {

// Small ranges go through the pool as large ones do on a real run.
[[maybe_unused]] static const int kSmallTasks = setenv("RIDOR_TASK_NS", "20000", 0);

// Restores the default size when a test forced one.
struct Threads {
    explicit Threads(int n) { rt::set_pool_threads(n); }
    ~Threads() { rt::set_pool_threads(0); }
};

}  // namespace pool_test
