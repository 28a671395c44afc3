#include "history/ui/progress_view.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QValueAxis>

#include <set>

namespace atpl::ui {
namespace {

constexpr int kMargin = 16;
constexpr int kWidest = 720;
constexpr int kAreaRowHeight = 24;

QChartView* chartView(QWidget* parent, const char* name) {
    auto* view = new QChartView(new QChart, parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->chart()->setMargins(QMargins(4, 4, 4, 4));
    return view;
}

void clear(QChart* chart) {
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

void drawPercentages(QChart* chart, const ProgressFigures& figures) {
    clear(chart);
    chart->setTitle(QStringLiteral("Percentage of each attempt"));
    auto* time = new QDateTimeAxis;
    auto* percent = new QValueAxis;
    percent->setRange(0, 100);
    percent->setLabelFormat(QStringLiteral("%d %%"));
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(percent, Qt::AlignLeft);

    QDateTime first;
    QDateTime last;
    std::set<int> passMarks;
    for (const TestProgress& test : figures.tests) {
        auto* series = new QLineSeries;
        series->setName(test.testName);
        series->setPointsVisible(true);
        for (const TestProgress::Point& point : test.points) {
            series->append(static_cast<qreal>(point.finishedAt.toMSecsSinceEpoch()),
                           point.percentage);
            passMarks.insert(point.passMark);
            first = first.isValid() ? std::min(first, point.finishedAt) : point.finishedAt;
            last = last.isValid() ? std::max(last, point.finishedAt) : point.finishedAt;
        }
        chart->addSeries(series);
        series->attachAxis(time);
        series->attachAxis(percent);
    }
    if (!first.isValid()) {
        first = QDateTime::currentDateTimeUtc();
        last = first;
    }
    // A single day still spans the axis.
    first = first.addSecs(-12 * 3600);
    last = last.addSecs(12 * 3600);
    time->setRange(first, last);
    // Practice that spans a year shows the year instead of the day.
    time->setFormat(first.daysTo(last) > 300 ? QStringLiteral("MMM yyyy")
                                             : QStringLiteral("d MMM"));
    for (const int passMark : passMarks) {
        auto* line = new QLineSeries;
        line->setName(QStringLiteral("Pass mark %1 %").arg(passMark));
        QPen pen(Qt::darkRed);
        pen.setStyle(Qt::DashLine);
        pen.setWidth(2);
        line->setPen(pen);
        line->append(static_cast<qreal>(first.toMSecsSinceEpoch()), passMark);
        line->append(static_cast<qreal>(last.toMSecsSinceEpoch()), passMark);
        chart->addSeries(line);
        line->attachAxis(time);
        line->attachAxis(percent);
    }
}

void drawAreas(QChart* chart, const ProgressFigures& figures) {
    clear(chart);
    chart->setTitle(QStringLiteral("Correct by area of knowledge, last %1 tests (questions)")
                        .arg(kRecentAttempts));
    chart->legend()->hide();
    auto* set = new QBarSet(QStringLiteral("Correct"));
    QStringList names;
    // The category axis runs upwards: the strongest goes in first, so the
    // weakest stands at the top.
    for (auto it = figures.areas.rbegin(); it != figures.areas.rend(); ++it) {
        *set << it->share() * 100.0;
        names << QStringLiteral("%1 (%2)").arg(it->area).arg(it->questions);
    }
    set->setLabelColor(Qt::black);
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value %"));
    series->setLabelsPrecision(3);
    chart->addSeries(series);
    auto* categories = new QBarCategoryAxis;
    categories->append(names);
    auto* share = new QValueAxis;
    share->setRange(0, 100);
    share->setLabelFormat(QStringLiteral("%d %%"));
    chart->addAxis(categories, Qt::AlignLeft);
    chart->addAxis(share, Qt::AlignBottom);
    series->attachAxis(categories);
    series->attachAxis(share);
}

} // namespace

ProgressView::ProgressView(QWidget* backdrop)
    : QWidget(backdrop), title_(new QLabel(this)), percentages_(chartView(this, "Percentages")),
      areas_(chartView(nullptr, "Areas")), areaScroll_(new QScrollArea(this)),
      missedTitle_(new QLabel(QStringLiteral("Questions you keep missing"), this)),
      missedList_(new QListWidget(this)),
      practise_(new QPushButton(QStringLiteral("Practise these"), this)) {
    setObjectName(QStringLiteral("Progress"));
    setAutoFillBackground(true);
    QFont font = title_->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    title_->setFont(font);
    areaScroll_->setWidget(areas_);
    areaScroll_->setWidgetResizable(true);
    areaScroll_->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(percentages_, 1);
    layout->addWidget(areaScroll_, 1);
    missedTitle_->setObjectName(QStringLiteral("MissedTitle"));
    missedList_->setObjectName(QStringLiteral("MissedQuestions"));
    missedList_->setWordWrap(true);
    missedList_->setSelectionMode(QAbstractItemView::NoSelection);
    practise_->setObjectName(QStringLiteral("PractiseMissed"));
    connect(practise_, &QPushButton::clicked, this, &ProgressView::practiseAsked);
    layout->addWidget(missedTitle_);
    layout->addWidget(missedList_, 1);
    layout->addWidget(practise_, 0, Qt::AlignLeft);
    showMissed({});
    hide();
}

void ProgressView::showFigures(const ProgressFigures& figures, const QString& primaryArea) {
    title_->setText(primaryArea.isEmpty() ? QStringLiteral("Your progress in every area")
                                          : QStringLiteral("Your progress in %1").arg(primaryArea));
    drawPercentages(percentages_->chart(), figures);
    drawAreas(areas_->chart(), figures);
    areas_->setMinimumHeight(
        80 + kAreaRowHeight * static_cast<int>(std::max<std::size_t>(figures.areas.size(), 1)));
}

void ProgressView::showMissed(const QStringList& entries) {
    missedList_->clear();
    missedList_->addItems(entries);
    const bool any = !entries.isEmpty();
    missedTitle_->setVisible(any);
    missedList_->setVisible(any);
    practise_->setVisible(any);
}

void ProgressView::placeBeside(const QRect& window) {
    const QWidget* backdrop = parentWidget();
    const QRect area(backdrop->mapFromGlobal(window.topLeft()), window.size());
    const int right = backdrop->width() - area.right() - 2 * kMargin;
    const int left = area.left() - 2 * kMargin;
    const int width = std::min(std::max(right, left), kWidest);
    const int height = std::max(area.height(), std::min(backdrop->height() - 2 * kMargin, 640));
    const int top = std::clamp(area.center().y() - height / 2, kMargin,
                               std::max(kMargin, backdrop->height() - height - kMargin));
    const int x = right >= left ? area.right() + kMargin : area.left() - kMargin - width;
    setGeometry(x, top, std::max(width, 0), height);
}

} // namespace atpl::ui
