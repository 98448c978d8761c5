/*
 * Starts Qt, builds the orbit window, runs Form_Load and enters the event loop.
 */
#include <QApplication>

#include "programs/festoval/festoval.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    festoval::Form1 window;
    window.Form_Load();
    return app.exec();
}
