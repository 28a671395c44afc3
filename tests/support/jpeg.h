// A JPEG of our own making, for figure tests.
#pragma once

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <string>

namespace atpl::test {

inline std::string makeJpeg(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace atpl::test
