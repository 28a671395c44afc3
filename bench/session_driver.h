// What the benchmarks that drive the program's own windows share: seams that
// let nothing interrupt a measured session, and finding the shown windows and
// their controls by name.
#pragma once

#include "common/services.h"

#include <QApplication>
#include <QString>
#include <QWidget>

#include <cstdio>
#include <string_view>

// Nothing may interrupt a measured session: a message is reported and skipped.
class ReportedMessages final : public atpl::Messages {
public:
    void show(std::string_view text) override {
        std::fprintf(stderr, "message: %.*s\n", static_cast<int>(text.size()), text.data());
    }
};

class QuietEnd final : public atpl::ProgramEnd {
public:
    void endProgram() override { ended = true; }
    [[nodiscard]] bool ending() const override { return ended; }
    bool ended = false;
};

inline QWidget* visibleWindow(const char* name) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String(name) && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

template <typename Control> Control* control(QWidget* window, const char* name) {
    return window == nullptr ? nullptr : window->findChild<Control*>(QString::fromLatin1(name));
}

inline int fail(const char* what) {
    std::fprintf(stderr, "session stopped: %s\n", what);
    return 1;
}
