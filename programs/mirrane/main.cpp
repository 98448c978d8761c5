/*
 * Creates the mirrane window, calls its Form_Load, then runs Qt's event loop until exit.
 */
#include <QApplication>

#include "programs/mirrane/mirrane.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    mirrane::Mirrane window;
    window.Form_Load();
    return app.exec();
}
