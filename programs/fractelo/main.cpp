/*
 * Starts the Qt application, loads the fractelo form, then runs the event loop.
 */
#include <QApplication>

#include "programs/fractelo/fractelo.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    fractelo::Form1 window;
    window.Form_Load();
    return app.exec();
}
