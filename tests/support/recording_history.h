// A history in memory that records what the program keeps, or refuses with a
// reason, for tests that must never touch the candidate's own history. The
// program uses it on a thread of its own; tests read it between.
#pragma once

#include "history/history.h"

#include <atomic>
#include <functional>
#include <mutex>

namespace atpl::test {

class RecordingHistory final : public History {
public:
    KeepOutcome keep(const Attempt& attempt, std::optional<std::int64_t> replacing) override {
        ++keepCalls;
        if (onKeep) {
            onKeep();
        }
        const std::lock_guard lock(mutex_);
        if (refusal) {
            return {std::nullopt, NotKept{*refusal}, std::nullopt};
        }
        Attempt kept = attempt;
        if (replacing) {
            for (Attempt& old : kept_) {
                if (old.id == *replacing) {
                    kept.id = old.id;
                    old = kept;
                    return {kept.id, std::nullopt, std::nullopt};
                }
            }
        }
        kept.id = static_cast<std::int64_t>(kept_.size()) + 1;
        kept_.push_back(kept);
        return {kept.id, std::nullopt, std::nullopt};
    }

    [[nodiscard]] std::vector<Attempt> attempts(const QString& primaryArea,
                                                int withQuestions) const override {
        ++readCalls;
        const std::lock_guard lock(mutex_);
        std::vector<Attempt> found;
        for (const Attempt& attempt : kept_) {
            if (primaryArea.isEmpty() || attempt.primaryArea == primaryArea) {
                found.push_back(attempt);
            }
        }
        for (std::size_t i = 0; i + static_cast<std::size_t>(withQuestions) < found.size(); ++i) {
            found[i].questions.clear();
        }
        return found;
    }

    [[nodiscard]] std::vector<Attempt> kept() const {
        const std::lock_guard lock(mutex_);
        return kept_;
    }
    void add(Attempt attempt) {
        const std::lock_guard lock(mutex_);
        attempt.id = static_cast<std::int64_t>(kept_.size()) + 1;
        kept_.push_back(std::move(attempt));
    }

    std::optional<std::string> refusal; // every keep fails with this reason
    std::function<void()> onKeep;       // runs inside every keep
    std::atomic<int> keepCalls = 0;
    mutable std::atomic<int> readCalls = 0; // of attempts()

private:
    mutable std::mutex mutex_;
    std::vector<Attempt> kept_;
};

} // namespace atpl::test
