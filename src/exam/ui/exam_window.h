// The exam window Form1: the designed controls, the load of a prepared test,
// and one handler per control that forwards to the exam logic and renders
// what it returns.
#pragma once

#include "common/ui/window_flow.h"
#include "exam/exam_session.h"

#include <QWidget>

#include <array>
#include <memory>
#include <vector>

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
    /// Loads the prepared test testName: a DataError from reading the
    /// question content comes out of here before anything is shown.
    Form1(UiContext context, QString testName);
    ~Form1() override;
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    [[nodiscard]] const QString& testName() const { return testName_; }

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
    void showStartFace(StartFace face);

    ConfirmDialog* ensureDialog1();
    ConfirmDialog* ensureDialog2();
    WarningDialog* ensureDialog4();
    void Dialog1_OKButton_Click();
    void Dialog2_OKButton_Click();

    UiContext context_;
    QString testName_;
    QLineEdit* testNameBox_ = nullptr;               // Text2
    std::array<QPlainTextEdit*, 5> tutorialBoxes_{}; // Text1, Text4, Text5, Text6, Text3
    QPlainTextEdit* questionBox_ = nullptr;          // RichTextBox1
    std::array<QPlainTextEdit*, 4> answerBoxes_{};   // RichTextBox2..5 (a to d)
    std::array<QPushButton*, 4> answerButtons_{};    // Command1..4 (a to d)
    QPushButton* cancelButton_ = nullptr;            // Command5
    QLabel* questionNumberLabel_ = nullptr;          // Label4
    QLabel* minutesLabel_ = nullptr;                 // Label5
    std::array<QLabel*, 2> startFaces_{};            // Label16, Label18
    std::array<QLabel*, 2> finishFaces_{};           // Label17, Label19
    QLabel* previousLabel_ = nullptr;                // Label20
    QLabel* nextLabel_ = nullptr;                    // Label21
    QLabel* tagLabel_ = nullptr;                     // Label22
    std::vector<QWidget*> toFrontOnly_; // controls whose click only brings the tool windows up
    std::array<QLabel*, kNumberBoxes> numberBoxes_{}; // Text7(0..95)
    QComboBox* figureList_ = nullptr;                 // Combo1
    QProgressBar* timeUsedBar_ = nullptr;             // ProgressBar1
    QTimer* timer1_ = nullptr;                        // the exam clock
    QTimer* timer2_ = nullptr;                        // flashes Start
    std::unique_ptr<ConfirmDialog> dialog1_;
    std::unique_ptr<ConfirmDialog> dialog2_;
    std::unique_ptr<WarningDialog> dialog4_;
    bool timeUpMessageOpen_ = false;
};

} // namespace atpl::ui
