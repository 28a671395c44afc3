// The exam window Form1: the designed controls, the load of a prepared test,
// and one handler per control that forwards to the exam logic and renders
// what it returns.
#pragma once

#include "common/ui/window_flow.h"
#include "exam/exam_session.h"

#include <QWidget>

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace atpl::ui {

class ConfirmDialog;
class WarningDialog;

class Form1 : public QWidget {
    Q_OBJECT
public:
    /// Loads the prepared test: a DataError from reading the question content
    /// comes out of here before anything is shown.
    explicit Form1(UiContext context);
    ~Form1() override;
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    /// The test name shown in Text2.
    [[nodiscard]] QString testName() const;

    /// Creates Dialog1 hidden when it does not exist yet; raises it when visible.
    void bringDialog1ToFront();

    // Handlers, also driven directly by tests.
    void Label16_Click(); // Start; Label18 does the same
    void Timer2_Timer();
    void Timer1_Timer();
    void AnswerButton_Click(char letter); // Command1 to Command4
    void Label20_Click();                 // << Previous Question
    void Label21_Click();                 // Next Question >>
    void Label22_Click();                 // Tag / Clear
    void Text7_Click(int index);
    void Combo1_Click(int index);
    void RequestFinish(); // Label17, Label19 and Picture9
    void Command5_Click();

    [[nodiscard]] ConfirmDialog* dialog1() const { return dialog1_.get(); }
    [[nodiscard]] ConfirmDialog* dialog2() const { return dialog2_.get(); }
    [[nodiscard]] WarningDialog* dialog4() const { return dialog4_.get(); }
    [[nodiscard]] QTimer* timer1() const { return timer1_; }
    [[nodiscard]] QTimer* timer2() const { return timer2_; }

private:
    void buildControls();
    void connectHandlers();
    void load();

    void bringToolWindowsToFront();
    bool passRunningGate();
    void apply(const ExamUpdate& update);
    void paintBox(const BoxPaint& paint);
    void render(const QuestionDisplay& display);
    void fillFigureList();
    void lockAtTimeUp();

    ConfirmDialog* ensureDialog1();
    ConfirmDialog* ensureDialog2();
    WarningDialog* ensureDialog4();
    void Dialog1_OKButton_Click();
    void Dialog2_OKButton_Click();

    [[nodiscard]] QLabel* label(int number) const;

    UiContext context_;
    std::array<QLabel*, 23> labels_{};               // Label1..Label22 by number
    std::array<QPlainTextEdit*, 6> richTextBoxes_{}; // RichTextBox1..5 by number
    std::array<QPushButton*, 6> commands_{};         // Command1..5 by number
    std::array<QPlainTextEdit*, 7> textBoxes_{};     // Text1..Text6 by number; Text2 unused
    QLineEdit* text2_ = nullptr;
    std::array<QLabel*, kNumberBoxes> text7_{};
    QComboBox* combo1_ = nullptr;
    QProgressBar* progressBar1_ = nullptr;
    QTimer* timer1_ = nullptr;
    QTimer* timer2_ = nullptr;
    std::unique_ptr<ConfirmDialog> dialog1_;
    std::unique_ptr<ConfirmDialog> dialog2_;
    std::unique_ptr<WarningDialog> dialog4_;
    bool timeUpMessageOpen_ = false;
};

} // namespace atpl::ui
