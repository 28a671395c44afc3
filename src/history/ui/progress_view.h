// The progress view on the backdrop: the percentage of every attempt per
// test over time with the pass mark, and the areas of knowledge ranked by the
// share answered correctly over the last attempts, weakest first.
#pragma once

#include "history/history.h"

#include <QWidget>

class QBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;

class QChartView;

namespace atpl::ui {

class ProgressView : public QWidget {
    Q_OBJECT
public:
    /// Hidden until it is given figures to show.
    explicit ProgressView(QWidget* backdrop);

    /// Draws the figures of the attempts of primaryArea (every area when empty).
    void showFigures(const ProgressFigures& figures, const QString& primaryArea);

    /// Places the view beside window (in screen coordinates) on the side of
    /// it, or above or below it, with most room, and lays it out for that
    /// room: smaller type when narrow, the charts side by side when wide.
    void placeBeside(const QRect& window);

    /// Lists the questions the candidate keeps missing, one entry each, with
    /// the button that practises them; with none, both are hidden.
    void showMissed(const QStringList& entries);

signals:
    /// "Practise these" was clicked.
    void practiseAsked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// Fonts, the charts' arrangement and the date labels for the width.
    void arrange();

    ProgressFigures figures_;
    QString primaryArea_;
    bool arranged_ = false; // the figures are drawn for the view's present size
    QBoxLayout* charts_ = nullptr;
    QLabel* title_;
    QChartView* percentages_;
    QChartView* areas_;
    QScrollArea* areaScroll_;
    QLabel* empty_;           // "nothing practised yet"
    QLabel* legend_;          // the tests' names and colours, whole
    QLabel* missedTitle_;     // "Questions you keep missing"
    QListWidget* missedList_; // "MissedQuestions"
    QPushButton* practise_;   // "PractiseMissed": "Practise these"
    QLabel* areasInWords_;    // the areas where the chart has no room for their names
};

} // namespace atpl::ui
