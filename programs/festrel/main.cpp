/*
 * Builds the festrel window, runs its start-up, then Qt's event loop.
 */
#include <QApplication>

#include "programs/festrel/festrel.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    festrel::Form1 window;
    window.Form_Load();
    return app.exec();
}
