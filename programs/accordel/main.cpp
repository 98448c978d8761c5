/*
 * Starts the Qt application, loads the accordel window and runs its event loop.
 */
#include <QApplication>

#include "programs/accordel/accordel.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    accordel::Accordel window;
    window.Form_Load();
    return app.exec();
}
