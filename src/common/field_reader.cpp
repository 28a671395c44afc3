/*
 * Splits a data file's bytes into fields one readField call at a time. pos_ is the cursor, and
 * afterComma_ records that the last delimiter was a comma, which atEnd needs to see a trailing
 * empty field. Each readField drops leading blanks, takes a quoted or an unquoted field, then
 * consumes one delimiter.
 */
#include "common/field_reader.h"

#include "common/data_root.h"
#include "common/errors.h"

namespace atpl {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}
constexpr char kEndOfFileMark = '\x1a';

} // namespace

FieldReader::FieldReader(std::string bytes) : bytes_(std::move(bytes)) {
    // Old editors end text files with Ctrl-Z; nothing after it is data.
    if (const auto mark = bytes_.find(kEndOfFileMark); mark != std::string::npos) {
        bytes_.resize(mark);
    }
}

// A remainder of "  \r\n" counts as the end, but after "a," it does not, because the empty field
// is still owed.
bool FieldReader::atEnd() const {
    if (afterComma_) {
        return false; // a comma always opens one more field, empty or not
    }
    for (std::size_t i = pos_; i < bytes_.size(); ++i) {
        const char c = bytes_[i];
        if (!isBlank(c) && !isLineEnd(c)) {
            return false;
        }
    }
    return true;
}

void FieldReader::skipBlanks() {
    while (pos_ < bytes_.size() && isBlank(bytes_[pos_])) {
        ++pos_;
    }
}

void FieldReader::skipDelimiter() {
    afterComma_ = false;
    if (pos_ >= bytes_.size()) {
        return;
    }
    if (bytes_[pos_] == ',') {
        ++pos_;
        afterComma_ = true;
    } else if (bytes_[pos_] == '\r') {
        ++pos_;
        if (pos_ < bytes_.size() && bytes_[pos_] == '\n') {
            ++pos_;
        }
    } else if (bytes_[pos_] == '\n') {
        ++pos_;
    }
}

std::string FieldReader::readField() {
    if (atEnd()) {
        throw DataError("input past end of file");
    }
    skipBlanks();
    std::string field;
    if (pos_ < bytes_.size() && bytes_[pos_] == '"') {
        const std::size_t close = bytes_.find('"', pos_ + 1);
        // A quote that is never closed makes the field run to the end of the bytes.
        const std::size_t end = close == std::string::npos ? bytes_.size() : close;
        field = bytes_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = close == std::string::npos ? bytes_.size() : close + 1;
        // Anything between the closing quote and the delimiter is not part of the field.
        while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) {
            ++pos_;
        }
    } else {
        const std::size_t start = pos_;
        while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) {
            ++pos_;
        }
        std::size_t end = pos_;
        // Only unquoted fields lose trailing blanks; blanks inside quotes are kept.
        while (end > start && isBlank(bytes_[end - 1])) {
            --end;
        }
        field = bytes_.substr(start, end - start);
    }
    skipDelimiter();
    return field;
}

FieldReader openFieldFile(const DataRoot& root, std::string_view path) {
    return FieldReader(root.readFile(path));
}

} // namespace atpl
