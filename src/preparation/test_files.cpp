/*
 * Builds the paths of a test's files and question files and reads their fields into the
 * preparation records. ReadTestDefinition reads TestData.txt and derives the test's length index
 * and minutes. ReadBankIndex reads the QuestionLink.txt rows, then each listed question's Level
 * and Points files. LoadDisabledList reads the disabled pairs. Every read goes through the data
 * root with a FieldReader, one field per readField call, in file order.
 */
#include "preparation/test_files.h"

#include "common/data_root.h"
#include "common/errors.h"
#include "common/field_reader.h"
#include "common/numbers.h"

#include <array>
#include <utility>

namespace atpl {
namespace {

std::string questionFile(std::string_view bank, std::string_view folder, std::int16_t number) {
    // Question numbers start at 1 but file numbers start at 0, so number 1 maps to Level0.txt
    // inside the bank's Level folder.
    return std::string(kQuestionBanksFolder) + "\\" + std::string(bank) + "\\" +
           std::string(folder) + "\\" + std::string(folder) +
           std::to_string(static_cast<int>(number) - 1) + ".txt";
}

} // namespace

std::string testFolderPath(std::string_view area, std::string_view test) {
    // The path ends in a backslash, so callers append a bare file name.
    return "C:\\VAD\\TestSets\\" + std::string(area) + "\\" + std::string(test) + "Set\\";
}

std::string levelFilePath(std::string_view bank, std::int16_t number) {
    return questionFile(bank, "Level", number);
}

std::string pointsFilePath(std::string_view bank, std::int16_t number) {
    return questionFile(bank, "Points", number);
}

void DeriveTestLength(TestDefinition& definition) {
    struct Length {
        std::string_view code;
        std::int16_t minutes;
    };
    // Listed in code order, not by length: code 4 is the shortest test.
    static constexpr std::array<Length, 5> kLengths{
        {{"1", 60}, {"2", 90}, {"3", 120}, {"4", 30}, {"5", 150}}};
    // A code's place in the list, counted from 1, becomes lengthIndex: code 4 gives lengthIndex 4
    // and 30 minutes.
    for (std::size_t i = 0; i < kLengths.size(); ++i) {
        if (definition.lengthCode == kLengths[i].code) {
            definition.lengthIndex = static_cast<std::int16_t>(i + 1);
            definition.minutes = kLengths[i].minutes;
            return;
        }
    }
    // Any code not in the list falls back to index 6 and 40 minutes.
    definition.lengthIndex = 6;
    definition.minutes = 40;
}

void ReadTestDefinition(TestDefinition& definition, const DataRoot& root, std::string_view area,
                        std::string_view test) {
    // Fields are read in a fixed order: label, the High, Medium and Low percents, the length code
    // and the pass mark. Only the pass mark is converted here; the percents stay text until
    // ComputeTargets.
    FieldReader reader = openFieldFile(root, testFolderPath(area, test) + "TestData.txt");
    definition.label = reader.readField();
    definition.highPercent = reader.readField();
    definition.mediumPercent = reader.readField();
    definition.lowPercent = reader.readField();
    definition.lengthCode = reader.readField();
    definition.passMark = readInt16Field(reader.readField());
    DeriveTestLength(definition);
}

void ReadBankIndex(BankIndex& index, const DataRoot& root, std::string_view area,
                   std::string_view test) {
    // Every array is reset first, because the second loop stops at the first empty bank and would
    // otherwise pick up rows of an earlier test.
    index.key.fill(0);
    index.bank.fill(std::string{});
    index.number.fill(0);
    index.extra.fill(0);
    index.level.fill(std::string{});
    index.points.fill(std::string{});

    FieldReader link = openFieldFile(root, testFolderPath(area, test) + "QuestionLink.txt");
    // Each row is four fields, read until the file ends; a row beyond the arrays' size is a
    // DataError.
    for (std::size_t k = 0; !link.atEnd(); ++k) {
        if (k >= index.bank.size()) {
            throw DataError("more than 2001 rows in QuestionLink.txt");
        }
        index.key[k] = readInt16Field(link.readField());
        index.bank[k] = link.readField();
        index.number[k] = readInt16Field(link.readField());
        index.extra[k] = readInt16Field(link.readField());
    }

    // Level and Points are read only up to the first empty bank; a row past the end of the level
    // array is a DataError.
    for (std::size_t k = 0; k < index.bank.size() && !index.bank[k].empty(); ++k) {
        if (k >= index.level.size()) {
            throw DataError("more than 1501 questions in QuestionLink.txt");
        }
        index.level[k] =
            openFieldFile(root, levelFilePath(index.bank[k], index.number[k])).readField();
        index.points[k] =
            openFieldFile(root, pointsFilePath(index.bank[k], index.number[k])).readField();
    }
}

std::size_t LoadDisabledList(DisabledList& list, const DataRoot& root) {
    std::size_t read = 0;
    try {
        FieldReader reader = openFieldFile(root, kDisabledListPath);
        for (; !reader.atEnd() && read < list.number.size(); ++read) {
            // Both fields of a pair are read before either is stored, so a DataError in the middle
            // of a pair stores nothing of it.
            const std::int16_t number = readInt16Field(reader.readField());
            std::string bank = reader.readField();
            list.number[read] = number;
            list.bank[read] = std::move(bank);
        }
    } catch (const DataError&) {
        // A broken list disables what was read before the break.
    }
    return read;
}

void ClearBankIndexLists(BankIndex& index) {
    // Only rows 0..500, the rows BuildLevelPools reads, are cleared; keys, banks and numbers are
    // kept.
    for (std::size_t i = 0; i <= 500; ++i) {
        index.level[i].clear();
        index.points[i].clear();
    }
}

} // namespace atpl
