/*
 * Lists the questions flagged in a cohort statistics CSV, one line each, led by the place a
 * maintainer should mend the question. When a sources directory is given, places come first from
 * the question lines of its bank YAML files; a question not found there is looked up in the data
 * tree through the data root, and one found in neither is marked as not in the tree. Each flag is
 * written with its readable text followed by its name in brackets.
 */
#include "stats_check.h"

#include "common/data_root.h"
#include "content/question_content.h"
#include "item_statistics.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <map>
#include <sstream>

namespace atpl::bank {
namespace {

namespace fs = std::filesystem;

using Places = std::map<std::pair<std::string, int>, std::string>;

/// "banks/B.yaml:LINE" of every question of the sources, numbered as the
/// reader numbers them: its own number, else one after the one before.
/// A bank file that cannot be read places none of its questions.
Places sourcePlaces(const fs::path& sources) {
    Places places;
    std::error_code ec;
    // With an error code, a missing or unreadable banks directory yields no entries instead of
    // throwing.
    for (const auto& entry : fs::directory_iterator(sources / "banks", ec)) {
        if (entry.path().extension() != ".yaml") {
            continue;
        }
        // A YAML::Exception stops only the reading of that one file; the other bank files are
        // still read.
        try {
            const YAML::Node root = YAML::LoadFile(entry.path().string());
            const auto bank = root["bank"].as<std::string>();
            int next = 1;
            for (const auto& item : root["questions"]) {
                // Items numbered 5, unnumbered, then 9 are placed as 5, 6 and 9.
                const int number = item["number"] ? item["number"].as<int>() : next;
                places[{bank, number}] =
                    entry.path().string() + ":" + std::to_string(item.Mark().line + 1);
                next = number + 1;
            }
        } catch (const YAML::Exception&) {
        }
    }
    return places;
}

} // namespace

StatsListing ListFlaggedQuestions(const std::string& statsCsv, const fs::path& dataRoot,
                                  const std::optional<fs::path>& sources) {
    const auto flagged = cohort::ReadFlaggedQuestions(statsCsv);
    const Places places = sources ? sourcePlaces(*sources) : Places{};
    const DataRoot root(dataRoot);
    std::map<std::string, std::string> texts;
    // Maps each of these five flags' names, as the CSV writes them, to their readable text.
    for (const auto flag : {cohort::ItemFlag::LikelyWrongKey,
                            cohort::ItemFlag::NegativeDiscrimination, cohort::ItemFlag::TooEasy,
                            cohort::ItemFlag::TooHard, cohort::ItemFlag::UnchosenDistractor}) {
        texts[cohort::flagName(flag)] = cohort::flagText(flag);
    }
    StatsListing listing;
    std::ostringstream out;
    for (const auto& question : flagged) {
        const std::string bank = question.bank.toStdString();
        std::string where;
        // A place from the sources wins; numbers above 32767 skip the tree lookup because the file
        // paths take a 16-bit number.
        if (const auto place = places.find({bank, question.number}); place != places.end()) {
            where = place->second;
        } else if (question.number <= 32767) {
            // A wrong key is mended in the answer's file, anything else in the question's.
            const bool wrongKey = std::find(question.flags.begin(), question.flags.end(),
                                            "likely-wrong-key") != question.flags.end();
            const auto files = questionFilePaths(bank, static_cast<std::int16_t>(question.number));
            const std::string& file = wrongKey ? files[5] : files[0];
            // A file found in the tree gives its path; one that only maps to a path is shown with
            // that path marked missing.
            if (const auto found = root.locate(file)) {
                where = found->string();
            } else if (const auto mapped = root.mapExact(file)) {
                where = mapped->string() + " (missing)";
            }
        }
        if (where.empty()) {
            where = "(not in the tree)";
        }
        out << where << ": bank " << bank << ", question " << question.number << ":";
        // The first flag follows a space and each later one a semicolon, all on the question's one
        // line.
        const char* separator = " ";
        for (const std::string& flag : question.flags) {
            const auto text = texts.find(flag);
            // A flag name with no known text is written as it stands.
            out << separator << (text == texts.end() ? flag : text->second) << " [" << flag << "]";
            separator = "; ";
        }
        out << "\n";
        ++listing.flagged;
    }
    listing.text = out.str();
    return listing;
}

} // namespace atpl::bank
