/*
 * Creates the application and window, runs its load handler, then the event loop.
 */
#include <QApplication>

#include "programs/veltoria-one/veltoria_one.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    veltoria_one::Form1 window;
    window.Form_Load();
    return app.exec();
}
