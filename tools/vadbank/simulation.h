// Preparing one test many times with the program's own PrepareTest, as a
// candidate picking it again and again would.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace atpl {
class DataRoot;
}

namespace atpl::bank {

struct SimulationResult {
    int runs = 0;
    int prepared = 0;
    int failures = 0;
    std::string firstFailure;            // what went wrong in the first failed pick
    std::map<std::string, int> messages; // message shown -> runs that showed it
    int minQuestions = 0;
    int maxQuestions = 0;
    double minPoints = 0;
    double maxPoints = 0;
};

/// Runs PrepareTest runs times on a fresh program state each time, with a
/// generator seeded from a counting clock so that a check is repeatable.
SimulationResult simulatePreparations(const DataRoot& root, const std::string& area,
                                      const std::string& test, int runs,
                                      const std::function<void(int done)>& progress = {});

} // namespace atpl::bank
