// Linked into a ThreadSanitizer test that runs Qt code: Qt's libraries are not
// instrumented, so the reports inside them (its image conversions run on threads
// of its own) are about Qt's unseen synchronisation, not about our code.
extern "C" const char* __tsan_default_options() { return "halt_on_error=1 second_deadlock_stack=1"; }
extern "C" const char* __tsan_default_suppressions() {
    return "race:libQt6Core.so\n"
           "race:libQt6Gui.so\n";
}
