// The run-time failures of reading data: a missing file, a field read past the
// end of a file, a text that is not a number, a value out of range, a list
// limit exceeded. Handlers catch them and show their one fixed message.
#pragma once

#include <stdexcept>
#include <string>

namespace atpl {

class DataError : public std::runtime_error {
public:
    explicit DataError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace atpl
