// The reference for the whole-process benchmarks: a bare Qt Widgets program that shows one
// maximised window and quits after its first paint.
//   bare_window          an empty window (the reference of the table)
//   bare_window --text   the same window with one line of text, which loads Qt's font database
//                        as every window with text does; shows how much of a difference is that
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

#include "bench/FirstPaint.h"

int main(int argc, char** argv) {
    tw::bench::UseOffscreenUnlessSet();
    const bool withText = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QWidget window;
    window.setWindowTitle("Bare window");
    if (withText) (new QLabel("Bare window", &window))->move(10, 10);
    const tw::bench::QuitAfterFirstPaint quit(&window);
    window.showMaximized();
    const int rc = QApplication::exec();
    return quit.painted() ? rc : 1;
}
