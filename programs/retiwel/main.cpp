/*
 * Builds the retiwel form, runs Form_Load to show it, then enters Qt's event loop.
 */
#include <QApplication>

#include "programs/retiwel/retiwel.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    retiwel::Form1 window;
    window.Form_Load();
    return app.exec();
}
