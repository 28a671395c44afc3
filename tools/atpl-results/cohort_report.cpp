/*
 * Builds the instructors' results page from the candidates' attempts and the item statistics, as
 * one HTML string. SummariseCohort works out each candidate's last result per test, readiness per
 * primary area and trend. CohortWeakestAreas pools each candidate's recent attempts and ranks
 * areas of knowledge by share correct. WriteReport calls both, adds the question table, and adds
 * per-candidate SVG charts from ComputeProgress. Every text taken from the input passes through
 * esc before it enters the markup. CandidateSummary::last points into the candidates' attempt
 * vectors, so summaries must not outlive the candidates they were made from.
 */
#include "cohort_report.h"

#include <algorithm>
#include <set>

namespace atpl::cohort {
namespace {

// Used twice: as the number of last attempts of a test that must all pass for readiness, and as
// the size of each of the two windows the trend compares.
constexpr int kReadyRun = 3;

// toHtmlEscaped turns <, >, & and " into entities, so names and verdicts can neither break the
// markup nor leave an attribute value.
std::string esc(const QString& text) {
    return text.toHtmlEscaped().toStdString();
}

std::string fixed(double value, int decimals) {
    return QString::number(value, 'f', decimals).toStdString();
}

// An absent value, such as an undefined discrimination, is shown as a dash instead of a number.
std::string optionalFixed(const std::optional<double>& value, int decimals) {
    return value ? fixed(*value, decimals) : std::string("&ndash;");
}

/// The percentages of one test over time as a small line chart, with the
/// pass mark dashed.
std::string progressChart(const TestProgress& test) {
    // x spreads the points evenly between pad and width minus pad, and a single point sits at the
    // centre, 160; for n = 3 the points fall at 6, 160 and 314. y puts 100% at the top (6) and 0%
    // at the bottom (104), so 75% lands at 6 + 98 × 0.25 = 30.5.
    constexpr double width = 320;
    constexpr double height = 110;
    constexpr double pad = 6;
    const std::size_t n = test.points.size();
    auto x = [&](std::size_t i) {
        return n < 2
                   ? width / 2
                   : pad + (width - 2 * pad) * static_cast<double>(i) / static_cast<double>(n - 1);
    };
    auto y = [&](double percent) { return pad + (height - 2 * pad) * (100.0 - percent) / 100.0; };
    std::string svg =
        R"(<svg class="chart" width="320" height="110" viewBox="0 0 320 110" role="img" )"
        R"(aria-label=")" +
        esc(test.testName) + R"(">)";
    svg += R"(<rect x="0" y="0" width="320" height="110" fill="#f7f7f7"/>)";
    if (!test.points.empty()) {
        // The dashed line uses the last point's pass mark, while each circle below is coloured
        // against its own point's pass mark.
        const double pass = y(test.points.back().passMark);
        svg += R"(<line x1="0" x2="320" y1=")" + fixed(pass, 1) + R"(" y2=")" + fixed(pass, 1) +
               R"(" stroke="#b00" stroke-dasharray="4 3"/>)";
    }
    std::string points;
    for (std::size_t i = 0; i < n; ++i) {
        points += fixed(x(i), 1) + "," + fixed(y(test.points[i].percentage), 1) + " ";
    }
    svg +=
        R"(<polyline fill="none" stroke="#1f5fa8" stroke-width="2" points=")" + points + R"("/>)";
    for (std::size_t i = 0; i < n; ++i) {
        const auto& point = test.points[i];
        // A circle is green at or above its pass mark and red below it; its title, shown on hover,
        // gives the ISO finish time and the percentage.
        svg += R"(<circle cx=")" + fixed(x(i), 1) + R"(" cy=")" + fixed(y(point.percentage), 1) +
               R"(" r="3" fill=")" + (point.percentage >= point.passMark ? "#2a7d2a" : "#b00") +
               R"("><title>)" + esc(point.finishedAt.toString(Qt::ISODate)) + ": " +
               std::to_string(point.percentage) + "%</title></circle>";
    }
    return svg + "</svg>";
}

