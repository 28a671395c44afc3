// A WindowFlow that records what the windows ask of it, for testing one
// window on its own.
#pragma once

#include "common/ui/window_flow.h"
#include "support/fakes.h"

#include <utility>
#include <vector>

namespace atpl::test {

class RecordingFlow : public ui::WindowFlow {
public:
    void openExam(const QString& testName) override {
        ++openExamCalls;
        openedTests.push_back(testName);
    }
    void bringToolWindowsToFront() override { ++bringToFrontCalls; }
    void bringFigureWindowToFront() override { ++figureToFrontCalls; }
    void showFigure(FigureList list, int index) override { figuresShown.emplace_back(list, index); }
    void markExam(const QString& testName) override {
        ++markExamCalls;
        markedTests.push_back(testName);
    }
    void startNewTest() override { ++newTestCalls; }

    int openExamCalls = 0;
    int bringToFrontCalls = 0;
    int figureToFrontCalls = 0;
    int markExamCalls = 0;
    int newTestCalls = 0;
    std::vector<std::pair<FigureList, int>> figuresShown;
    std::vector<QString> openedTests;
    std::vector<QString> markedTests;
};

/// Program state, fake seams and a recording flow over a data root.
struct WindowFixture {
    explicit WindowFixture(std::filesystem::path root) : fakes(std::move(root)) {}
    ProgramState state;
    FakeServices fakes;
    RecordingFlow flow;
    ui::UiContext context{state, fakes.services, flow};
};

} // namespace atpl::test
