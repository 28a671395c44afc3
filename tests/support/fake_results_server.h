// A results server in memory for the sender's tests: stores each attempt's
// revision once, answers as scripted, and can hold a send until released.
// Made on the sender's thread; tests read it from theirs.
#pragma once

#include "history/results_server.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace atpl::test {

class FakeResultsServer {
public:
    struct Sent {
        QString uid;
        int revision = 0;
        CandidateIdentity who;
        SendOutcome::Kind answer = SendOutcome::Kind::Stored;
        bool operator==(const Sent&) const = default;
    };

    /// The next sends answer these, in order; then they are stored.
    void script(std::vector<SendOutcome::Kind> answers) {
        const std::lock_guard lock(mutex_);
        script_.insert(script_.end(), answers.begin(), answers.end());
    }
    /// Sends wait inside the server until released.
    void hold() {
        const std::lock_guard lock(mutex_);
        held_ = true;
    }
    void release() {
        {
            const std::lock_guard lock(mutex_);
            held_ = false;
        }
        changed_.notify_all();
    }
    /// Waits until a send is being held; false when wait passed first.
    bool waitUntilHolding(std::chrono::milliseconds wait) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, wait, [this] { return holding_; });
    }
    /// Waits until every server made has gone; false when wait passed first.
    bool waitUntilGone(std::chrono::milliseconds wait) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, wait, [this] { return alive_ == 0; });
    }

    [[nodiscard]] std::vector<Sent> sent() const {
        const std::lock_guard lock(mutex_);
        return sent_;
    }
    /// The (uid, revision) stored, each once.
    [[nodiscard]] std::set<std::pair<QString, int>> stored() const {
        const std::lock_guard lock(mutex_);
        return stored_;
    }
    [[nodiscard]] int made() const {
        const std::lock_guard lock(mutex_);
        return made_;
    }

    /// A ResultsServer that sends here; for the sender's factory.
    std::unique_ptr<ResultsServer> make();

private:
    class Connection;
    SendOutcome send(const Attempt& attempt, const CandidateIdentity& who);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<SendOutcome::Kind> script_;
    std::vector<Sent> sent_;
    std::set<std::pair<QString, int>> stored_;
    bool held_ = false;
    bool holding_ = false;
    int made_ = 0;
    int alive_ = 0;
};

class FakeResultsServer::Connection final : public ResultsServer {
public:
    explicit Connection(FakeResultsServer& server) : server_(server) {}
    ~Connection() override {
        // Told under the lock: the test may let the server go as soon as it
        // sees none alive.
        const std::lock_guard lock(server_.mutex_);
        --server_.alive_;
        server_.changed_.notify_all();
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    SendOutcome send(const Attempt& attempt, const CandidateIdentity& who) override {
        return server_.send(attempt, who);
    }

private:
    FakeResultsServer& server_;
};

inline std::unique_ptr<ResultsServer> FakeResultsServer::make() {
    const std::lock_guard lock(mutex_);
    ++made_;
    ++alive_;
    return std::make_unique<Connection>(*this);
}

inline SendOutcome FakeResultsServer::send(const Attempt& attempt, const CandidateIdentity& who) {
    std::unique_lock lock(mutex_);
    holding_ = held_;
    changed_.notify_all();
    // A test that fails before releasing still ends.
    changed_.wait_for(lock, std::chrono::seconds(60), [this] { return !held_; });
    holding_ = false;
    SendOutcome::Kind answer = SendOutcome::Kind::Stored;
    if (!script_.empty()) {
        answer = script_.front();
        script_.pop_front();
    }
    if (answer == SendOutcome::Kind::Stored &&
        !stored_.emplace(attempt.uid, attempt.revision).second) {
        answer = SendOutcome::Kind::AlreadyStored;
    }
    sent_.push_back({attempt.uid, attempt.revision, who, answer});
    const char* reason = answer == SendOutcome::Kind::Unreachable ? "connection refused"
                         : answer == SendOutcome::Kind::Refused   ? "permission denied"
                                                                  : "";
    return {answer, reason};
}

} // namespace atpl::test
