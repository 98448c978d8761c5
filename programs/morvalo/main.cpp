/*
 * Starts Qt, builds and loads the morvalo window, then runs its event loop.
 */
#include <QApplication>

#include "programs/morvalo/morvalo.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    morvalo::Form1 window;
    window.Form_Load();
    return app.exec();
}
