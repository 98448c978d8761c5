/*
 * Creates the gyrelle window, calls its Form_Load, then runs Qt's event loop until exit.
 */
#include <QApplication>

#include "programs/gyrelle/gyrelle.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gyrelle::Gyrelle window;
    window.Form_Load();
    return app.exec();
}
