// The test a set of imported questions can supply at every preparation.
#pragma once

#include "bank_source.h"

#include <optional>
#include <vector>

namespace atpl::bank {

/// The longest test the rows can supply at every run, with level shares
/// close to what each level offers, pass mark 75 %; its label holds the
/// minutes. Nothing when not even the shortest test (30 minutes) fits.
std::optional<TestData> fittingTest(const std::vector<const SourceQuestion*>& rows);

/// How many more one-point Medium questions the rows would need for the
/// shortest test; 0 when they already supply it.
int questionsShortOfATest(const std::vector<const SourceQuestion*>& rows);

} // namespace atpl::bank
