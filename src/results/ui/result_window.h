// The result window Form2: the rows of the marked test 27 to a page with their
// areas of knowledge, the summary and verdict, paging, the review of a row in
// the references window, the printout and "End".
#pragma once

#include "common/ui/window_flow.h"
#include "results/results.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <string_view>

class QLabel;
class QLineEdit;
class QPushButton;

namespace atpl {
class ResultPrinter;
}

namespace atpl::ui {

class Form3;

class Form2 : public QWidget {
    Q_OBJECT
public:
    /// The results of the exam on testName, printed through printer, which
    /// must outlive the window. The references window opened by a review is
    /// kept in references, which the caller owns: it outlives this window
    /// (after "End" it stays open until its own "Close") and a later result
    /// window reviews into it.
    Form2(UiContext context, ResultPrinter& printer, QString testName, QPointer<Form3>& references);
    /// As above, with a references window of its own that goes with it.
    Form2(UiContext context, ResultPrinter& printer, QString testName);
    ~Form2() override;
    Form2(const Form2&) = delete;
    Form2& operator=(const Form2&) = delete;

    /// Marks the exam, fills page 0 and shows the window in front; the
    /// marking lives until the next one.
    const Marking& markExam();

    /// The references window while it is open; null before the first review
    /// and after "Close".
    [[nodiscard]] Form3* references() const;

private:
    void Form_Load();
    void render();
    void showInFront();
    Form3* openReferences(std::string_view bankNumberText);

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Text1_Click(int row);
    void Text1_DblClick(int row);

    void buildControls();

    UiContext context_;
    ResultPrinter& printer_;
    QString testName_;
    Marking marking_;
    ResultView view_;
    QPointer<Form3> ownReferences_;
    QPointer<Form3>& form3_; // ownReferences_ or the caller's

    // Row boxes: Text2(i), Text1(i), Text3(i), Text3(i + 27), Text3(i + 54).
    std::array<QLineEdit*, kResultRows> numberBoxes_{};
    std::array<QLineEdit*, kResultRows> areaBoxes_{};
    std::array<QLineEdit*, kResultRows> topicBoxes_{};
    std::array<QLineEdit*, kResultRows> outcomeBoxes_{};
    std::array<QLineEdit*, kResultRows> bankNumberBoxes_{};
    QLabel* marksLabel_ = nullptr;           // Label9
    QLabel* totalLabel_ = nullptr;           // Label11
    QLabel* percentageLabel_ = nullptr;      // Label12
    QLabel* verdictLabel_ = nullptr;         // Label13
    QPushButton* printButton_ = nullptr;     // Command1
    QPushButton* endButton_ = nullptr;       // Command2
    QPushButton* nextPageButton_ = nullptr;  // Command3
    QPushButton* firstPageButton_ = nullptr; // Command4
};

} // namespace atpl::ui
