/*
 * Creates the boxtera window, runs Form_Load, then Qt's event loop.
 */
#include <QApplication>

#include "programs/boxtera/boxtera.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    boxtera::Boxtera window;
    window.Form_Load();
    return app.exec();
}
