#include "content/ui/figure_window.h"

#include "common/ui/events.h"
#include "common/ui/layout.h"
#include "content/figures.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace atpl::ui {

Form4::Form4(Messages& messages) : QWidget(nullptr, Qt::Window), image1_(new QLabel(this)) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Figure"));
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setScaledContents(false);
    image1_->move(0, 0);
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
    image1_->setPixmap(QPixmap::fromImage(std::move(picture)));
    image1_->resize(size);
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    const int widthTwips = pixelsToTwips(size.width()) + 20;
    const int heightTwips = pixelsToTwips(size.height()) + 500;
    resize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
    return true;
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

void FigureDisplay::showFigure(std::int16_t listKind, int index) {
    const auto bytes =
        LoadFigure(context_.state.figures, context_.services.dataRoot, listKind, index);
    if (FigureName(context_.state.figures, listKind, index).empty()) {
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
