/*
 * Starts the Qt application, loads the spray window and runs its event loop.
 */
#include <QApplication>

#include "programs/spray/spray.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    spray::Form1 window;
    window.Form_Load();
    return app.exec();
}
