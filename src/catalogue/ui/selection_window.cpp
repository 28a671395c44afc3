/*
 * Builds the first two windows. Form5 is a backdrop sized from the primary screen. Dialog fills a
 * drop-down with primary areas, fills a list with the tests of the area the user activates, and
 * passes a picked test to PickTest before asking the flow to open the exam. Dialog::load runs
 * Form_Load, which shows the backdrop and reads the area list. If that read fails, Form_Load
 * reports it and ends the program, and load returns false without showing the window.
 * Double-clicking a test, or clicking OK with one selected, runs pickTest while a busy pointer is
 * held.
 */
#include "catalogue/ui/selection_window.h"

#include "catalogue/catalogue.h"
#include "catalogue/ui/selection_picture.h"
#include "catalogue/ui/selection_window_design.h"
#include "common/data_root.h"
#include "common/errors.h"
#include "common/text_codec.h"
#include "common/ui/events.h"
#include "common/ui/layout.h"
#include "preparation/preparation.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace atpl::ui {
namespace {

namespace design = selection_design;

// Keeps the hourglass up while a pick runs, and takes it back however the pick ends.
class BusyWhile {
public:
    // Setting busy here and clearing it in the destructor means a return or an exception anywhere
    // in pickTest still takes the hourglass back.
    explicit BusyWhile(BusyPointer& busy) : busy_(busy) { busy_.setBusy(true); }
    ~BusyWhile() { busy_.setBusy(false); }
    // Two copies would each clear the busy state in their destructors, so copying is forbidden.
    BusyWhile(const BusyWhile&) = delete;
    BusyWhile& operator=(const BusyWhile&) = delete;

private:
    // Held by reference, so the BusyPointer must outlive the guard.
    BusyPointer& busy_;
};

// A centred, word-wrapping label with its object name and font set; the caller places it.
QLabel* infoLine(QWidget* parent, const char* name, const QString& text, const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

// With a description of "Data: /d", the message's middle paragraph is exactly that line, between
// the path of the area list and the closing sentence.
std::string primaryAreasUnreadable(std::string_view treeDescription) {
    return "The list of primary areas, " + std::string(kPrimaryAreasPath) +
           ", is missing, cannot be read or holds more than 201 entries.\n\n" +
           std::string(treeDescription) + "\n\nThe program will now end.";
}

// A top-level window without a parent; any click on it goes to Form_Click.
Form5::Form5(UiContext context) : QWidget(nullptr, Qt::Window), context_(context) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Form5"));
    onClick(this, [this] { Form_Click(); });
}

// The screen size is turned into twips for backdropForScreen, and the window is then sized from
// the stored backdrop converted back to pixels. Without a primary screen, 1024 by 768 pixels is
// assumed.
void Form5::showBackdrop() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize pixels = screen != nullptr ? screen->geometry().size() : QSize(1024, 768);
    context_.state.backdrop =
        backdropForScreen(pixelsToTwips(pixels.width()), pixelsToTwips(pixels.height()));
    move(0, 0);
    resize(twipsToPixels(context_.state.backdrop.width),
           twipsToPixels(context_.state.backdrop.height));
    show();
}

void Form5::Form_Click() {
    // A click on the backdrop must never hide the other windows.
    lower();
}

