// Test catalogue and selection: the lists of primary areas and of the tests of
// the chosen area, and the full-screen backdrop. Writes Catalogue and Backdrop;
// hands a picked test to preparation/.
#pragma once

#include "common/records.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace atpl {

class DataRoot;

inline constexpr std::string_view kPrimaryAreasPath = "C:\\VAD\\TestSets\\Categories\\Primary.txt";

/// Choosing this entry of the area list does nothing.
inline constexpr std::string_view kSelectPrimaryArea = "Select primary area";

/// Shown when the chosen area's list of tests cannot be read.
inline constexpr const char* kNoTestsForPhase = "There are no Tests entered for this Phase.";
/// Shown when the picked test's files cannot be read.
inline constexpr const char* kTestSetNotPrepared =
    "A Test-set has not been prepared for this test!";

/// The category file that lists the tests of area.
std::string areaFilePath(std::string_view area);

/// Reads Primary.txt into Catalogue.areas, which is not cleared first. A
/// missing or unreadable file, or one of more than 201 fields, is a DataError.
void ReadPrimaryAreas(Catalogue& catalogue, const DataRoot& root);

/// Clears all 201 entries of Catalogue.tests, then reads the area's file into
/// them. A missing or unreadable file, or one of more than 201 fields, is a
/// DataError; the tests stay cleared.
void ReadAreaTests(Catalogue& catalogue, const DataRoot& root, std::string_view area);

/// The entries a list shows: from the first up to the first empty one.
std::vector<std::string> shownEntries(const std::array<std::string, 201>& entries);

/// The backdrop's size for a screen of the given size in twips, clamped to
/// what a 16-bit value holds.
Backdrop backdropForScreen(long long widthTwips, long long heightTwips);

} // namespace atpl
