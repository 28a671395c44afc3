/*
 * Turns candidates' attempts into per-question statistics and flags, writes them as CSV, and reads
 * the flagged questions back from such a CSV. ComputeItemStatistics first gathers one Response per
 * candidate for each (bank, number), taken from that candidate's earliest attempt at the question.
 * It then derives facility, standard deviation, discrimination and flags from those Responses
 * through the helpers in the anonymous namespace. WriteItemStatisticsCsv writes sixteen columns,
 * and ReadFlaggedQuestions depends on bank, number and flags staying at positions 0, 1 and 14.
 */
#include "item_statistics.h"

#include "csv.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace atpl::cohort {
namespace {

/// A correlation this close to zero is zero: sums of thirds and fifths
/// leave traces of rounding.
constexpr double kRoundingNoise = 1e-9;

/// One candidate's first answer to a question.
struct Response {
    // Only the outcome text "Correct" scores 1; any other outcome, including an unanswered one,
    // scores 0.
    double score = 0; // 1 correct, else 0
    // Marks earned elsewhere in the same attempt over the points available elsewhere. For example,
    // 14 of 20 marks with this 2-point question correct gives (14 - 2) / 18 ≈ 0.667. Answered
    // wrong, it gives 14 / 18 ≈ 0.778.
    double rest = 0;  // the rest of the test, 0..1
    // False when the question carries all of the attempt's points, so no rest exists. Such
    // responses count towards facility but are left out of discrimination and keyBeaten.
    bool hasRest = false;
    // Empty when the record holds no chosen answer. It may also hold text other than a to d, which
    // letterIndex then ignores.
    std::optional<QString> chosen;
};

// All first responses to one (bank, number), in the order candidates were read. The key is taken
// from the last of them that was correct with a lettered choice.
struct Item {
    QString area;
    std::vector<Response> responses;
    QString key;
};

// An empty vector yields 0 rather than dividing by zero.
double mean(const std::vector<double>& v) {
    double sum = 0;
    for (const double x : v) {
        sum += x;
    }
    return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
}

/// Sum of (x - mean x)(y - mean y).
double coSum(const std::vector<double>& x, const std::vector<double>& y) {
    // The caller must pass x and y of equal length; both means are taken over their own vectors.
    const double mx = mean(x);
    const double my = mean(y);
    double sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sum += (x[i] - mx) * (y[i] - my);
    }
    return sum;
}

// Maps "a".."d" to 0..3. Upper case, longer strings and other letters give -1, so "A" or "ab" is
// never counted as a choice.
int letterIndex(const QString& letter) {
    if (letter.size() != 1 || letter[0] < QLatin1Char('a') || letter[0] > QLatin1Char('d')) {
        return -1;
    }
    return letter[0].unicode() - 'a';
}

// Leaves both optionals empty unless at least two responses have a rest and neither the scores nor
// the rests are all equal. For example, x = {1,0,1} and r = {0.8,0.4,0.6} give sxx = 2/3, srr =
// 0.08 and sxr = 0.2, so the correlation is 0.2 / √(0.0533) ≈ 0.866.
void discriminate(const Item& item, ItemStatistics& stats) {
    std::vector<double> x;
    std::vector<double> r;
    for (const Response& response : item.responses) {
        if (response.hasRest) {
            x.push_back(response.score);
            r.push_back(response.rest);
        }
    }
    if (x.size() < 2) {
        return;
    }
    const double sxx = coSum(x, x);
    const double srr = coSum(r, r);
    if (sxx <= 0 || srr <= 0) {
        return;
    }
    const double sxr = coSum(x, r);
    // Pearson correlation of score against rest: covariance over the product of the two spreads,
    // with the 1/n factors cancelling.
    stats.discrimination = sxr / std::sqrt(sxx * srr);
    // The largest covariance the same scores allow pairs them in the same order.
    std::vector<double> xs = x;
    std::vector<double> rs = r;
    std::sort(xs.begin(), xs.end());
    std::sort(rs.begin(), rs.end());
    // Sorting both vectors separately pairs the lowest score with the lowest rest, which gives the
    // greatest co-sum these values allow. In the example above, the sorted pairs also yield 0.2,
    // so the efficiency is 1.0.
    const double most = coSum(xs, rs);
    if (most > 0) {
        stats.discriminativeEfficiency = sxr / most;
    }
}

