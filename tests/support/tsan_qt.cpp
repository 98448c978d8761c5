// Linked into a ThreadSanitizer test that runs Qt code: Qt's libraries are not
// instrumented, so the reports inside them (its painting and image conversions run
// on threads of its own, their event dispatcher glib's) are about Qt's unseen
// synchronisation, not about our code.
// The frees and copies Qt makes are not checked at all: matching each of their
// reports against a suppression costs the run more than the warp it checks.
extern "C" const char* __tsan_default_options() { return "halt_on_error=1 second_deadlock_stack=1"; }
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libQt6Core.so\n"
           "called_from_lib:libQt6Gui.so\n"
           "called_from_lib:libglib-2.0.so\n"
           "race:libQt6Core.so\n"
           "race:libQt6Gui.so\n";
}
