/*
 * Reads and writes the CSV described in csv.h. ParseCsv walks the text once, character by
 * character, keeping the current field, record and line number; the line number appears in errors,
 * and it counts line breaks inside quoted fields. CsvField is the writer's side and quotes only
 * when a field needs it.
 */
#include "csv.h"

namespace atpl::cohort {

std::vector<std::vector<std::string>> ParseCsv(std::string_view text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    int line = 1;
    std::size_t i = 0;
    // This flag lets a quote open a field only at its start and decides whether text without a
    // final line break still ends in a record.
    bool fieldStarted = false;
    auto endRecord = [&] {
        record.push_back(std::move(field));
        field.clear();
        records.push_back(std::move(record));
        record.clear();
        fieldStarted = false;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"' && !fieldStarted) {
            const int opened = line;
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    throw CsvError("line " + std::to_string(opened) +
                                   ": a quoted field is never closed");
                }
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (text[i] == '\n') {
                    ++line;
                }
                field += text[i++];
            }
            fieldStarted = true;
            // After a closing quote only a comma, a line end or the end of the text may follow;
            // "ab"c throws.
            if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                throw CsvError("line " + std::to_string(line) + ": text after a closing quote");
            }
            continue;
        }
        if (c == ',') {
            record.push_back(std::move(field));
            field.clear();
            fieldStarted = false;
            ++i;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        } else if (c == '\n') {
            endRecord();
            ++line;
            ++i;
        } else {
            if (c == '"') {
                throw CsvError("line " + std::to_string(line) +
                               ": a quote inside an unquoted field");
            }
            field += c;
            fieldStarted = true;
            ++i;
        }
    }
    // A last line without a line break still makes a record. Text ending in a line break leaves
    // nothing pending, so no empty record is added.
    if (fieldStarted || !record.empty()) {
        endRecord();
    }
    return records;
}

std::string CsvField(std::string_view field) {
    // Example: a"b becomes "a""b", and plain text without those characters is returned as it is.
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(field);
    }
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    return quoted + '"';
}

} // namespace atpl::cohort
