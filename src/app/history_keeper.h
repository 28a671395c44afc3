// Keeps and reads the history on a thread of its own, so that no window waits
// for the file: another copy of the program may hold it locked for seconds.
// What is asked is done in order; what comes of it is handed back on the
// windows' thread.
#pragma once

#include "history/history.h"
#include "history/missed.h"

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace atpl::ui {

class HistoryKeeper {
public:
    /// history outlives the keeper and is used on the keeper's thread alone.
    explicit HistoryKeeper(History& history);
    /// Writes the attempts still held, then stops its thread.
    ~HistoryKeeper();
    HistoryKeeper(const HistoryKeeper&) = delete;
    HistoryKeeper& operator=(const HistoryKeeper&) = delete;

    /// An exam starts: its first marking is a new attempt.
    void newExam();

    /// Keeps the attempt of the exam now running; a further marking of the
    /// same exam rewrites it. said gets what the candidate is to be told, if
    /// anything.
    void keep(Attempt attempt, std::function<void(const std::string&)> said);

    /// hook runs on the keeper's thread after each attempt kept from now on,
    /// whatever came of it (the results sender's round).
    void afterEachKeep(std::function<void()> hook);

    /// What the progress view of one primary area (every area when empty) shows.
    struct Figures {
        bool anythingKept = false; // in any area
        ProgressFigures figures;
        std::vector<MissedQuestion> missed; // of a primary area alone
    };

    /// Reads the figures of primaryArea; done gets them unless another read
    /// was asked for meanwhile.
    void read(const QString& primaryArea, std::function<void(const Figures&)> done);

    /// Waits until everything asked so far is done and handed back.
    void settle();

private:
    /// Runs job on the keeper's thread after those asked before.
    void ask(std::function<void()> job);
    /// Runs done on the windows' thread.
    void handBack(std::function<void()> done);
    void work();

    History& history_;
    QObject receiver_; // lives on the windows' thread
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    /// The id the exam now running was kept under; on the keeper's thread alone.
    std::optional<std::int64_t> keptAttempt_;
    std::function<void()> afterKeep_; // on the keeper's thread alone
    int reads_ = 0;                   // on the windows' thread alone
    std::thread thread_;
};

} // namespace atpl::ui
