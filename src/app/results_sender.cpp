/*
 * Runs the sending rounds on one thread that shares a Shared block with the sender object. The
 * constructor asks for a first round and starts the thread, wake() asks for more, and work() waits
 * on the condition variable for a request or a stop. Each round reads the outbox's waiting
 * attempts, makes the server on first need, and marks each stored attempt delivered. A round ends
 * early when the server cannot be reached or a stop is asked. settle() and stop() wait on the same
 * condition variable for the thread to be idle or to have left its loop.
 */
#include "app/results_sender.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace atpl::app {

// The flags below are read and written only under mutex, and each waiter tests them again whenever
// changed is notified.
struct ResultsSender::Shared {
    std::unique_ptr<Outbox> outbox;
    ServerFactory makeServer;
    CandidateIdentity who;
    Log log;

    std::mutex mutex;
    std::condition_variable changed;
    bool asked = false; // a round is asked for
    bool busy = false;  // a round runs
    bool stopping = false;
    bool ended = false; // the thread has left its loop
    std::thread thread;

    // On the sender's thread alone.
    std::unique_ptr<ResultsServer> server;
    std::set<std::string> said; // the reasons told on the log

    void work();
    void round();
    [[nodiscard]] bool stopAsked() {
        const std::lock_guard lock(mutex);
        return stopping;
    }
    // Logs a line only the first time that exact text comes. A reason repeated round after round
    // is told once per sender, while a different reason text is told again. With no log set, the
    // line is still recorded.
    void tell(const std::string& line) {
        if (said.insert(line).second && log) {
            log(line);
        }
    }
};

void ResultsSender::Shared::work() {
    std::unique_lock lock(mutex);
    for (;;) {
        // Also returns at once when a round was asked before the thread got here, as the
        // constructor does, so the first round is not lost.
        changed.wait(lock, [this] { return stopping || asked; });
        // A stop wins over a pending request: the round asked is dropped and the attempts stay
        // waiting.
        if (stopping) {
            break;
        }
        // Cleared before the round runs, so a wake() that comes during the round sets it again and
        // brings one more round after it.
        asked = false;
        busy = true;
        // The lock is dropped for the round so that wake(), settle() and stop() never wait on the
        // server.
        lock.unlock();
        round();
        lock.lock();
        busy = false;
        // Wakes settle(), which waits for no round asked and none running.
        changed.notify_all();
    }
    lock.unlock();
    // The server's connection is ended on the thread that made it.
    server.reset();
    lock.lock();
    ended = true;
    changed.notify_all();
}

// Sends the waiting attempts in the order the outbox gives them. With none waiting, no server is
// made, so nothing connects until there is something to send.
void ResultsSender::Shared::round() {
    const std::vector<Attempt> waiting = outbox->waiting();
    if (waiting.empty()) {
        return;
    }
    if (!server) {
        server = makeServer();
    }
    for (const Attempt& attempt : waiting) {
        // Checked before each send, so stop() waits at most for the one send in flight.
        if (stopAsked()) {
            return;
        }
        const SendOutcome sent = server->send(attempt, who);
        switch (sent.kind) {
        case SendOutcome::Kind::Stored:
        // Both mark the attempt delivered at its revision, so it leaves the outbox's waiting list.
        case SendOutcome::Kind::AlreadyStored:
            outbox->delivered(attempt.uid, attempt.revision);
            break;
        case SendOutcome::Kind::Unreachable:
            // The rest would not get through either: next start or next attempt.
            tell("The results server cannot be reached (" + sent.reason +
                 "); the results wait on this computer and are sent later.");
            return;
        case SendOutcome::Kind::Refused:
            tell("The results server refused a result (" + sent.reason +
                 "); it waits on this computer.");
            // Only this attempt stays waiting; the round goes on with the next one.
            break;
        }
    }
}

ResultsSender::ResultsSender(std::unique_ptr<Outbox> outbox, ServerFactory server,
                             CandidateIdentity who, Log log)
    : shared_(std::make_shared<Shared>()) {
    shared_->outbox = std::move(outbox);
    shared_->makeServer = std::move(server);
    shared_->who = std::move(who);
    shared_->log = std::move(log);
    // Set before the thread starts, so the thread's first wait returns at once with a round.
    shared_->asked = true;
    // The thread holds what it uses, so that it may outlive the sender.
    shared_->thread = std::thread([shared = shared_] { shared->work(); });
}

ResultsSender::~ResultsSender() {
    // Uses stop()'s default wait of kCloseWait, 1500 ms; past it the thread is detached rather
    // than joined.
    stop();
}

void ResultsSender::wake() {
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->asked = true;
    }
    shared_->changed.notify_all();
}

bool ResultsSender::settle(std::chrono::milliseconds wait) {
    std::unique_lock lock(shared_->mutex);
    // Ended also satisfies the wait, so settle() does not wait the full time once the thread has
    // gone. A wake() just before the call sets asked, so that round is waited for too.
    return shared_->changed.wait_for(
        lock, wait, [this] { return shared_->ended || (!shared_->asked && !shared_->busy); });
}

bool ResultsSender::stop(std::chrono::milliseconds wait) {
    std::unique_lock lock(shared_->mutex);
    // After a first stop() the thread is joined or detached, so later calls, the destructor's
    // among them, only report whether it ended.
    if (!shared_->thread.joinable()) {
        return shared_->ended;
    }
    shared_->stopping = true;
    shared_->changed.notify_all();
    // The worker sets ended only after leaving its loop and resetting the server, so a true result
    // means the connection is already closed.
    const bool ended = shared_->changed.wait_for(lock, wait, [this] { return shared_->ended; });
    lock.unlock();
    if (ended) {
        shared_->thread.join();
    } else {
        // The detached thread still holds Shared through its lambda's shared_ptr, so Shared lives
        // until the send ends and the thread leaves.
        shared_->thread.detach();
    }
    return ended;
}

// Default log: each line goes to standard error with the program's name before it.
void ResultsSender::logToStandardError(const std::string& line) {
    std::fprintf(stderr, "atpl-practice: %s\n", line.c_str());
}

} // namespace atpl::app
