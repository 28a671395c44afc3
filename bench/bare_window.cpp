// The floor of the start-up measurement: a Qt Widgets program that shows one
// empty window, built like the program itself.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setObjectName(QStringLiteral("Bare"));
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(400, 300);
    window.show();
    return QApplication::exec();
}
