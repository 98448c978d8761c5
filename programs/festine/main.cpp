/*
 * Starts Qt, builds the card window with the English edition, runs Form_Load and enters the event
 * loop.
 */
#include <QApplication>

#include "programs/festine/festine.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    festrel::Form1 window(festine::english_edition());
    window.Form_Load();
    return app.exec();
}
