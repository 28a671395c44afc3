/*
 * Checks a bank source and writes it out as a data tree or as a source folder, replacing a target
 * folder only as a whole. validate walks the catalogue, tests, disabled list, banks and figures
 * and throws a SourceError at the first name that cannot be a file name or text that cannot
 * survive as a data-file field. writeTree then writes the same parts in order through one
 * TreeWriter. buildTree and writeSourceAtomically both go through replaceAtomically, which builds
 * in a temporary folder and refuses to replace a folder unless looksLikeTree or looksLikeSource
 * accepts its contents.
 */
#include "tree_build.h"

#include "ascii_lower.h"

#include "folder_swap.h"

#include "catalogue/catalogue.h"
#include "common/data_root.h"
#include "common/errors.h"
#include "common/field_reader.h"
#include "common/text_codec.h"
#include "content/figures.h"
#include "content/question_content.h"
#include "preparation/test_files.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <limits>
#include <regex>

namespace atpl::bank {
namespace fs = std::filesystem;

namespace {

/// Names become folder and file names in the tree.
void requireName(std::string_view name, const std::string& what) {
    // The view is given length 12 so that the embedded \0 counts as one of the forbidden
    // characters; a plain C string would end the set at the NUL.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("\\/\0:*?\"<>|\r\n", 12)) != std::string_view::npos) {
        throw SourceError(what + ": \"" + std::string(name) +
                          "\" cannot be a file name in the tree (empty, or holds one of \\ / : * ? "
                          "\" < > | or a line break)");
    }
}

void requireField(std::string_view text, const std::string& what) {
    if (!fieldKeepsText(text)) {
        throw SourceError(what + ": \"" + std::string(text) +
                          "\" cannot be stored as a field of a data file (a double quote together "
                          "with a comma, line break or blank at either end, or a leading quote)");
    }
}

void validate(const BankSource& source) {
    for (const auto& area : source.primary) {
        requireField(area.name, "primary area");
        // Areas without a category file only appear in the primary list, so their name must be a
        // valid field but need not be a valid folder name, and writeTree skips their tests.
        if (!area.hasCategoryFile) {
            continue;
        }
        requireName(area.name, "primary area");
        for (const auto& test : area.tests) {
            const std::string where = "test \"" + test.name + "\" of area \"" + area.name + "\"";
            requireField(test.name, where);
            // The test name is checked for forbidden characters with "Set" appended, as one name.
            requireName(test.name + "Set", where);
            for (const auto* f :
                 {&test.data.label, &test.data.highPercent, &test.data.mediumPercent,
                  &test.data.lowPercent, &test.data.lengthCode, &test.data.passMark}) {
                requireField(*f, where);
            }
            for (const auto& row : test.links) {
                for (const auto* f : {&row.key, &row.bank, &row.number, &row.extra}) {
                    requireField(*f, where + ", question list");
                }
            }
        }
    }
    // A source with no disabled list gets no disabled file written (see writeTree), so there is
    // nothing to check.
    if (source.disabled) {
        for (const auto& [number, bank] : *source.disabled) {
            requireField(number, "disabled list");
            requireField(bank, "disabled list");
        }
    }
    for (const auto& bank : source.banks) {
        requireName(bank.name, "bank");
        requireName(bank.name + "Ref", "bank");
        for (const auto& q : bank.questions) {
            const std::string where = "bank " + bank.name + " question " + std::to_string(q.number);
            requireField(q.content.level, where + " level");
            requireField(q.content.points, where + " points");
            requireField(q.reference.area, where + " area");
            requireField(q.reference.comments, where + " background");
            for (const auto* names : {&q.reference.figures, &q.reference.answerFigures}) {
                for (const auto& name : *names) {
                    requireField(name, where + " figure name");
                    // An empty name is an unused slot of the figure list and is allowed; any other
                    // name must be a key of source.figures, so every referenced figure is written
                    // with the tree.
                    if (!name.empty() && !source.figures.contains(name)) {
                        throw SourceError(where + ": figure \"" + name +
                                          "\" is not among the figures (figures/" + name + ".jpg)");
                    }
                }
            }
        }
    }
    // Figure names become file names under the figures folder.
    for (const auto& [name, bytes] : source.figures) {
        requireName(name, "figure");
    }
}

// True only when every entry is a directory whose lower-cased name is one of these five, so
// "TestSets" counts; an empty folder also passes.
bool looksLikeTree(const fs::path& dir) {
    static const std::set<std::string> folders = {"testsets", "questionset", "history", "refs",
                                                  "figfiles"};
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_directory() ||
            !folders.contains(asciiLower(entry.path().filename().string()))) {
            return false;
        }
    }
    return true;
}

