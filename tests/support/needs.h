// For a test that cannot reach the real part it exists to test (a print
// queue, a locale, the sample tree): under CI (CI set, and not "false" or "0")
// it fails and says what is missing, since a skip would count as a pass;
// elsewhere it is skipped with that reason.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace atpl::test {

inline bool underCi() {
    const char* value = std::getenv("CI");
    const std::string_view ci = value != nullptr ? value : "";
    return !ci.empty() && ci != "false" && ci != "0";
}

} // namespace atpl::test

/// Ends the test unless available holds: a failure under CI, a skip elsewhere,
/// each with missing as its message.
#define ATPL_NEEDS(available, missing)                                                             \
    do {                                                                                           \
        if (!(available)) {                                                                        \
            if (::atpl::test::underCi()) {                                                         \
                FAIL() << "missing under CI: " << missing;                                         \
            }                                                                                      \
            GTEST_SKIP() << missing;                                                               \
        }                                                                                          \
    } while (false)
