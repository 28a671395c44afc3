// The floor of the start-up measurement: a Qt Widgets program built like the
// program itself that shows one window with the same texts in the same fonts
// and the same kinds of controls as the selection window, and nothing else:
// no data read, no picture drawn, no logic.
// With --figure JPEG it is the floor of a whole session's memory: it also
// shows that figure at its natural size in a window of its own and, once the
// figure is painted, prints its peak and present resident memory in
// kilobytes and ends.
#include "peak_memory.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include <cstdio>

namespace {

// The selection window's fonts: Arial, or the fonts that stand in for it.
QFont arial(double points, bool bold = false) {
    QFont font(QStringLiteral("Arial"));
    font.setFamilies(
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Helvetica")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QLabel* line(QWidget* parent, const QString& text, const QFont& font, int top, int height) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(24, top, 326, height);
    return label;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Dialog);
    window.setObjectName(QStringLiteral("Bare"));
    window.setWindowTitle(QStringLiteral("Test Selection"));
    window.setFixedSize(374, 569);

    line(&window, QStringLiteral("ATPL Theory Practice"), arial(14, true), 236, 29);
    line(&window, QStringLiteral("Choose a primary area, then a test, and click OK."), arial(9),
         268, 25);
    QLabel* tree = line(&window, QString(), arial(7.5), 296, 25);
    const QString root = qEnvironmentVariable("VAD_ROOT");
    tree->setText(QFontMetrics(tree->font()).elidedText(root, Qt::ElideMiddle, tree->width() - 8));

    auto* areas = new QComboBox(&window);
    areas->setPlaceholderText(QStringLiteral("Select a Category"));
    areas->addItem(QStringLiteral("Largest"));
    areas->setCurrentIndex(-1);
    areas->setGeometry(56, 336, 265, areas->sizeHint().height());
    auto* tests = new QListWidget(&window);
    tests->setGeometry(56, 368, 265, 146);
    auto* end = new QPushButton(QStringLiteral("End"), &window);
    end->setGeometry(56, 528, 73, 25);
    auto* ok = new QPushButton(QStringLiteral("OK"), &window);
    ok->setDefault(true);
    ok->setGeometry(200, 528, 121, 25);

    window.show();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 3 || arguments[1] != QLatin1String("--figure")) {
        return QApplication::exec();
    }
    QImage decoded(arguments[2], "JPG");
    if (decoded.isNull()) {
        return 1;
    }
    QLabel figure;
    figure.setWindowTitle(QStringLiteral("Figure"));
    figure.setPixmap(QPixmap::fromImage(std::move(decoded)));
    figure.resize(figure.pixmap().size());
    figure.show();
    QApplication::processEvents();
    figure.repaint();
    std::printf("%ld %ld\n", peakResidentKb(), residentKb());
    return 0;
}
