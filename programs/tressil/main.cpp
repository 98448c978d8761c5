/*
 * Makes the Qt application and a Form1 window, calls its Form_Load, then runs the event loop.
 */
#include <QApplication>

#include "programs/tressil/tressil.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tressil::Form1 window;
    window.Form_Load();
    // Returns the event loop's exit code once the loop ends.
    return app.exec();
}
