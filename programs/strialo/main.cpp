/*
 * Starts the Qt application, loads the strialo window and runs its event loop.
 */
#include <QApplication>

#include "programs/strialo/strialo.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    strialo::Strialo window;
    window.Form_Load();
    return app.exec();
}