/// A horizontal bar of share, 0..1.
std::string shareBar(double share) {
    // The width is 200 times the share; for example, 0.6 gives 120.0, drawn red because it is
    // below 0.75, while 0.75 and above are green.
    const std::string w = fixed(200 * share, 1);
    return R"(<svg width="200" height="12" viewBox="0 0 200 12"><rect width="200" height="12" )"
           R"(fill="#eee"/><rect width=")" +
           w + R"(" height="12" fill=")" + (share < 0.75 ? "#c0504d" : "#4f9a4f") + R"("/></svg>)";
}

// Rows keep the order of areas as given, so CohortWeakestAreas' ranking puts the weakest first;
// the share is printed with no decimals.
std::string areaTable(const std::vector<AreaShare>& areas) {
    if (areas.empty()) {
        return "<p>No question with an area of knowledge.</p>\n";
    }
    std::string html = "<table class=\"areas\"><tr><th>Area of knowledge</th><th>Correct</th>"
                       "<th>Questions</th><th>Share</th><th></th></tr>\n";
    for (const AreaShare& area : areas) {
        html += "<tr><td>" + esc(area.area) + "</td><td>" + std::to_string(area.correct) +
                "</td><td>" + std::to_string(area.questions) + "</td><td>" +
                fixed(100 * area.share(), 0) + "%</td><td>" + shareBar(area.share()) +
                "</td></tr>\n";
    }
    return html + "</table>\n";
}

// Keeps the last kRecentAttempts entries, which are the newest only if attempts are oldest first,
// as ReadHistoryCsv sorts them. The min keeps the unsigned subtraction from wrapping; with fewer
// attempts than the limit, from is 0 and all are kept.
std::vector<Attempt> recent(const std::vector<Attempt>& attempts) {
    const std::size_t from =
        attempts.size() - std::min<std::size_t>(attempts.size(), kRecentAttempts);
    return {attempts.begin() + static_cast<std::ptrdiff_t>(from), attempts.end()};
}

} // namespace

std::vector<CandidateSummary> SummariseCohort(const std::vector<Candidate>& candidates) {
    // An area's tests: those any candidate attempted in it.
    std::map<QString, std::set<QString>> testsOfArea;
    for (const Candidate& candidate : candidates) {
        for (const Attempt& attempt : candidate.attempts) {
            testsOfArea[attempt.primaryArea].insert(attempt.testName);
        }
    }
    std::vector<CandidateSummary> summaries;
    for (const Candidate& candidate : candidates) {
        CandidateSummary summary;
        summary.name = candidate.name;
        summary.attempts = static_cast<int>(candidate.attempts.size());
        std::map<std::pair<QString, QString>, std::vector<const Attempt*>> byTest;
        std::set<QString> areas;
        for (const Attempt& attempt : candidate.attempts) {
            // Attempts are oldest first, so each later attempt overwrites the entry and the newest
            // remains. The pointers refer into candidate.attempts.
            summary.last[attempt.testName] = &attempt;
            // The key pairs area with test, so one test name under two primary areas is counted
            // separately in each.
            byTest[{attempt.primaryArea, attempt.testName}].push_back(&attempt);
            areas.insert(attempt.primaryArea);
        }
        for (const QString& area : areas) {
            bool ready = true;
            for (const QString& test : testsOfArea[area]) {
                // operator[] yields an empty list for a test this candidate never tried, which
                // then fails the size check.
                const auto& tries = byTest[{area, test}];
                // The size check comes first, so tries.end() - kReadyRun is only formed when there
                // are at least three tries.
                if (tries.size() < static_cast<std::size_t>(kReadyRun) ||
                    std::any_of(tries.end() - kReadyRun, tries.end(),
                                [](const Attempt* a) { return a->percentage < a->passMark; })) {
                    ready = false;
                }
            }
            // areas is a std::set, so readiness is listed in area-name order.
            summary.areas.push_back({area, ready});
        }
        const auto& all = candidate.attempts;
        // The trend mixes all tests in attempt order. Example: the last three are 80, 70 and 90
        // (sum 240) and the three before are all 60 (sum 180), giving (240 − 180) / 3 = +20. With
        // fewer than six attempts, trend stays empty.
        if (all.size() >= 2 * static_cast<std::size_t>(kReadyRun)) {
            double late = 0;
            double early = 0;
            for (std::size_t i = 0; i < static_cast<std::size_t>(kReadyRun); ++i) {
                late += all[all.size() - 1 - i].percentage;
                early += all[all.size() - 1 - kReadyRun - i].percentage;
            }
            summary.trend = (late - early) / kReadyRun;
        }
        summaries.push_back(std::move(summary));
    }
    return summaries;
}

