// Pictures of exchange files as figures: PNG, GIF and JPEG in, JPEG out.
#pragma once

#include <QByteArray>

#include <optional>
#include <string>

namespace atpl::bank {

/// The picture as a JFIF JPEG, the form figures are stored in: a JFIF JPEG
/// is kept byte for byte, PNG, GIF (its first frame) and other JPEGs are
/// decoded and written anew over white. Nothing for anything else.
std::optional<std::string> pictureAsJpeg(const QByteArray& bytes);

} // namespace atpl::bank
