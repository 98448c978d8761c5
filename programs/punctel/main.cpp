/*
 * Builds the punctel window, runs its Form_Load, then enters Qt's event loop.
 */
#include <QApplication>

#include "programs/punctel/punctel.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    punctel::Punctel window;
    window.Form_Load();
    return app.exec();
}
