// Pictures of exchange files as figures: PNG, GIF and JPEG in, JPEG out.
#pragma once

#include <QByteArray>

#include <optional>
#include <string>

namespace atpl::bank {

/// The largest picture read, in pixels; a larger one is refused as too large.
inline constexpr long long kMostPicturePixels = 100'000'000;
/// The largest figure written: what the figure window can show on a
/// full-HD screen. Larger pictures are scaled down to fit.
inline constexpr int kWidestFigure = 1900;
inline constexpr int kTallestFigure = 1000;

struct FigurePicture {
    std::optional<std::string> jpeg; // the figure, or nothing with the fault
    std::string fault;               // "is not a PNG, GIF or JPEG picture", "is too large ..."
    std::string scaled;              // how it was scaled down, when it was
};

/// The picture as a JFIF JPEG, the form figures are stored in: a JFIF JPEG
/// is kept byte for byte; PNG, GIF (its first frame) and other
/// JPEGs are decoded and written anew over white, scaled down to fit the
/// figure window. Nothing for anything else or a damaged picture. The
/// decoders' own complaints are not printed.
FigurePicture pictureAsJpeg(const QByteArray& bytes);

} // namespace atpl::bank
