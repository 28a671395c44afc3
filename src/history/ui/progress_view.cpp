#include "history/ui/progress_view.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QScatterSeries>
#include <QScreen>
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
constexpr int kWidest = 1100;
constexpr int kTallest = 760;
// Narrower than this the type is smaller and an area's value stands on a line
// of its own; wider than kSideBySide the two charts stand side by side.
constexpr int kCompactBelow = 380;
constexpr int kSideBySide = 760;
// Narrower than this the areas' names have no room beside their bars.
constexpr int kNamesBesideBars = 240;

QChartView* chartView(QWidget* parent, const char* name) {
    auto* view = new QChartView(new QChart, parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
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
                   bool everyArea, bool compact) {
    QStringList entries;
    for (std::size_t i = 0; i < figures.tests.size(); ++i) {
        const TestProgress& test = figures.tests[i];
        const QString name = everyArea
                                 ? QStringLiteral("%1 (%2)").arg(test.testName, test.primaryArea)
                                 : test.testName;
        entries << QStringLiteral("<span style=\"color:%1\">&#9632;</span>&nbsp;%2")
                       .arg(colours[i].name(), name.toHtmlEscaped());
    }
    // Narrow, each test on a line of its own.
    return entries.join(compact ? QStringLiteral("<br>") : QStringLiteral(" &nbsp; ")) +
           QStringLiteral("<br>Dashed: each test's pass mark, in its colour.");
}

/// text broken into lines no wider than width where it has spaces, as rich
/// text: the charts cut a line too long for them short.
QString wrapped(const QString& text, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines << line.toHtmlEscaped();
            line = word;
        } else {
            line = longer;
        }
    }
    lines << line.toHtmlEscaped();
    return lines.join(QStringLiteral("<br>"));
}

QFont bold(QFont font) {
    font.setBold(true);
    return font;
}

/// How the charts are drawn for the room they have.
struct ChartStyle {
    QFont font;
    int width = 0;        // of one chart
    bool compact = false; // narrow: fewer and shorter axis labels, no margins
};

void fitChart(QChart* chart, const ChartStyle& style) {
    const int margin = style.compact ? 0 : 4;
    chart->setMargins(QMargins(margin, margin, margin, margin));
    chart->layout()->setContentsMargins(margin, margin, margin, margin);
    chart->setBackgroundRoundness(style.compact ? 0 : 5);
}

/// The type of the charts' titles and axes.
void setFonts(QChart* chart, const QFont& font) {
    QFont title = font;
    title.setBold(true);
    chart->setTitleFont(title);
    for (QAbstractAxis* axis : chart->axes()) {
        axis->setLabelsFont(font);
    }
}

