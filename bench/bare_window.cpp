// The start-up the game's is measured against: a Qt Widgets program that shows one bare
// frameless window named "Bare window" and waits to be ended. With --text the window
// shows one line of text, named "Bare window with text": the floor of a first frame that
// needs fonts.

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char* argv[])
{
    const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setWindowTitle(text ? "Bare window with text" : "Bare window");
    window.resize(text ? 200 : 64, 64);
    if (text)
        new QLabel("Orvanta Game 2023", &window);
    window.show();
    return QApplication::exec();
}
