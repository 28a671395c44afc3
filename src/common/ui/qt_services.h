// The real seams of a running program: message boxes, ending the program and
// the busy pointer, provided through Qt.
#pragma once

#include "common/services.h"

namespace atpl::ui {

inline constexpr const char* kProgramTitle = "ATPL Theory Practice";

class QtMessages final : public Messages {
public:
    void show(std::string_view text) override;
};

class QtProgramEnd final : public ProgramEnd {
public:
    void endProgram() override;
    [[nodiscard]] bool ending() const override { return ending_; }

private:
    bool ending_ = false;
};

class QtBusyPointer final : public BusyPointer {
public:
    void setBusy(bool busy) override;

private:
    bool busy_ = false;
};

} // namespace atpl::ui