void drawPercentages(QChart* chart, const ProgressFigures& figures, bool everyArea,
                     const ChartStyle& style) {
    clear(chart);
    fitChart(chart, style);
    chart->setTitle(wrapped(QStringLiteral("Percentage of each attempt, in order"),
                            bold(style.font), style.width - 24));
    // Named in a legend of the view's own, where no name is cut short.
    chart->legend()->hide();
    // Attempts stand in order, each its own step; the date is shown where it
    // changes.
    auto* order = new QCategoryAxis;
    order->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    auto* percent = new QValueAxis;
    percent->setRange(0, 100);
    percent->setLabelFormat(style.compact ? QStringLiteral("%d") : QStringLiteral("%d %%"));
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
        // As many labels as the axis has room for, each where the date changes,
        // and none so near the axis's end that it would stand past it.
        const QFontMetrics metrics(style.font);
        const int labelWidth = metrics.horizontalAdvance(years ? QStringLiteral("Sep 2026")
                                                               : QStringLiteral("30 Dec"));
        const double axisWidth =
            std::max(1, style.width - metrics.horizontalAdvance(QStringLiteral("100 %")) - 24);
        const int mostLabels = std::max(1, static_cast<int>(axisWidth / (labelWidth * 1.5)));
        const int spacing = std::max(1, count / mostLabels);
        const double lastLabelAt = count - 0.5 - (labelWidth / 2.0 + 4) * count / axisWidth;
        QString last;
        int lastAt = -spacing;
        for (const auto* point : all) {
            const QString label = point->finishedAt.toLocalTime().toString(format);
            if (label != last && point->order - lastAt >= spacing &&
                (lastAt < 0 || point->order <= lastLabelAt)) {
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

void drawAreas(QChart* chart, const ProgressFigures& figures, const ChartStyle& style) {
    clear(chart);
    fitChart(chart, style);
    // "100 %" stands on the share axis's end: room for its right half.
    QMargins margins = chart->margins();
    margins.setRight(std::max(
        margins.right(), QFontMetrics(style.font)
                                     .horizontalAdvance(style.compact ? QStringLiteral("100")
                                                                      : QStringLiteral("100 %")) /
                                 2 +
                             2));
    chart->setMargins(margins);
    chart->setTitle(
        wrapped(QStringLiteral("Correct by area of knowledge, last %1 tests (questions)")
                    .arg(kRecentAttempts),
                bold(style.font), style.width - 24));
    // The names take up to two fifths of the chart's width, broken into lines.
    const int nameWidth = std::max(40, style.width * 2 / 5);
    const QFontMetrics metrics(style.font);
    chart->legend()->hide();
    auto* set = new QBarSet(QStringLiteral("Correct"));
    QStringList names;
    // The category axis runs upwards: the strongest goes in first, so the
    // weakest stands at the top.
    for (auto it = figures.areas.rbegin(); it != figures.areas.rend(); ++it) {
        *set << it->share() * 100.0;
        // The value stands in the name too, so a short bar or none reads as
        // well as a long one.
        // Where name and value are too long for a line, the value has one of its own.
        const QString value =
            QStringLiteral("%1 % of %2")
                .arg(QString::number(it->share() * 100.0, 'f', it->correct == 0 ? 0 : 1))
                .arg(it->questions);
        const QString line = it->area + QStringLiteral(": ") + value;
        names << (metrics.horizontalAdvance(line) <= nameWidth
                      ? line.toHtmlEscaped()
                      : wrapped(it->area, style.font, nameWidth) + QStringLiteral("<br>") +
                            value.toHtmlEscaped());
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
    share->setLabelFormat(style.compact ? QStringLiteral("%d") : QStringLiteral("%d %%"));
    share->setTickCount(style.compact ? 3 : 5);
    chart->addAxis(categories, Qt::AlignLeft);
    chart->addAxis(share, Qt::AlignBottom);
    series->attachAxis(categories);
    series->attachAxis(share);
}

/// The areas as lines of text, each with a bar of its share under it, for a
/// view too narrow for the chart's names.
QString areasText(const ProgressFigures& figures) {
    QString text =
        QStringLiteral("<b>Correct by area of knowledge, last %1 tests</b>").arg(kRecentAttempts);
    for (const AreaShare& area : figures.areas) {
        const int percent = static_cast<int>(std::lround(area.share() * 100.0));
        text += QStringLiteral("<br>%1: %2 % of %3")
                    .arg(area.area.toHtmlEscaped(),
                         QString::number(area.share() * 100.0, 'f', area.correct == 0 ? 0 : 1))
                    .arg(area.questions);
        text += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>");
        if (percent > 0) {
            text += QStringLiteral("<td width=\"%1%\" bgcolor=\"#209fdf\" "
                                   "style=\"font-size:4pt\">&nbsp;</td>")
                        .arg(percent);
        }
        text += QStringLiteral("<td style=\"font-size:4pt\">&nbsp;</td></tr></table>");
    }
    return text;
}

} // namespace

ProgressView::ProgressView(QWidget* backdrop)
    : QWidget(backdrop), title_(new QLabel(this)), percentages_(chartView(this, "Percentages")),
      areas_(chartView(nullptr, "Areas")), areaScroll_(new QScrollArea(this)),
      empty_(new QLabel(this)), legend_(new QLabel(this)),
      missedTitle_(new QLabel(QStringLiteral("Questions you keep missing"), this)),
      missedList_(new QListWidget(this)),
      practise_(new QPushButton(QStringLiteral("Practise these"), this)),
      areasInWords_(new QLabel(this)) {
    setObjectName(QStringLiteral("Progress"));
    setAutoFillBackground(true);
    title_->setWordWrap(true);
    empty_->setObjectName(QStringLiteral("NothingPractised"));
    empty_->setWordWrap(true);
    empty_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    empty_->hide();
    legend_->setObjectName(QStringLiteral("Legend"));
    legend_->setWordWrap(true);
    legend_->setTextFormat(Qt::RichText);
    areasInWords_->setObjectName(QStringLiteral("AreasInWords"));
    areasInWords_->setWordWrap(true);
    areasInWords_->setTextFormat(Qt::RichText);
    areasInWords_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    areasInWords_->hide();
    areaScroll_->setWidget(areas_);
    areaScroll_->setWidgetResizable(true);
    areaScroll_->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(empty_, 1);
    // The percentages with their legend, and the areas: one above the other,
    // or side by side when the view is wide.
    auto* percentagesColumn = new QVBoxLayout;
    percentagesColumn->addWidget(percentages_, 1);
    percentagesColumn->addWidget(legend_);
    charts_ = new QBoxLayout(QBoxLayout::TopToBottom);
    charts_->addLayout(percentagesColumn, 1);
    charts_->addWidget(areaScroll_, 1);
    charts_->addWidget(areasInWords_, 1);
    layout->addLayout(charts_, 1);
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
    areasInWords_->setVisible(false);
    if (nothing) {
        empty_->setText(QStringLiteral("Nothing has been practised in %1 yet. The percentage of "
                                       "each test you finish will show here.")
                            .arg(primaryArea));
    }
    figures_ = figures;
    primaryArea_ = primaryArea;
    // Hidden, it is drawn once placed or shown, for the size it has then.
    arranged_ = false;
    if (isVisible()) {
        arrange();
    }
}

void ProgressView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!arranged_) {
        arrange();
    }
}

void ProgressView::arrange() {
    arranged_ = true;
    const bool compact = width() < kCompactBelow;
    // Smaller type in a narrow view, never below what reads at the screen's
    // pixel density.
    QFont font = QApplication::font();
    if (compact) {
        // A screen of double density keeps small type legible.
        const double ratio = devicePixelRatioF() >= 2 ? 0.65 : 0.85;
        font.setPointSizeF(std::max(5.5, font.pointSizeF() * ratio));
    }
    layout()->setContentsMargins(compact ? QMargins(4, 4, 4, 4) : QMargins(9, 9, 9, 9));
    QFont titleFont = font;
    titleFont.setBold(true);
    titleFont.setPointSizeF(font.pointSizeF() * 1.3);
    title_->setFont(titleFont);
    empty_->setFont(font);
    legend_->setFont(font);
    missedTitle_->setFont(font);
    missedList_->setFont(font);
    practise_->setFont(font);
    const bool sideBySide = width() >= kSideBySide;
    charts_->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (figures_.tests.empty()) {
        return;
    }
    const bool everyArea = primaryArea_.isEmpty();
    const ChartStyle style{font, sideBySide ? width() / 2 - 16 : width() - 24, compact};
    drawPercentages(percentages_->chart(), figures_, everyArea, style);
    setFonts(percentages_->chart(), font);
    legend_->setText(legendText(figures_, testColours(figures_.tests), everyArea, compact));
    // Too narrow for the names beside the bars, the areas are told in words.
    const bool inWords = width() < kNamesBesideBars;
    areaScroll_->setVisible(!inWords);
    areasInWords_->setVisible(inWords);
    if (inWords) {
        areasInWords_->setFont(font);
        areasInWords_->setText(areasText(figures_));
        return;
    }
    drawAreas(areas_->chart(), figures_, style);
    setFonts(areas_->chart(), font);
    const int rowHeight = QFontMetrics(font).lineSpacing() * (compact ? 2 : 1) + 10;
    areas_->setMinimumHeight(QFontMetrics(font).lineSpacing() * 5 +
                             rowHeight *
                                 static_cast<int>(std::max<std::size_t>(figures_.areas.size(), 1)));
    percentages_->setMinimumHeight(QFontMetrics(font).lineSpacing() * 12);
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
    // The part of the backdrop on the screen: its frame may push it past an edge.
    QRect shown = backdrop->rect();
    if (const QScreen* screen = backdrop->screen()) {
        const QRect free = screen->availableGeometry();
        shown &= QRect(backdrop->mapFromGlobal(free.topLeft()), free.size());
    }
    // A small screen keeps less room around the view.
    const int margin = shown.width() < 1200 || shown.height() < 900 ? kMargin / 2 : kMargin;
    const int left = shown.left() + margin;
    const int top = shown.top() + margin;
    const int right = shown.right() - margin;
    const int bottom = shown.bottom() - margin;
    // The room right of, left of, below and above the window, the sides first.
    const std::array<QRect, 4> rooms{
        QRect(QPoint(area.right() + 1 + margin, top), QPoint(right, bottom)),
        QRect(QPoint(left, top), QPoint(area.left() - 1 - margin, bottom)),
        QRect(QPoint(left, area.bottom() + 1 + margin), QPoint(right, bottom)),
        QRect(QPoint(left, top), QPoint(right, area.top() - 1 - margin))};
    const auto usable = [](const QRect& room) {
        return room.isValid() ? std::min(room.width(), kWidest) * std::min(room.height(), kTallest)
                              : 0;
    };
    const auto best =
        std::max_element(rooms.begin(), rooms.end(),
                         [&](const QRect& a, const QRect& b) { return usable(a) < usable(b); });
    const QRect room = best->isValid() ? *best : QRect(left, top, 0, 0);
    const bool beside = best - rooms.begin() < 2;
    const int width = std::min(room.width(), kWidest);
    const int height = std::min(room.height(), std::max(area.height(), beside ? kTallest : 640));
    // Beside the window level with its middle, above or below it centred on it.
    const int x = beside ? (best == rooms.begin() ? room.left() : room.right() + 1 - width)
                         : std::clamp(area.center().x() - width / 2, room.left(),
                                      std::max(room.left(), room.right() + 1 - width));
    const int y = beside ? std::clamp(area.center().y() - height / 2, room.top(),
                                      std::max(room.top(), room.bottom() + 1 - height))
                         : (best - rooms.begin() == 2 ? room.top() : room.bottom() + 1 - height);
    const bool resized = size() != QSize(width, height);
    setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    if (resized || !arranged_) {
        arrange();
    }
}

} // namespace atpl::ui
