#include "history/ui/progress_view.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDateTimeAxis>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>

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

// Past this many attempts a test's line is a rolling average with its latest
// attempts as points, and no line carries markers.
constexpr std::size_t kMostPointsDrawn = 60;
constexpr std::size_t kAveragedOver = 10;
constexpr std::size_t kLatestAsPoints = 10;

/// The tests' colours, the same in every view as far as the palette goes:
/// each drawn from its primary area and name, the next free one when two
/// tests shown together draw the same.
std::vector<QColor> testColours(const std::vector<TestProgress>& tests) {
    static const std::array<QColor, 10> palette{QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                                                QColor(0x2c, 0xa0, 0x2c), QColor(0x94, 0x67, 0xbd),
                                                QColor(0xff, 0x7f, 0x0e), QColor(0x8c, 0x56, 0x4b),
                                                QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf),
                                                QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22)};
    std::vector<QColor> colours;
    std::array<bool, palette.size()> taken{};
    for (const TestProgress& test : tests) {
        std::size_t at =
            qHash(test.primaryArea + QLatin1Char('\n') + test.testName, 0U) % palette.size();
        for (std::size_t tried = 0; taken[at] && tried < palette.size(); ++tried) {
            at = (at + 1) % palette.size();
        }
        taken[at] = true;
        colours.push_back(palette[at]);
    }
    return colours;
}

QString pointText(const TestProgress& test, const TestProgress::Point& point) {
    return QStringLiteral("%1 (%2)\n%3\n%4 of %5 marks, %6 %\n%7")
        .arg(test.testName, test.primaryArea,
             point.finishedAt.toLocalTime().toString(QStringLiteral("d MMM yyyy HH:mm")))
        .arg(point.marks)
        .arg(point.totalPoints)
        .arg(point.percentage)
        .arg(point.verdict);
}

/// Exact values when the pointer rests on a point of the test.
void explainOnHover(QXYSeries* series, const TestProgress& test) {
    QObject::connect(series, &QXYSeries::hovered, series, [test](const QPointF& at, bool entered) {
        if (!entered) {
            QToolTip::hideText();
            return;
        }
        // The attempt nearest the pointer along the axis.
        const auto nearest =
            std::min_element(test.points.begin(), test.points.end(),
                             [&at](const TestProgress::Point& a, const TestProgress::Point& b) {
                                 return std::abs(a.order - at.x()) < std::abs(b.order - at.x());
                             });
        if (nearest != test.points.end()) {
            QToolTip::showText(QCursor::pos(), pointText(test, *nearest));
        }
    });
}

/// The legend under the chart, every name whole, wrapped to the room there is.
QString legendText(const ProgressFigures& figures, const std::vector<QColor>& colours,
                   bool everyArea) {
    QStringList entries;
    for (std::size_t i = 0; i < figures.tests.size(); ++i) {
        const TestProgress& test = figures.tests[i];
        const QString name = everyArea
                                 ? QStringLiteral("%1 (%2)").arg(test.testName, test.primaryArea)
                                 : test.testName;
        entries << QStringLiteral("<span style=\"color:%1\">&#9632;</span>&nbsp;%2")
                       .arg(colours[i].name(), name.toHtmlEscaped().replace(' ', "&nbsp;"));
    }
    return entries.join(QStringLiteral(" &nbsp; ")) +
           QStringLiteral("<br>Dashed: each test's pass mark, in its colour.");
}

