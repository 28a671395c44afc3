// The history kept in an SQLite file of the candidate's own (by default
// history.sqlite in the per-user application data location, never in the
// data tree). The file says its schema version; older files are brought up to
// date when an attempt is kept. Reading writes nothing but the rollback of a
// write that was cut short; a missing, damaged or locked file reads as no
// history. Keeping an attempt is one transaction that waits a while for
// another running copy of the program; an attempt the file cannot take then
// (locked, disk full) is held and written with the next one. A damaged file is
// set aside under a new name, never overwritten, and the attempt starts a new
// file. Only the candidate may read the folder and its files.
#pragma once

#include "history/history.h"

#include <chrono>
#include <functional>
#include <map>

namespace atpl {

/// The schema version this program writes.
inline constexpr int kHistorySchemaVersion = 4;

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

    [[nodiscard]] bool anythingKept() const override;
    bool keepHeld() override;

    /// Every attempt with its questions, oldest first, for the export; the
    /// reason when the file exists but cannot be read whole (damaged, of a
    /// later version, locked).
    [[nodiscard]] std::vector<Attempt> everything(std::string* error) const;

    /// Hands every attempt with its questions to each, oldest first, one at a
    /// time, as the export writes them; false, with the reason, when the file
    /// exists but cannot be read whole.
    bool eachAttempt(const std::function<void(const Attempt&)>& each, std::string* error) const;

    /// What forgetting came to.
    struct Forgotten {
        bool hadFile = false;
        std::int64_t attempts = 0;        // in the file deleted
        std::vector<QString> damaged;     // set-aside damaged copies deleted
        bool refused = false;             // the file cannot be read whole: nothing deleted
        std::optional<std::string> error; // why nothing (or not all) was deleted
    };

    /// Deletes the history file and the damaged copies set aside beside it.
    /// A file that cannot be read whole is left as it is, and so are the
    /// copies.
    [[nodiscard]] Forgotten forget() const;

    [[nodiscard]] const QString& path() const { return path_; }

    /// Whether the attempts kept from now on wait in the outbox to be sent
    /// (a results server is configured). A further marking of an attempt
    /// already waiting waits as marked last either way.
    void queueForServer(bool on) { queue_ = on; }

private:
    struct Held {
        Attempt attempt;
        std::optional<std::int64_t> replacing;
    };

    [[nodiscard]] std::int64_t writeOne(const Attempt& attempt,
                                        std::optional<std::int64_t> replacing) const;
    KeepOutcome hold(const Attempt& attempt, std::optional<std::int64_t> replacing,
                     const std::string& why);

    QString path_;
    std::chrono::milliseconds busyTimeout_;
    std::map<std::int64_t, Held, std::greater<>> held_; // by token, below zero, oldest first
    std::map<std::int64_t, std::int64_t> written_;      // token -> id it was kept under
    std::int64_t nextToken_ = -1;
    bool queue_ = false;
};

/// The outbox of the history file at path, for the sender's thread: every
/// call opens the file on its own, as reading does. The attempts kept before
/// the file had an outbox never enter it.
class SqliteOutbox final : public Outbox {
public:
    explicit SqliteOutbox(QString path,
                          std::chrono::milliseconds busyTimeout = std::chrono::seconds(5));

    [[nodiscard]] std::vector<Attempt> waiting() const override;
    bool delivered(const QString& uid, int revision) override;

private:
    QString path_;
    std::chrono::milliseconds busyTimeout_;
};

} // namespace atpl
