// The progress view on the backdrop: the percentage of every attempt per
// test over time with the pass mark, and the areas of knowledge ranked by the
// share answered correctly over the last attempts, weakest first.
#pragma once

#include "history/history.h"

#include <QWidget>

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

    /// Places the view beside window (in screen coordinates) on the side with
    /// more room.
    void placeBeside(const QRect& window);

    /// Lists the questions the candidate keeps missing, one entry each, with
    /// the button that practises them; with none, both are hidden.
    void showMissed(const QStringList& entries);

signals:
    /// "Practise these" was clicked.
    void practiseAsked();

private:
    QLabel* title_;
    QChartView* percentages_;
    QChartView* areas_;
    QScrollArea* areaScroll_;
    QLabel* empty_;           // "nothing practised yet"
    QLabel* legend_;          // the tests' names and colours, whole
    QLabel* missedTitle_;     // "Questions you keep missing"
    QListWidget* missedList_; // "MissedQuestions"
    QPushButton* practise_;   // "PractiseMissed": "Practise these"
};

} // namespace atpl::ui
