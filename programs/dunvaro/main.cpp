/*
 * Starts Qt, builds the landscape window, runs Form_Load and enters the event loop.
 */
#include <QApplication>

#include "programs/dunvaro/dunvaro.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    dunvaro::Form1 window;
    window.Form_Load();
    return app.exec();
}
