#include "moodle_pictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace atpl::bank {

std::optional<std::string> pictureAsJpeg(const QByteArray& bytes) {
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "png" && format != "gif" && format != "jpeg" && format != "jpg") {
        return std::nullopt;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        return std::nullopt;
    }
    if ((format == "jpeg" || format == "jpg") && bytes.startsWith("\xFF\xD8\xFF\xE0")) {
        return bytes.toStdString();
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
        return std::nullopt;
    }
    return out.data().toStdString();
}

} // namespace atpl::bank