// Unlike looksLikeTree, names are compared exactly, and "catalogue.yaml" must be a file while
// "banks" and "figures" must be directories; an empty folder passes.
bool looksLikeSource(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir)) {
        const auto name = entry.path().filename().string();
        const bool known = entry.is_directory() ? (name == "banks" || name == "figures")
                                                : name == "catalogue.yaml";
        if (!known) {
            return false;
        }
    }
    return true;
}

/// Builds into a temporary sibling and moves it into place only when done.
void replaceAtomically(const fs::path& requested, bool replace, bool replaceHint,
                       const std::function<bool(const fs::path&)>& mayReplace,
                       const std::string& kind, const std::function<void(const fs::path&)>& fill) {
    FolderReplacement how;
    how.replace = replace;
    // replaceHint only chooses the refusal message: whether --force is suggested or a new folder
    // is asked for.
    how.notEmpty = replaceHint ? ": not empty (use --force to replace it)"
                               : ": not empty; choose a new folder";
    // Returning nullopt lets writeFolderWhole replace the folder; a string is the reason it keeps
    // it. The captured references stay valid because writeFolderWhole runs within this call.
    how.whyKeep = [&](const fs::path& folder) -> std::optional<std::string> {
        if (mayReplace(folder)) {
            return std::nullopt;
        }
        return folder.string() + ": holds more than " + kind + "; refusing to replace it";
    };
    how.work = "building";
    writeFolderWhole(requested, how, fill);
}

} // namespace

// Any text holding byte 0x1A is refused before the round trip is tried.
bool fieldKeepsText(std::string_view text) {
    if (text.find('\x1a') != std::string_view::npos) {
        return false;
    }
    // Writes the text as one field ended by CRLF and reads it back; it is kept only when the
    // single field read equals the text and nothing is left over, and a DataError while reading
    // counts as not kept.
    FieldReader reader(field(text) + "\r\n");
    try {
        return reader.readField() == text && reader.atEnd();
    } catch (const DataError&) {
        return false;
    }
}

void writeTree(const BankSource& source, const fs::path& root) {
    // Validates again, so a direct call to writeTree is checked as well as the one made by
    // buildTree.
    validate(source);
    const TreeWriter writer(root);
    std::vector<std::string> primary;
    for (const auto& area : source.primary) {
        primary.push_back(area.name);
    }
    // The primary list holds every area, including those without a category file.
    writer.writePrimary(primary);
    for (const auto& area : source.primary) {
        if (!area.hasCategoryFile) {
            continue;
        }
        std::vector<std::string> names;
        for (const auto& test : area.tests) {
            names.push_back(test.name);
        }
        writer.writeArea(area.name, names);
        for (const auto& test : area.tests) {
            // Files listed in a test's omitted set were absent from the tree it was read from, so
            // they are not written and a rebuild keeps that shape.
            if (!test.omitted.contains("TestData.txt")) {
                writer.writeTestData(area.name, test.name, test.data);
            }
            if (!test.omitted.contains("QuestionLink.txt")) {
                writer.writeQuestionLink(area.name, test.name, test.links);
            }
        }
    }
    if (source.disabled) {
        writer.writeDisabledFields(*source.disabled);
    }
    for (const auto& bank : source.banks) {
        for (const auto& q : bank.questions) {
            writer.writeQuestion(bank.name, q.number, q.content);
            // q.omitted is passed on so reference files that were missing when the tree was read
            // stay missing.
            writer.writeReference(bank.name, q.number, q.reference, q.omitted);
        }
    }
    for (const auto& [name, bytes] : source.figures) {
        writer.writeFigure(name, bytes);
    }
}

void buildTree(const BankSource& source, const fs::path& root, bool replace) {
    // Checking first means a bad source fails before a temporary folder is created.
    validate(source); // before anything is written
    replaceAtomically(root, replace, true, looksLikeTree, "a data tree",
                      [&](const fs::path& temp) { writeTree(source, temp); });
}

void writeSourceAtomically(const BankSource& source, const fs::path& out, bool replaceOffered,
                           bool replace) {
    // Replacing happens only when it is both offered and asked for; replaceOffered alone picks the
    // message that mentions --force.
    replaceAtomically(out, replaceOffered && replace, replaceOffered, looksLikeSource,
                      "bank sources", [&](const fs::path& temp) { writeSourceDir(source, temp); });
}

} // namespace atpl::bank
