// A JPEG of our own making, for figure tests.
#pragma once

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <string>
#include <string_view>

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

/// The JPEG with its scan pointed at Huffman tables it does not define: the
/// header reads as a sound picture of its size, decoding fails.
inline std::string withUndefinedScanTables(std::string jpeg) {
    const std::size_t scan = jpeg.find(std::string_view("\xFF\xDA", 2));
    if (scan == std::string::npos || scan + 6 >= jpeg.size()) {
        return jpeg;
    }
    // After the marker: length (2 bytes), component count, then per component
    // its id and its DC/AC table numbers.
    jpeg[scan + 6] = '\x33';
    return jpeg;
}

} // namespace atpl::test
