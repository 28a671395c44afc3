// The field rule of the line-oriented data files: fields are separated by a
// comma or a line end; blanks and tabs before a field are dropped; a field that
// begins with a double quote runs to the next double quote and loses its
// quotes; an unquoted field loses the blanks at its end.
#pragma once

#include <string>
#include <string_view>

namespace atpl {

class DataRoot;

class FieldReader {
public:
    explicit FieldReader(std::string bytes);

    /// True when nothing but blanks, line ends or an end-of-file mark (Ctrl-Z)
    /// remains, so a last line with or without its line break reads the same.
    /// A comma always opens one more field: "a," holds "a" and an empty field.
    [[nodiscard]] bool atEnd() const;

    /// The next field; reading past the end is a DataError.
    std::string readField();

private:
    void skipBlanks();
    void skipDelimiter();

    std::string bytes_;
    std::size_t pos_ = 0;
    bool afterComma_ = false;
};

/// Opens a data file for field reading; a missing or unreadable file is a DataError.
FieldReader openFieldFile(const DataRoot& root, std::string_view path);

} // namespace atpl
