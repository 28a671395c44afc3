#include "content/ui/figure_window.h"

#include "common/ui/events.h"
#include "common/ui/layout.h"
#include "content/figures.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace atpl::ui {

Form4::Form4(Messages& messages) : QWidget(nullptr, Qt::Window), picture_(new QLabel(this)) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Figure"));
    picture_->setObjectName(QStringLiteral("Image1"));
    picture_->setScaledContents(false);
    picture_->move(0, 0);
    installKeyboardLock(this, messages);
}

bool Form4::loadPicture(const std::string& jpegBytes) {
    QImage picture;
    if (!picture.loadFromData(reinterpret_cast<const uchar*>(jpegBytes.data()),
                              static_cast<int>(jpegBytes.size()), "JPG")) {
        return false;
    }
    const QSize size = picture.size();
    // Handing the decoded picture over saves a copy of a large figure.
    picture_->setPixmap(QPixmap::fromImage(std::move(picture)));
    picture_->resize(size);
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    const int widthTwips = pixelsToTwips(size.width()) + 20;
    const int heightTwips = pixelsToTwips(size.height()) + 500;
    outerSize_ = QSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
    fitToFrame();
    return true;
}

// The 20 and 500 twips are room for the frame and the title bar around the
// picture: the designed size is the outer one. Where the window manager draws
// a frame, that frame takes the room and the inside is the picture, neither cut
// off nor with an empty band under it (a real title bar is seldom exactly 500
// twips). Without a frame (offscreen) the inside takes the designed size. The
// frame is known only once the window manager has framed the window, so the
// size is fitted again when the frame appears (and no more, so that a window
// the candidate resized keeps its size when moved).
void Form4::fitToFrame() {
    if (!outerSize_.isValid()) {
        return;
    }
    const QSize frame = frameGeometry().size() - geometry().size();
    const bool framed = frame.width() > 0 || frame.height() > 0;
    waitingForFrame_ = !framed;
    const QSize inside = framed ? picture_->size() : outerSize_;
    if (size() != inside) {
        resize(inside);
    }
}

bool Form4::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::WindowStateChange:
        if (waitingForFrame_) {
            fitToFrame();
        }
        break;
    default:
        break;
    }
    return handled;
}

FigureDisplay::~FigureDisplay() {
    delete form4_;
}

Form4* FigureDisplay::ensureWindow() {
    if (form4_ == nullptr) {
        form4_ = new Form4(context_.services.messages);
    }
    return form4_;
}

void FigureDisplay::showFigure(FigureList list, int index) {
    const auto bytes = LoadFigure(context_.state.figures, context_.services.dataRoot, list, index);
    if (FigureName(context_.state.figures, list, index).empty()) {
        return; // an empty entry of the list shows nothing
    }
    Form4* window = ensureWindow();
    if (!bytes || !window->loadPicture(*bytes)) {
        context_.services.messages.show(kFigureCannotBeShown);
        return;
    }
    window->show();
    window->raise();
}

void FigureDisplay::bringToFront() {
    Form4* window = ensureWindow();
    if (window->isVisible()) {
        window->raise();
    }
}

} // namespace atpl::ui
