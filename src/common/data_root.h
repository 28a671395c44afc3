// The data directory. Every path is built as the program has always written
// it ("C:\VAD\TestSets\Categories\Primary.txt") and mapped to the file system
// here and nowhere else: backslashes become separators, a component missing
// with its exact case is matched without regard to case (trees copied from
// Windows), and a path that would leave the root is treated as a missing file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace atpl {

/// The folder holding one folder per question bank.
inline constexpr std::string_view kQuestionBanksFolder = "C:\\VAD\\QuestionSet";

class DataRoot {
public:
    explicit DataRoot(std::filesystem::path directory, std::string description = {});

    /// The tree in use: $VAD_ROOT when set; else the user's tree in the per-user
    /// application data location, when it exists; else the bundled sample tree.
    static DataRoot fromEnvironment(const std::filesystem::path& bundledSample);

    /// The tree named on the command line when there is one, else as fromEnvironment.
    static DataRoot select(const std::optional<std::filesystem::path>& named,
                           const std::filesystem::path& bundledSample);

    /// Where the per-user tree is looked for.
    static std::filesystem::path userTreeLocation();

    [[nodiscard]] const std::filesystem::path& directory() const { return directory_; }
    /// One line saying which tree is in use, for the selection window.
    [[nodiscard]] const std::string& description() const { return description_; }

    /// The components below the root of a "C:\VAD\..." path, as UTF-8 file
    /// names; nothing when the path does not lie under the root.
    [[nodiscard]] static std::optional<std::vector<std::string>>
    relativeComponents(std::string_view path);

    /// The path as it would be written under this root, exact case; nothing when
    /// it would leave the root.
    [[nodiscard]] std::optional<std::filesystem::path> mapExact(std::string_view path) const;

    /// The existing file or folder the path names, matching case-insensitively
    /// where needed; nothing when there is none.
    [[nodiscard]] std::optional<std::filesystem::path> locate(std::string_view path) const;

    /// The whole file as bytes; a missing, unreadable or oversized file is a DataError.
    [[nodiscard]] std::string readFile(std::string_view path,
                                       std::size_t maxBytes = kMaxFileBytes) const;

    static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

private:
    /// mapExact as a plain file name, for opening without building a path object.
    [[nodiscard]] std::optional<std::string> exactFileName(std::string_view path) const;

    std::filesystem::path directory_;
    std::string description_;
};

} // namespace atpl