std::vector<AreaShare> CohortWeakestAreas(const std::vector<Candidate>& candidates) {
    std::vector<Attempt> pooled;
    for (const Candidate& candidate : candidates) {
        // recent returns a new vector, so moving from its elements leaves the candidates' attempts
        // untouched.
        for (Attempt& attempt : recent(candidate.attempts)) {
            pooled.push_back(std::move(attempt));
        }
    }
    std::map<QString, AreaShare> shares;
    for (const Attempt& attempt : pooled) {
        for (const QuestionRecord& question : attempt.questions) {
            // Questions with no area of knowledge are left out of every share.
            if (question.areaOfKnowledge.isEmpty()) {
                continue;
            }
            AreaShare& share = shares[question.areaOfKnowledge];
            share.area = question.areaOfKnowledge;
            ++share.questions;
            // Only "Correct" counts as right; "Wrong" and "No Attempt" count as asked.
            share.correct += question.outcome == QLatin1String("Correct") ? 1 : 0;
        }
    }
    std::vector<AreaShare> ranked;
    ranked.reserve(shares.size());
    for (auto& [name, share] : shares) {
        ranked.push_back(share);
    }
    // The shares are compared by cross-multiplying, with no division and no rounding. For example,
    // 2/3 against 4/6 gives 12 = 12, and the tie goes to the area with more questions. Full ties
    // keep the map's name order because the sort is stable. The long long products keep large
    // counts from overflowing int.
    std::stable_sort(ranked.begin(), ranked.end(), [](const AreaShare& a, const AreaShare& b) {
        // a.correct / a.questions < b.correct / b.questions, exactly.
        const long long left = 1LL * a.correct * b.questions;
        const long long right = 1LL * b.correct * a.questions;
        if (left != right) {
            return left < right;
        }
        return a.questions > b.questions;
    });
    return ranked;
}