/// Whether a distractor is chosen more often than the key by the stronger
/// half: the half with the higher rest of the test.
bool keyBeaten(const Item& item, const QString& key) {
    // No lettered key means no correct lettered answer was seen, so no distractor can be said to
    // beat it.
    const int keyIndex = letterIndex(key);
    if (keyIndex < 0) {
        return false;
    }
    std::vector<const Response*> ranked;
    for (const Response& response : item.responses) {
        if (response.hasRest && response.chosen) {
            ranked.push_back(&response);
        }
    }
    // Strongest first; stable_sort keeps ties in the order the responses were gathered, so the cut
    // below is deterministic.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Response* a, const Response* b) { return a->rest > b->rest; });
    // Integer halving, so with 5 ranked responses only the top 2 are kept, and a lone response
    // leaves the half empty.
    ranked.resize(ranked.size() / 2);
    std::array<int, 4> counts{};
    for (const Response* response : ranked) {
        if (const int i = letterIndex(*response->chosen); i >= 0) {
            ++counts[static_cast<std::size_t>(i)];
        }
    }
    // A distractor must strictly beat the key; a tie is not enough. For example, with key "b" and
    // top-half counts a=3, b=2, this returns true.
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (static_cast<int>(i) != keyIndex &&
            counts[i] > counts[static_cast<std::size_t>(keyIndex)]) {
            return true;
        }
    }
    return false;
}

// Fixed four decimals, so 0.866025 is written as "0.8660".
std::string number(double value) {
    return QString::number(value, 'f', 4).toStdString();
}

} // namespace

const char* flagName(ItemFlag flag) {
    switch (flag) {
    case ItemFlag::LikelyWrongKey:
        return "likely-wrong-key";
    case ItemFlag::NegativeDiscrimination:
        return "negative-discrimination";
    case ItemFlag::TooEasy:
        return "too-easy";
    case ItemFlag::TooHard:
        return "too-hard";
    case ItemFlag::UnchosenDistractor:
        return "unchosen-distractor";
    }
    // Only reached if flag holds a value outside the enum; it gives an empty name.
    return "";
}

std::string flagText(ItemFlag flag) {
    switch (flag) {
    case ItemFlag::LikelyWrongKey:
        return "the stronger half chose a distractor more often than the key: is the key wrong?";
    case ItemFlag::NegativeDiscrimination:
        return "weaker candidates answer it better than stronger ones";
    case ItemFlag::TooEasy:
        return "almost everybody answers it correctly";
    case ItemFlag::TooHard:
        return "hardly anybody answers it correctly";
    case ItemFlag::UnchosenDistractor:
        return "a distractor nobody chooses";
    }
    return {};
}

std::vector<ItemStatistics> ComputeItemStatistics(const std::vector<Candidate>& candidates,
                                                  int minResponses) {
    // std::map keeps the output ordered by bank and then number, as the header promises.
    std::map<std::pair<QString, int>, Item> items;
    for (const Candidate& candidate : candidates) {
        std::vector<const Attempt*> ordered;
        for (const Attempt& attempt : candidate.attempts) {
            ordered.push_back(&attempt);
        }
        // finishedAt ascending, so the first time the loop meets a question is that candidate's
        // earliest attempt at it. stable_sort keeps attempts with equal times in their stored
        // order.
        std::stable_sort(ordered.begin(), ordered.end(), [](const Attempt* a, const Attempt* b) {
            return a->finishedAt < b->finishedAt;
        });
        // Reset for each candidate: each candidate contributes at most one response per question,
        // while other candidates still add theirs.
        std::map<std::pair<QString, int>, bool> seen;
        for (const Attempt* attempt : ordered) {
            for (const QuestionRecord& question : attempt->questions) {
                const auto id = std::make_pair(question.bank, question.number);
                if (!seen.emplace(id, true).second) {
                    continue;
                }
                Item& item = items[id];
                // A later non-empty area overwrites an earlier one, and an empty area never clears
                // it.
                if (!question.areaOfKnowledge.isEmpty()) {
                    item.area = question.areaOfKnowledge;
                }
                Response response;
                const bool correct = question.outcome == QLatin1String("Correct");
                response.score = correct ? 1.0 : 0.0;
                // A points text that is not a whole number reads as 0. In that case the whole
                // attempt counts as the rest of the test.
                const int points = question.points.toInt();
                const int restPossible = attempt->totalPoints - points;
                if (restPossible > 0) {
                    response.hasRest = true;
                    response.rest = (attempt->marks - (correct ? points : 0)) /
                                    static_cast<double>(restPossible);
                }
                response.chosen = question.chosen;
                // Every correct lettered choice sets the key, so if answers disagree the last
                // correct one gathered wins.
                if (correct && question.chosen && letterIndex(*question.chosen) >= 0) {
                    item.key = *question.chosen;
                }
                item.responses.push_back(std::move(response));
            }
        }
    }

    std::vector<ItemStatistics> all;
    for (const auto& [id, item] : items) {
        ItemStatistics stats;
        stats.bank = id.first;
        stats.number = id.second;
        stats.areaOfKnowledge = item.area;
        stats.key = item.key;
        stats.responses = static_cast<int>(item.responses.size());
        std::vector<double> scores;
        for (const Response& response : item.responses) {
            scores.push_back(response.score);
            if (response.chosen) {
                ++stats.withChoice;
                if (const int i = letterIndex(*response.chosen); i >= 0) {
                    ++stats.chosen[static_cast<std::size_t>(i)];
                }
            }
        }
        stats.facility = mean(scores);
        // Sample standard deviation, dividing by n - 1. For example, scores {1,0,1} give √((2/3) /
        // 2) ≈ 0.577; a single response leaves it at 0.
        if (scores.size() > 1) {
            stats.standardDeviation =
                std::sqrt(coSum(scores, scores) / static_cast<double>(scores.size() - 1));
        }
        discriminate(item, stats);

        // The statistics are always reported, but a question with fewer first responses than the
        // threshold gets no flags at all.
        if (stats.responses >= minResponses) {
            if (keyBeaten(item, stats.key)) {
                stats.flags.push_back(ItemFlag::LikelyWrongKey);
            }
            // Values between -1e-9 and 0 are treated as zero, so an item whose correlation is zero
            // save for rounding is not flagged.
            if (stats.discrimination && *stats.discrimination < -kRoundingNoise) {
                stats.flags.push_back(ItemFlag::NegativeDiscrimination);
            }
            if (stats.facility > kFacilityTooHigh) {
                stats.flags.push_back(ItemFlag::TooEasy);
            }
            if (stats.facility < kFacilityTooLow) {
                stats.flags.push_back(ItemFlag::TooHard);
            }
            // Only over answers that recorded the choice, and only once the
            // key is known: the key itself is no distractor.
            const int keyIndex = letterIndex(stats.key);
            // Requires enough responses that recorded a choice, not just enough responses, so
            // unanswered records cannot make a distractor look unchosen.
            if (keyIndex >= 0 && stats.withChoice >= minResponses) {
                for (int i = 0; i < 4; ++i) {
                    if (i != keyIndex && stats.chosen[static_cast<std::size_t>(i)] == 0) {
                        stats.flags.push_back(ItemFlag::UnchosenDistractor);
                        // At most one UnchosenDistractor flag is raised, however many distractors
                        // went unchosen.
                        break;
                    }
                }
            }
        }
        all.push_back(std::move(stats));
    }
    return all;
}

