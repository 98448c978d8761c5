/*
 * Starts the Qt application, loads the glyphora form, then runs the event loop.
 */
#include <QApplication>

#include "programs/glyphora/glyphora.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    glyphora::Form1 window;
    window.Form_Load();
    return app.exec();
}
