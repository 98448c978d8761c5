/*
 * Builds the window, runs its load step, then runs Qt's event loop.
 */
#include <QApplication>

#include "programs/veltoria/veltoria.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    veltoria::Form1 window;
    window.Form_Load();
    return app.exec();
}
