/*
 * Creates the gyronde form, calls its Form_Load, then runs Qt's event loop until exit.
 */
#include <QApplication>

#include "programs/gyronde/gyronde.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gyronde::Form1 window;
    window.Form_Load();
    return app.exec();
}
