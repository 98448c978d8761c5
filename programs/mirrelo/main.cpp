/*
 * Creates the mirrelo window, calls its Form_Load, then runs Qt's event loop until exit.
 */
#include <QApplication>

#include "programs/mirrelo/mirrelo.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    mirrelo::Mirrelo window;
    window.Form_Load();
    return app.exec();
}
