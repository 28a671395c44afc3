// The first windows of the program: the full-screen backdrop Form5 and the
// test selection window Dialog, which lists the primary areas and their tests
// and hands a picked test to preparation before asking the flow to open the
// exam.
#pragma once

#include "catalogue/catalogue.h"
#include "common/ui/window_flow.h"

#include <QWidget>

#include <string>
#include <string_view>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace atpl::ui {

// The logic names the messages a pick can end in; the window shows them.
using atpl::kNoTestsForPhase;
using atpl::kTestSetNotPrepared;
inline constexpr const char* kClickATest = "Click a test before clicking OK.";

/// What the candidate is told before the program ends because the list of
/// primary areas cannot be read.
std::string primaryAreasUnreadable(std::string_view treeDescription);

/// The plain window behind all others, as large as the screen.
class Form5 : public QWidget {
    Q_OBJECT
public:
    explicit Form5(UiContext context);

    /// Sizes the backdrop to the screen (Backdrop, in twips) and shows it.
    void showBackdrop();

private:
    void Form_Click();

    UiContext context_;
};

/// The test selection window. Build it, then call load(); a new test builds a
/// new one (or calls clearAreas() before loading again).
class Dialog : public QWidget {
    Q_OBJECT
public:
    Dialog(UiContext context, Form5& backdrop);

    /// Shows the backdrop, lists the primary areas and shows this window. When
    /// Primary.txt cannot be read it says so, ends the program and returns false.
    bool load();

    /// The test chosen in List1; empty when none is selected.
    [[nodiscard]] QString selectedTestName() const;

    /// Empties the area list.
    void clearAreas();

private:
    void Form_Load();
    void Combo1_Click();
    void List1_DblClick();
    void OKButton_Click();
    void CancelButton_Click();
    void pickTest();

    UiContext context_;
    Form5& backdrop_;
    QLabel* picture_;        // Image1
    QLabel* titleLine_;      // Text1
    QLabel* hintLine_;       // Text3
    QLabel* treeLine_;       // Text2: the data tree in use
    QComboBox* areaList_;    // Combo1: the primary areas
    QListWidget* testList_;  // List1: the tests of the chosen area
    QPushButton* okButton_;  // OKButton
    QPushButton* endButton_; // CancelButton, captioned "End"
};

} // namespace atpl::ui
