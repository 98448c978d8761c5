/*
 * Starts the Qt application, loads the tilmora window and runs its event loop.
 */
#include <QApplication>

#include "programs/tilmora/tilmora.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tilmora::Tilmora window;
    window.Form_Load();
    return app.exec();
}
