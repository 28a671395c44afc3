/*
 * Runs the history's work on one worker thread, fed by a first-in, first-out queue of jobs guarded
 * by a mutex and a condition variable. Each public call wraps its work as a job through ask(), and
 * results come back through handBack, queued to receiver_ so they run on that object's thread.
 * keptAttempt_ and afterKeep_ are touched only inside jobs. reads_ is touched only on the windows'
 * thread, both when a read is asked and when its answer arrives, which lets stale answers be
 * dropped.
 */
#include "app/history_keeper.h"

#include <QCoreApplication>

#include <limits>
#include <utility>

namespace atpl::ui {

// thread_ is declared last, so every other member is built before the worker starts using them.
HistoryKeeper::HistoryKeeper(History& history) : history_(history), thread_([this] { work(); }) {}

HistoryKeeper::~HistoryKeeper() {
    // Queued behind whatever is still pending. The worker returns only once the queue is empty, so
    // this job runs before join().
    ask([this] { history_.keepHeld(); });
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void HistoryKeeper::ask(std::function<void()> job) {
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    changed_.notify_all();
}

void HistoryKeeper::handBack(std::function<void()> done) {
    QMetaObject::invokeMethod(&receiver_, std::move(done), Qt::QueuedConnection);
}

void HistoryKeeper::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            return; // stopping, with everything done
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // The lock is released while the job runs, so ask() and settle() on the windows' thread
        // never wait on the file.
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

void HistoryKeeper::newExam() {
    ask([this] { keptAttempt_.reset(); });
}

void HistoryKeeper::keep(Attempt attempt, std::function<void(const std::string&)> said) {
    ask([this, attempt = std::move(attempt), said = std::move(said)] {
        const KeepOutcome kept = history_.keep(attempt, keptAttempt_);
        if (kept.id) {
            keptAttempt_ = kept.id;
        }
        std::string message;
        if (kept.failure) {
            message = notKeptMessage(*kept.failure);
        } else if (kept.notice) {
            message = *kept.notice;
        }
        if (!message.empty()) {
            handBack([said, message] { said(message); });
        }
        if (afterKeep_) {
            afterKeep_();
        }
    });
}

void HistoryKeeper::afterEachKeep(std::function<void()> hook) {
    ask([this, hook = std::move(hook)] { afterKeep_ = hook; });
}

void HistoryKeeper::read(const QString& primaryArea, std::function<void(const Figures&)> done) {
    // Each read gets a rising number, and only the latest one asked is delivered. For example, if
    // reads 1 and 2 both finish, only read 2 calls done.
    const int asked = ++reads_;
    ask([this, asked, primaryArea, done = std::move(done)] {
        // Attempts the file could not take earlier go in before it is read.
        history_.keepHeld();
        Figures figures;
        if (primaryArea.isEmpty()) {
            const std::vector<Attempt> attempts = history_.attempts(primaryArea, kRecentAttempts);
            figures.anythingKept = !attempts.empty();
            figures.figures = ComputeProgress(attempts);
        } else {
            figures.anythingKept = history_.anythingKept();
            if (figures.anythingKept) {
                // The missed list needs the questions of every attempt.
                const std::vector<Attempt> attempts =
                    history_.attempts(primaryArea, std::numeric_limits<int>::max());
                figures.figures = ComputeProgress(attempts);
                figures.missed = MissedQuestions(attempts);
            }
        }
        handBack([this, asked, done, figures = std::move(figures)] {
            if (asked == reads_) {
                done(figures);
            }
        });
    });
}

void HistoryKeeper::settle() {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }
    // Once the queue is idle, the answers handed back wait as posted meta-call events. Delivering
    // them here makes them run before settle returns.
    QCoreApplication::sendPostedEvents(&receiver_, QEvent::MetaCall);
}

} // namespace atpl::ui
