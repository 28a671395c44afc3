// The result window Form2: the rows of the marked test 27 to a page with their
// areas of knowledge, the summary and verdict, paging, the review of a row in
// the references window (which it owns), the printout and "End".
#pragma once

#include "common/ui/window_flow.h"
#include "results/results.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>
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
    /// Prints on the system's default printer.
    explicit Form2(UiContext context);
    /// Prints through printer, which must outlive the window.
    Form2(UiContext context, ResultPrinter& printer);
    ~Form2() override;
    Form2(const Form2&) = delete;
    Form2& operator=(const Form2&) = delete;

    /// Marks the exam, fills page 0 and shows the window in front.
    void markExam();

    /// The references window while it is open; null before the first review
    /// and after "Close".
    [[nodiscard]] Form3* references() const;

    [[nodiscard]] const ResultView& view() const { return view_; }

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

    UiContext context_;
    std::unique_ptr<ResultPrinter> ownPrinter_;
    ResultPrinter& printer_;
    ResultView view_;
    QPointer<Form3> form3_;

    std::array<QLineEdit*, kResultRows> text1_{};
    std::array<QLineEdit*, kResultRows> text2_{};
    std::array<QLineEdit*, 3 * kResultRows> text3_{};
    QLabel* label9_ = nullptr;
    QLabel* label11_ = nullptr;
    QLabel* label12_ = nullptr;
    QLabel* label13_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* command3_ = nullptr;
    QPushButton* command4_ = nullptr;
};

} // namespace atpl::ui