std::string WriteReport(const std::vector<Candidate>& candidates,
                        const std::vector<ItemStatistics>& items, int minResponses,
                        const QDateTime& generatedAt) {
    // The summaries point into candidates, which outlive this call.
    const auto summaries = SummariseCohort(candidates);
    // The Content-Security-Policy blocks every fetched resource and script and allows only inline
    // style. The charts are inline SVG within the page, so they still show.
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "style-src 'unsafe-inline'\">"
        "<title>ATPL Theory Practice: results</title><style>"
        "body{font-family:sans-serif;margin:1.5em;color:#222}"
        "table{border-collapse:collapse;margin:.5em 0 1.5em}"
        "th,td{border:1px solid #ccc;padding:3px 6px;text-align:left;vertical-align:top}"
        "th{background:#eef}.ready{color:#2a7d2a;font-weight:bold}.notready{color:#999}"
        ".flag{color:#b00}.candidate{margin-top:2em}.chart{margin:2px 8px 8px 0}"
        "</style></head><body>\n<h1>Results of " +
        std::to_string(candidates.size()) + " candidate(s)</h1>\n<p>Generated " +
        esc(generatedAt.toString(Qt::ISODate)) +
        ". A candidate is ready in a primary area when the last three attempts of each of "
        "its tests are at or above the pass mark.</p>\n";

    html += "<h2>Candidates</h2>\n<table id=\"candidates\"><tr><th>Candidate</th><th>Attempts</th>"
            "<th>Last result per test</th><th>Trend</th><th>Ready</th></tr>\n";
    for (const CandidateSummary& summary : summaries) {
        std::string last;
        // Tests are listed in the order of the map's QString keys.
        for (const auto& [test, attempt] : summary.last) {
            last += esc(test) + ": " + std::to_string(attempt->percentage) + "% (" +
                    esc(attempt->verdict) + ")<br>";
        }
        std::string ready;
        for (const AreaReadiness& area : summary.areas) {
            ready += std::string("<span class=\"") + (area.ready ? "ready" : "notready") + "\">" +
                     esc(area.primaryArea) + (area.ready ? ": ready" : ": not yet") + "</span><br>";
        }
        std::string trend = "&ndash;";
        if (summary.trend) {
            // Positive trends get an explicit "+"; negative ones already carry their "-", and a
            // zero trend prints as 0.0.
            trend = (*summary.trend > 0 ? "+" : "") + fixed(*summary.trend, 1);
        }
        html += "<tr><td>" + esc(summary.name) + "</td><td>" + std::to_string(summary.attempts) +
                "</td><td>";
        html += last;
        html += "</td><td>" + trend + "</td><td>";
        html += ready;
        html += "</td></tr>\n";
    }
    html += "</table>\n";

    html += "<h2>Areas the cohort answers worst</h2>\n<p>Over each candidate's last " +
            std::to_string(kRecentAttempts) + " attempts.</p>\n" +
            areaTable(CohortWeakestAreas(candidates));

    html += "<h2>Questions</h2>\n<p>From each candidate's first attempt at each question. "
            "Flags are raised on questions answered at least " +
            std::to_string(minResponses) +
            " times. Discrimination: the correlation of the question's score with the rest "
            "of the test.</p>\n<table id=\"questions\"><tr><th>Bank</th><th>Number</th>"
            "<th>Area of knowledge</th><th>Answers</th><th>Facility</th><th>SD</th>"
            "<th>Discrimination</th><th>Efficiency</th><th>Key</th><th>a</th><th>b</th>"
            "<th>c</th><th>d</th><th>Flags</th></tr>\n";
    for (const ItemStatistics& item : items) {
        html +=
            "<tr><td>" + esc(item.bank) + "</td><td>" + std::to_string(item.number) + "</td><td>" +
            esc(item.areaOfKnowledge) + "</td><td>" + std::to_string(item.responses) + "</td><td>" +
            fixed(item.facility, 2) + "</td><td>" + fixed(item.standardDeviation, 2) + "</td><td>" +
            optionalFixed(item.discrimination, 2) + "</td><td>" +
            optionalFixed(item.discriminativeEfficiency, 2) + "</td><td>" + esc(item.key) + "</td>";
        // Each count becomes a percentage of the answers that chose an option; for example, 3 of
        // 12 gives 25%. When withChoice is 0 a dash is written instead, avoiding division by zero.
        for (const int count : item.chosen) {
            html += "<td>" +
                    (item.withChoice == 0 ? std::string("&ndash;")
                                          : fixed(100.0 * count / item.withChoice, 0) + "%") +
                    "</td>";
        }
        std::string flags;
        for (const ItemFlag flag : item.flags) {
            // The short flag name is visible, and its full text is the hover title.
            flags += R"(<span class="flag" title=")" + esc(QString::fromStdString(flagText(flag))) +
                     R"(">)" + flagName(flag) + "</span> ";
        }
        html += "<td>" + flags + "</td></tr>\n";
    }
    html += "</table>\n";

    html += "<h2>Each candidate</h2>\n<p>Each test's percentage per attempt, oldest first; "
            "the dashed line is its pass mark.</p>\n";
    for (const Candidate& candidate : candidates) {
        // The progress figures are computed per candidate from that candidate's own attempts,
        // oldest first.
        const ProgressFigures figures = ComputeProgress(candidate.attempts);
        html += "<div class=\"candidate\"><h3>" + esc(candidate.name) + "</h3>\n";
        for (const TestProgress& test : figures.tests) {
            html += "<figure style=\"display:inline-block;margin:0\">" + progressChart(test) +
                    "<figcaption>" + esc(test.testName) + "</figcaption></figure>\n";
        }
        html += "<h4>By area of knowledge, last " + std::to_string(kRecentAttempts) +
                " attempts</h4>\n" + areaTable(figures.areas) + "</div>\n";
    }
    return html + "</body></html>\n";
}

} // namespace atpl::cohort
