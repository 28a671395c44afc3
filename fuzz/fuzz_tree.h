// Shared by the fuzz targets: one scratch data tree per fuzzing process, into
// which a target writes the files its input stands for before calling the
// reader under test, and the rule that splits one input into several files.
#pragma once

#include "common/data_root.h"
#include "common/services.h"
#include "tree_writer.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace atpl::fuzz {

/// The data tree of this process, created on first use in the temporary
/// folder and removed when the process exits.
class ScratchTree {
public:
    static ScratchTree& instance();

    [[nodiscard]] const DataRoot& root() const { return root_; }
    [[nodiscard]] const bank::TreeWriter& writer() const { return writer_; }

    /// Removes every file written so far, so that no input sees the files of
    /// the one before.
    void clear() const;

private:
    explicit ScratchTree(std::filesystem::path directory);

    std::filesystem::path directory_;
    DataRoot root_;
    bank::TreeWriter writer_;
};

/// Splits an input into the given number of files at the marker line
/// "\n==FILE==\n"; missing parts are empty, extra parts join the last one.
std::vector<std::string> splitFiles(const std::uint8_t* data, std::size_t size, std::size_t count);

inline constexpr std::string_view kFileMarker = "\n==FILE==\n";

/// True when path lies inside directory once "." and ".." are resolved.
bool isInside(const std::filesystem::path& path, const std::filesystem::path& directory);

/// Stops the run with a report that libFuzzer records as a crash.
[[noreturn]] void fail(const char* what);

/// Seams that record nothing and draw from a fixed sequence, so that every
/// input replays the same way.
class QuietSeams final : public Messages,
                         public ProgramEnd,
                         public BusyPointer,
                         public RandomSource {
public:
    explicit QuietSeams(const DataRoot& root) : services{*this, *this, *this, *this, root} {}
    void show(std::string_view) override { ++messages; }
    void endProgram() override { ended = true; }
    [[nodiscard]] bool ending() const override { return ended; }
    void setBusy(bool) override {}
    void reseed() override {}
    float next() override {
        state_ = state_ * 1664525U + 1013904223U;
        return static_cast<float>(state_ >> 8) / 16777216.0F;
    }

    int messages = 0;
    bool ended = false;
    Services services;

private:
    std::uint32_t state_ = 2463534242U;
};

} // namespace atpl::fuzz
