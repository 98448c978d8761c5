/*
 * Creates the consavi form, loads it, then runs Qt's event loop.
 */
#include <QApplication>

#include "programs/consavi/consavi.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    consavi::Form1 window;
    window.Form_Load();
    return app.exec();
}
