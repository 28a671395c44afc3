// Small bank sources for the tool's tests: one area with one test that
// prepares every time, built from a handful of one-point questions per level.
#pragma once

#include "bank_source.h"
#include "support/jpeg.h"

#include <string>

namespace atpl::test {

inline constexpr const char* kFixtureArea = "Meteorology";
inline constexpr const char* kFixtureTest = "Quick Check";
inline constexpr const char* kFixtureBank = "Met";

inline bank::SourceQuestion fixtureQuestion(int number, const std::string& level) {
    bank::SourceQuestion q;
    q.number = number;
    q.content.level = level;
    q.content.points = "1";
    q.content.text = "Question " + std::to_string(number) + "?";
    q.content.answerA = "Answer a";
    q.content.answerB = "Answer b";
    q.content.answerC = "Answer c";
    q.content.answerD = "Answer d";
    q.content.correct = "b";
    q.reference.area = "Area " + std::to_string(number);
    q.reference.comments = "Background of " + std::to_string(number);
    return q;
}

/// Questions 1..3n: n High, then n Medium, then n Low; question 1 shows
/// figure "chart". A 30-minute test at 30/40/30 needs 4, 6 and 5 points.
inline bank::BankSource fixtureSource(int perLevel = 10) {
    bank::BankSource source;
    bank::SourceArea prompt;
    prompt.name = "Select primary area";
    source.primary.push_back(prompt);
    bank::SourceArea area;
    area.name = kFixtureArea;
    area.hasCategoryFile = true;
    bank::SourceTest test;
    test.name = kFixtureTest;
    test.data.lengthCode = "4";
    bank::SourceBank bank;
    bank.name = kFixtureBank;
    int n = 0;
    for (const char* level : {"High", "Medium", "Low"}) {
        for (int i = 0; i < perLevel; ++i) {
            ++n;
            bank.questions.push_back(fixtureQuestion(n, level));
            test.links.push_back({std::to_string(n), kFixtureBank, std::to_string(n), "0"});
        }
    }
    bank.questions[0].reference.figures[0] = "chart";
    area.tests.push_back(test);
    source.primary.push_back(area);
    source.banks.push_back(bank);
    source.disabled.emplace();
    source.disabled->emplace_back(std::to_string(n), kFixtureBank);
    source.figures["chart"] = makeJpeg(40, 30);
    return source;
}

} // namespace atpl::test
