/*
 * Fills the fixed 201-entry catalogue arrays from field files under the data root, one field per
 * entry, and reads lists back up to their first empty entry. It also clamps the backdrop size into
 * 16-bit range.
 */
#include "catalogue/catalogue.h"

#include "common/errors.h"
#include "common/field_reader.h"

#include <algorithm>
#include <cstdint>

namespace atpl {
namespace {

void readCatalogueFile(std::array<std::string, 201>& entries, const DataRoot& root,
                       std::string_view path) {
    FieldReader reader = openFieldFile(root, path);
    std::size_t k = 0;
    while (!reader.atEnd()) {
        // Reaching here with k at 201 means a 202nd field remains, so a file of exactly 201 fields
        // is accepted.
        if (k >= entries.size()) {
            throw DataError("more than 201 entries in " + std::string(path));
        }
        // Entries past the last field keep what they held; ReadAreaTests clears them first,
        // ReadPrimaryAreas does not.
        entries[k] = reader.readField();
        ++k;
    }
}

std::int16_t clampToInt16(long long value) {
    // For example, 15360 twips stays 15360, while 40000 becomes 32767 and -40000 becomes -32768.
    return static_cast<std::int16_t>(std::clamp<long long>(value, INT16_MIN, INT16_MAX));
}

} // namespace

std::string areaFilePath(std::string_view area) {
    return "C:\\VAD\\TestSets\\Categories\\" + std::string(area) + ".txt";
}

void ReadPrimaryAreas(Catalogue& catalogue, const DataRoot& root) {
    readCatalogueFile(catalogue.areas, root, kPrimaryAreasPath);
}

void ReadAreaTests(Catalogue& catalogue, const DataRoot& root, std::string_view area) {
    catalogue.tests.fill(std::string{});
    try {
        readCatalogueFile(catalogue.tests, root, areaFilePath(area));
    } catch (const DataError&) {
        // A list cut off at its limit is no list.
        catalogue.tests.fill(std::string{});
        throw;
    }
}

std::vector<std::string> shownEntries(const std::array<std::string, 201>& entries) {
    std::vector<std::string> shown;
    for (const auto& entry : entries) {
        // Entries after the first empty one are not shown even when they hold text.
        if (entry.empty()) {
            break;
        }
        shown.push_back(entry);
    }
    return shown;
}

Backdrop backdropForScreen(long long widthTwips, long long heightTwips) {
    return Backdrop{clampToInt16(widthTwips), clampToInt16(heightTwips)};
}

} // namespace atpl
