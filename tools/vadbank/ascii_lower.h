// Lower-casing of file and folder names as the tools compare them: byte by
// byte, in the C locale, so that Windows-1252 bytes above 127 stay as they are.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

namespace atpl::bank {

inline std::string asciiLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace atpl::bank