void drawPercentages(QChart* chart, const ProgressFigures& figures, bool everyArea) {
    clear(chart);
    chart->setTitle(QStringLiteral("Percentage of each attempt, in order"));
    // Named in a legend of the view's own, where no name is cut short.
    chart->legend()->hide();
    // Attempts stand in order, each its own step; the date is shown where it
    // changes.
    auto* order = new QCategoryAxis;
    order->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    auto* percent = new QValueAxis;
    percent->setRange(0, 100);
    percent->setLabelFormat(QStringLiteral("%d %%"));
    chart->addAxis(order, Qt::AlignBottom);
    chart->addAxis(percent, Qt::AlignLeft);

    std::vector<const TestProgress::Point*> all;
    for (const TestProgress& test : figures.tests) {
        for (const TestProgress::Point& point : test.points) {
            all.push_back(&point);
        }
    }
    std::sort(all.begin(), all.end(),
              [](const auto* a, const auto* b) { return a->order < b->order; });
    const int count = static_cast<int>(all.size());
    if (count > 0) {
        const bool years = all.front()->finishedAt.daysTo(all.back()->finishedAt) > 300;
        const QString format = years ? QStringLiteral("MMM yyyy") : QStringLiteral("d MMM");
        // At most about eight labels, each where the date changes.
        const int spacing = std::max(1, count / 8);
        QString last;
        int lastAt = -spacing;
        for (const auto* point : all) {
            const QString label = point->finishedAt.toLocalTime().toString(format);
            if (label != last && point->order - lastAt >= spacing) {
                order->append(label, point->order);
                lastAt = point->order;
            }
            last = label;
        }
    }
    order->setRange(-0.5, std::max(count, 1) - 0.5);

    const bool markers = static_cast<std::size_t>(count) <= kMostPointsDrawn;
    const std::vector<QColor> colours = testColours(figures.tests);
    for (std::size_t t = 0; t < figures.tests.size(); ++t) {
        const TestProgress& test = figures.tests[t];
        const QColor& colour = colours[t];
        const QString name = everyArea
                                 ? QStringLiteral("%1 (%2)").arg(test.testName, test.primaryArea)
                                 : test.testName;
        auto* series = new QLineSeries;
        series->setColor(colour);
        if (test.points.size() > kMostPointsDrawn) {
            series->setName(name + QStringLiteral(", average of %1").arg(kAveragedOver));
            double sum = 0;
            for (std::size_t i = 0; i < test.points.size(); ++i) {
                sum += test.points[i].percentage;
                if (i >= kAveragedOver) {
                    sum -= test.points[i - kAveragedOver].percentage;
                }
                const double n = static_cast<double>(std::min(i + 1, kAveragedOver));
                series->append(test.points[i].order, sum / n);
            }
            auto* latest = new QScatterSeries;
            latest->setColor(colour);
            latest->setMarkerSize(7);
            latest->setName(name + QStringLiteral(", latest"));
            for (std::size_t i = test.points.size() - kLatestAsPoints; i < test.points.size();
                 ++i) {
                latest->append(test.points[i].order, test.points[i].percentage);
            }
            chart->addSeries(latest);
            latest->attachAxis(order);
            latest->attachAxis(percent);
            explainOnHover(latest, test);
        } else {
            series->setName(name);
            series->setPointsVisible(markers);
            for (const TestProgress::Point& point : test.points) {
                series->append(point.order, point.percentage);
            }
            explainOnHover(series, test);
        }
        chart->addSeries(series);
        series->attachAxis(order);
        series->attachAxis(percent);

        // The pass mark in the test's colour, dashed, over the test's span.
        auto* passMark = new QLineSeries;
        QPen pen(colour);
        pen.setStyle(Qt::DashLine);
        pen.setWidth(1);
        passMark->setPen(pen);
        passMark->append(-0.5, test.points.back().passMark);
        passMark->append(count - 0.5, test.points.back().passMark);
        chart->addSeries(passMark);
        passMark->attachAxis(order);
        passMark->attachAxis(percent);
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
        // The value stands in the name too, so a short bar or none reads as
        // well as a long one.
        names << QStringLiteral("%1: %2 % of %3")
                     .arg(it->area)
                     .arg(QString::number(it->share() * 100.0, 'f', it->correct == 0 ? 0 : 1))
                     .arg(it->questions);
    }
    set->setLabelColor(Qt::black);
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    series->setLabelsVisible(false);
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
      empty_(new QLabel(this)), legend_(new QLabel(this)),
      missedTitle_(new QLabel(QStringLiteral("Questions you keep missing"), this)),
      missedList_(new QListWidget(this)),
      practise_(new QPushButton(QStringLiteral("Practise these"), this)) {
    setObjectName(QStringLiteral("Progress"));
    setAutoFillBackground(true);
    QFont font = title_->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    title_->setFont(font);
    title_->setWordWrap(true);
    empty_->setObjectName(QStringLiteral("NothingPractised"));
    empty_->setWordWrap(true);
    empty_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    empty_->hide();
    legend_->setObjectName(QStringLiteral("Legend"));
    legend_->setWordWrap(true);
    legend_->setTextFormat(Qt::RichText);
    areaScroll_->setWidget(areas_);
    areaScroll_->setWidgetResizable(true);
    areaScroll_->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(empty_, 1);
    layout->addWidget(percentages_, 1);
    layout->addWidget(legend_);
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
    // A primary area without attempts says so in words.
    const bool nothing = figures.tests.empty();
    empty_->setVisible(nothing);
    percentages_->setVisible(!nothing);
    legend_->setVisible(!nothing);
    areaScroll_->setVisible(!nothing);
    if (nothing) {
        empty_->setText(QStringLiteral("Nothing has been practised in %1 yet. The percentage of "
                                       "each test you finish will show here.")
                            .arg(primaryArea));
        return;
    }
    drawPercentages(percentages_->chart(), figures, primaryArea.isEmpty());
    legend_->setText(legendText(figures, testColours(figures.tests), primaryArea.isEmpty()));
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
