#include "content/ui/figure_window.h"

#include "common/ui/events.h"
#include "common/ui/layout.h"
#include "content/figures.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QEvent>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

#include <cstdlib> // defines __GLIBC__ with the GNU C library

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace atpl::ui {

Form4::Form4(Messages& messages) : QWidget(nullptr, Qt::Window), picture_(new QLabel(this)) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Figure"));
    picture_->setObjectName(QStringLiteral("Image1"));
    picture_->setScaledContents(false);
    picture_->move(0, 0);
    installKeyboardLock(this, messages);
}

namespace {

// A reader of the JPEG in bytes, which must outlive it.
struct JpegReader {
    explicit JpegReader(const std::string& bytes)
        : data(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))),
          buffer(&data) {
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setFormat("jpeg");
        reader.setDecideFormatFromContent(false);
    }

    // Whether the header names a picture; only the header is read.
    [[nodiscard]] bool decodable() const {
        if (!reader.canRead()) {
            return false;
        }
        const QSize size = reader.size();
        return size.isValid() && !size.isEmpty();
    }

    QByteArray data;
    QBuffer buffer;
    QImageReader reader;
};

} // namespace

bool Form4::loadPicture(const std::string& jpegBytes) {
    QImage picture;
    {
        JpegReader next(jpegBytes);
        if (!next.decodable()) {
            return false;
        }
        // A large figure is not held twice: the shown picture goes before the
        // next is decoded.
        picture_->clear();
        if (!next.reader.read(&picture)) {
            return false;
        }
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

bool Form4::hasPicture() const {
    return !picture_->pixmap().isNull();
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

// A closed window shows nothing until the next figure is loaded into it, so
// its picture goes, and with it the memory the C library would keep.
void Form4::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted()) {
        picture_->clear();
#ifdef __GLIBC__
        ::malloc_trim(0);
#endif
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
    std::string name = FigureName(context_.state.figures, list, index);
    if (name.empty()) {
        return; // an empty entry of the list shows nothing
    }
    Form4* window = ensureWindow();
    if (!bytes || !window->loadPicture(*bytes)) {
        // A figure broken past its header cost the picture shown before: it
        // comes back from its file.
        if (window->isVisible() && !window->hasPicture() && !shownName_.empty()) {
            const auto shown = ReadFigure(context_.services.dataRoot, shownName_);
            if (!shown || !window->loadPicture(*shown)) {
                shownName_.clear();
            }
        }
        context_.services.messages.show(kFigureCannotBeShown);
        return;
    }
    shownName_ = std::move(name);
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