// Every control is created in the initialiser list with this window as its parent, so Qt deletes
// them with the window; the body only names, places and connects them.
Dialog::Dialog(UiContext context, Form5& backdrop)
    : QWidget(nullptr, Qt::Dialog), context_(context), backdrop_(backdrop),
      picture_(new QLabel(this)),
      titleLine_(infoLine(this, "Text1", QStringLiteral("ATPL Theory Practice"),
                          arial(design::kTitlePoints, true))),
      hintLine_(infoLine(this, "Text3",
                         QStringLiteral("Choose a primary area, then a test, and click OK."),
                         arial(design::kHintPoints))),
      treeLine_(infoLine(this, "Text2", QString(), arial(design::kTreePoints))),
      areaList_(new QComboBox(this)), testList_(new QListWidget(this)),
      okButton_(new QPushButton(QStringLiteral("OK"), this)),
      endButton_(new QPushButton(QStringLiteral("End"), this)) {
    setObjectName(QStringLiteral("Dialog"));
    setWindowTitle(QStringLiteral("Test Selection"));
    setClientSize(this, design::kClientWidth, design::kClientHeight);
    // Fixing the size at the design's client size keeps every twip-based place valid, since the
    // window cannot be resized.
    setFixedSize(size());

    picture_->setObjectName(QStringLiteral("Image1"));
    picture_->setPixmap(selectionPicture());
    // Scaling makes the drawn picture fill the kPicture place whatever its pixel size.
    picture_->setScaledContents(true);
    place(picture_, design::kPicture);
    place(titleLine_, design::kTitle);
    place(hintLine_, design::kHint);
    place(treeLine_, design::kTree);

    // A long path is shortened in the middle; the whole line is in the tool tip.
    const QString tree = QString::fromStdString(context_.services.dataRoot.description());
    // The elide width comes from the label's geometry, so this must follow place(treeLine_, ...);
    // wrapping is turned off so the text stays on the one elided line, and 8 pixels are kept as a
    // margin.
    treeLine_->setWordWrap(false);
    treeLine_->setText(
        QFontMetrics(treeLine_->font()).elidedText(tree, Qt::ElideMiddle, treeLine_->width() - 8));
    treeLine_->setToolTip(tree);

    areaList_->setObjectName(QStringLiteral("Combo1"));
    areaList_->setPlaceholderText(QStringLiteral("Select a Category"));
    // No area starts chosen, so the placeholder shows until the user activates one.
    areaList_->setCurrentIndex(-1);
    // A drop-down's height follows its font.
    areaList_->setGeometry(twipsToPixels(design::kAreasLeft), twipsToPixels(design::kAreasTop),
                           twipsToPixels(design::kAreasWidth), areaList_->sizeHint().height());
    testList_->setObjectName(QStringLiteral("List1"));
    testList_->setSelectionMode(QAbstractItemView::SingleSelection);
    place(testList_, design::kTests);
    endButton_->setObjectName(QStringLiteral("CancelButton"));
    place(endButton_, design::kEnd);
    okButton_->setObjectName(QStringLiteral("OKButton"));
    okButton_->setDefault(true);
    place(okButton_, design::kOK);

    // activated fires only on a user's choice, so the addItem calls in Form_Load do not run
    // Combo1_Click.
    connect(areaList_, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(testList_, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    connect(okButton_, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(endButton_, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
}

bool Dialog::load() {
    Form_Load();
    // Form_Load has already shown the message and ended the program; the window stays hidden.
    if (context_.services.programEnd.ending()) {
        return false;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Moves the window's centre onto the centre of the available area: with that centre at
        // (960, 520) and the window's own centre at (187, 284), the window goes to (773, 236).
        move(area.center() - rect().center());
    }
    show();
    raise();
    activateWindow();
    return true;
}

QString Dialog::selectedTestName() const {
    const auto selected = testList_->selectedItems();
    // The list allows one selection at most, so the first selected item is the only one.
    return selected.isEmpty() ? QString() : selected.front()->text();
}

void Dialog::clearAreas() {
    areaList_->clear();
}

void Dialog::Form_Load() {
    // The backdrop is shown before the read, so it is already up when the failure message appears.
    backdrop_.showBackdrop();
    try {
        ReadPrimaryAreas(context_.state.catalogue, context_.services.dataRoot);
    } catch (const std::exception&) {
        context_.services.messages.show(
            primaryAreasUnreadable(context_.services.dataRoot.description()));
        context_.services.programEnd.endProgram();
        return;
    }
    for (const auto& area : shownEntries(context_.state.catalogue.areas)) {
        areaList_->addItem(fromWindows1252(area));
    }
}

void Dialog::Combo1_Click() {
    const std::string area = toWindows1252(areaList_->currentText());
    // The prompt entry is not an area, so choosing it leaves the test list as it is.
    if (area == kSelectPrimaryArea) {
        return;
    }
    try {
        ReadAreaTests(context_.state.catalogue, context_.services.dataRoot, area);
    } catch (const std::exception&) {
        context_.services.messages.show(kNoTestsForPhase);
        return;
    }
    // The list is cleared only after the tests were read, so a failed read keeps the previous
    // area's tests on screen.
    testList_->clear();
    for (const auto& test : shownEntries(context_.state.catalogue.tests)) {
        testList_->addItem(fromWindows1252(test));
    }
}

void Dialog::List1_DblClick() {
    pickTest();
}

void Dialog::OKButton_Click() {
    // The backdrop is shown again before the selection is checked, so it is up even when the click
    // is refused.
    backdrop_.showBackdrop();
    if (selectedTestName().isEmpty()) {
        context_.services.messages.show(kClickATest);
        return;
    }
    pickTest();
}

void Dialog::CancelButton_Click() {
    context_.services.programEnd.endProgram();
}

void Dialog::pickTest() {
    Services& services = context_.services;
    // The test's name is read before the busy pointer goes up and before PickTest runs, and the
    // same name is given to openExam.
    const QString test = selectedTestName();
    BusyWhile busy(services.busy);
    try {
        if (PickTest(context_.state, services, toWindows1252(areaList_->currentText()),
                     toWindows1252(test)) == PrepareOutcome::Ended) {
            return;
        }
        // The flow shows the exam window and closes this one; nothing here
        // may touch the window afterwards.
        context_.flow.openExam(test);
    } catch (const std::exception&) {
        // A failure in PickTest or in openExam leaves this window open and shows the same message.
        services.messages.show(kTestSetNotPrepared);
    }
}

} // namespace atpl::ui
