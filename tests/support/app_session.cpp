#include "support/app_session.h"

#include "support/jpeg.h"
#include "support/widgets.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

namespace atpl::test {

void writeSessionTree(const bank::TreeWriter& writer) {
    writer.writePrimary({"Select primary area", "Meteorology"});
    writer.writeArea("Meteorology", {"Clouds", "Broken"});
    bank::TestData data;
    data.highPercent = "0";
    data.mediumPercent = "100";
    data.lowPercent = "0";
    data.lengthCode = "4";
    data.passMark = "75";
    writer.writeTestData("Meteorology", "Clouds", data);
    writer.writeTestData("Meteorology", "Broken", data);
    std::vector<bank::LinkRow> rows;
    for (int n = 1; n <= 30; ++n) {
        rows.push_back({"1", "Met", std::to_string(n), "0"});
        bank::Question q;
        q.text = "Question " + std::to_string(n);
        q.correct = "b";
        writer.writeQuestion("Met", n, q);
        bank::Reference ref;
        ref.area = "Clouds " + std::to_string(n);
        ref.figures = {"Chart", "Gone", "Broken"};
        ref.answerFigures = {"Chart"};
        writer.writeReference("Met", n, ref);
    }
    writer.writeQuestionLink("Meteorology", "Clouds", rows);
    writer.writeFigure("Chart", makeJpeg(64, 48));
    writer.writeFigure("Broken", "not a picture at all");
}

AppSession::AppSession() {
    writeSessionTree(tree.writer());
    controller = std::make_unique<ui::AppController>(*state, fakes.services, printer);
    controller->start();
}

AppSession::~AppSession() {
    controller.reset();
    flushDeletes();
}

void AppSession::pick(const char* test) const {
    pickSessionTest(test);
}

const char* AppSession::correctButton(int position) const {
    return correctAnswerButton(*state, position);
}

void pickSessionTest(const char* test) {
    QWidget* dialog = shownWindow("Dialog");
    ASSERT_NE(dialog, nullptr) << "no selection window";
    auto* combo = child<QComboBox>(dialog, "Combo1");
    ASSERT_NE(combo, nullptr);
    choose(combo, combo->findText(QStringLiteral("Meteorology")));
    auto* list = child<QListWidget>(dialog, "List1");
    ASSERT_NE(list, nullptr);
    const auto items = list->findItems(QString::fromLatin1(test), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << test;
    list->setCurrentItem(items.front());
    click(child<QPushButton>(dialog, "OKButton"));
    flushDeletes();
}

const char* correctAnswerButton(const ProgramState& state, int position) {
    const std::string& letter = state.exam.shownCorrectLetter[static_cast<std::size_t>(position)];
    return letter == "a"   ? "Command1"
           : letter == "b" ? "Command2"
           : letter == "c" ? "Command3"
                           : "Command4";
}

} // namespace atpl::test