void WriteItemStatisticsCsv(const std::vector<ItemStatistics>& items, int minResponses,
                            std::ostream& out) {
    // Column order matters: ReadFlaggedQuestions checks that bank, number and flags sit at
    // positions 0, 1 and 14.
    out << "bank,number,area_of_knowledge,responses,facility,standard_deviation,discrimination,"
           "discriminative_efficiency,key,with_choice,chose_a,chose_b,chose_c,chose_d,flags,"
           "min_responses\n";
    for (const ItemStatistics& item : items) {
        // The key is written unquoted; it is either empty or a single letter a to d, so it never
        // needs CSV escaping.
        out << CsvField(item.bank.toStdString()) << ',' << item.number << ','
            << CsvField(item.areaOfKnowledge.toStdString()) << ',' << item.responses << ','
            << number(item.facility) << ',' << number(item.standardDeviation) << ','
            << (item.discrimination ? number(*item.discrimination) : std::string()) << ','
            << (item.discriminativeEfficiency ? number(*item.discriminativeEfficiency)
                                              : std::string())
            << ',' << item.key.toStdString() << ',' << item.withChoice;
        for (const int count : item.chosen) {
            out << ',' << count;
        }
        std::string flags;
        for (const ItemFlag flag : item.flags) {
            // Flag names are joined by single spaces, which is the separator ReadFlaggedQuestions
            // splits on.
            flags += (flags.empty() ? "" : " ") + std::string(flagName(flag));
        }
        out << ',' << flags << ',' << minResponses << '\n';
    }
}

std::vector<FlaggedQuestion> ReadFlaggedQuestions(const std::string& csv) {
    const auto records = ParseCsv(csv);
    // Only the three columns the reader uses are checked by name; any header of 15 or more fields
    // with those names is accepted.
    if (records.empty() || records[0].size() < 15 || records[0][0] != "bank" ||
        records[0][1] != "number" || records[0][14] != "flags") {
        throw std::runtime_error("line 1: not a question statistics file of atpl-results");
    }
    std::vector<FlaggedQuestion> flagged;
    for (std::size_t i = 1; i < records.size(); ++i) {
        const auto& record = records[i];
        // Every row must have exactly the header's field count.
        if (record.size() != records[0].size()) {
            throw std::runtime_error(
                "line " + std::to_string(i + 1) + ": " + std::to_string(record.size()) +
                " fields where the header has " + std::to_string(records[0].size()));
        }
        bool ok = false;
        const int n = QString::fromStdString(record[1]).toInt(&ok);
        if (!ok || n < 1) {
            throw std::runtime_error("line " + std::to_string(i + 1) + ": the question number \"" +
                                     record[1] + "\" is not a whole number");
        }
        // Rows without flags are validated but not returned, so the result holds only flagged
        // questions.
        if (record[14].empty()) {
            continue;
        }
        FlaggedQuestion question{QString::fromStdString(record[0]), n, {}};
        for (const QString& name :
             QString::fromStdString(record[14]).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            question.flags.push_back(name.toStdString());
        }
        flagged.push_back(std::move(question));
    }
    return flagged;
}

} // namespace atpl::cohort
