#include "moodle_pictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtGlobal>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace atpl::bank {
namespace {

/// Keeps the image decoders' complaints off the terminal while it lives:
/// Qt's messages, and what libpng prints on the standard error itself
/// ("libpng error: ..."). The caller reports a damaged picture once.
class QuietDecoders {
public:
    QuietDecoders() : previous_(qInstallMessageHandler(ignore)) {
        std::fflush(stderr);
        savedError_ = ::dup(2);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (savedError_ >= 0 && null >= 0) {
            ::dup2(null, 2);
        }
        if (null >= 0) {
            ::close(null);
        }
    }
    ~QuietDecoders() {
        std::fflush(stderr);
        if (savedError_ >= 0) {
            ::dup2(savedError_, 2);
            ::close(savedError_);
        }
        qInstallMessageHandler(previous_);
    }
    QuietDecoders(const QuietDecoders&) = delete;
    QuietDecoders& operator=(const QuietDecoders&) = delete;

private:
    static void ignore(QtMsgType /*type*/, const QMessageLogContext& /*context*/,
                       const QString& /*text*/) {}
    QtMessageHandler previous_;
    int savedError_ = -1;
};

} // namespace

FigurePicture pictureAsJpeg(const QByteArray& bytes) {
    const QuietDecoders quiet;
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "png" && format != "gif" && format != "jpeg" && format != "jpg") {
        return {std::nullopt, "is not a PNG, GIF or JPEG picture", {}};
    }
    const QSize size = reader.size();
    if (size.isValid() &&
        static_cast<long long>(size.width()) * size.height() > kMostPicturePixels) {
        return {std::nullopt,
                "is too large (" + std::to_string(size.width()) + " x " +
                    std::to_string(size.height()) + " pixels; at most " +
                    std::to_string(kMostPicturePixels / 1'000'000) + " million are read)",
                {}};
    }
    // A JFIF JPEG is already in the stored form, as the banks' own figures
    // are: kept as it is, whatever its size.
    if ((format == "jpeg" || format == "jpg") && bytes.startsWith("\xFF\xD8\xFF\xE0")) {
        QImage probe;
        if (!reader.read(&probe) || probe.isNull()) {
            return {std::nullopt, "is a damaged picture", {}};
        }
        return {bytes.toStdString(), {}, {}};
    }
    // Qt refuses images above its default allocation limit; the pixel bound
    // above keeps this one within reach.
    const int previousLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(static_cast<int>(kMostPicturePixels * 4 / (1024LL * 1024)) +
                                     1);
    QImage image;
    const bool read = reader.read(&image);
    QImageReader::setAllocationLimit(previousLimit);
    if (!read || image.isNull()) {
        return {std::nullopt, "is a damaged picture", {}};
    }
    std::string scaled;
    if (image.width() > kWidestFigure || image.height() > kTallestFigure) {
        const QSize from = image.size();
        image = image.scaled(kWidestFigure, kTallestFigure, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
        scaled = "was scaled from " + std::to_string(from.width()) + " x " +
                 std::to_string(from.height()) + " to " + std::to_string(image.width()) + " x " +
                 std::to_string(image.height()) + " pixels to fit the figure window";
    }
    // Transparent parts show white, as on the page they came from.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(90);
    if (!writer.write(flat)) {
        return {std::nullopt, "could not be written as a JPEG picture", {}};
    }
    return {out.data().toStdString(), {}, std::move(scaled)};
}

} // namespace atpl::bank
