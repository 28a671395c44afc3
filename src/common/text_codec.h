// The data files hold Windows-1252 text; Qt shows Unicode. The mapping is one
// to one over all 256 byte values, so a text decoded for display and encoded
// again gives back the bytes it came from.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace atpl {

QString fromWindows1252(std::string_view bytes);
std::string toWindows1252(const QString& text);

/// Texts shown in windows: stored bytes decoded, with CR LF and lone CR turned into LF.
QString displayText(std::string_view bytes);

} // namespace atpl
