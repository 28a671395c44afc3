// The history kept in an SQLite file of the candidate's own (by default
// history.sqlite in the per-user application data location, never in the
// data tree). The file says its schema version; older files are brought up to
// date when an attempt is kept. Reading never writes: a missing, damaged or
// locked file reads as no history. Keeping an attempt is one transaction that
// waits for another running copy of the program; a damaged file is set aside
// under a new name, never overwritten.
#pragma once

#include "history/history.h"

#include <chrono>

namespace atpl {

/// The schema version this program writes.
inline constexpr int kHistorySchemaVersion = 1;

class SqliteHistory final : public History {
public:
    /// busyTimeout: how long keeping waits for another copy's write.
    explicit SqliteHistory(QString path,
                           std::chrono::milliseconds busyTimeout = std::chrono::seconds(5));

    /// history.sqlite in the per-user application data location.
    static QString defaultPath();

    KeepOutcome keep(const Attempt& attempt, std::optional<std::int64_t> replacing) override;
    [[nodiscard]] std::vector<Attempt> attempts(const QString& primaryArea,
                                                int withQuestions) const override;

    /// Every attempt with its questions, oldest first, for the export; the
    /// reason when the file exists but cannot be read.
    [[nodiscard]] std::vector<Attempt> everything(std::string* error) const;

    /// Deletes the history file; the reason when that failed.
    [[nodiscard]] std::optional<std::string> forget() const;

    [[nodiscard]] const QString& path() const { return path_; }

private:
    QString path_;
    std::chrono::milliseconds busyTimeout_;
};

} // namespace atpl
