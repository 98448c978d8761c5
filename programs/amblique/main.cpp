/*
 * Creates the Qt application and one Form1, calls its Form_Load, then runs the event loop until
 * the application quits.
 */
#include <QApplication>

#include "programs/amblique/amblique.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    amblique::Form1 window;
    window.Form_Load();
    return app.exec();
}
