// Sends the attempts waiting in the history's outbox to the school's results
// server, on a thread of its own: neither the windows nor the history's own
// thread ever wait for the server. A round sends every waiting attempt,
// oldest first; one comes at start and after each attempt kept. An attempt
// the server does not answer for stays waiting for the next round; one it
// refuses stays too, and why is said once on the log.
#pragma once

#include "history/history.h"
#include "history/results_server.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace atpl::app {

class ResultsSender {
public:
    /// Made on the sender's thread at its first round, and ended there.
    using ServerFactory = std::function<std::unique_ptr<ResultsServer>()>;
    /// Called on the sender's thread.
    using Log = std::function<void(const std::string&)>;

    /// Starts the thread with a first round.
    ResultsSender(std::unique_ptr<Outbox> outbox, ServerFactory server, CandidateIdentity who,
                  Log log = logToStandardError);
    /// Stops within the time of stop() below.
    ~ResultsSender();
    ResultsSender(const ResultsSender&) = delete;
    ResultsSender& operator=(const ResultsSender&) = delete;

    /// Asks for a round; from any thread, never waits.
    void wake();

    /// Waits until the rounds asked so far are done; false when wait passed
    /// first.
    bool settle(std::chrono::milliseconds wait);

    /// Stops the thread once the send in flight, if any, is done, waiting at
    /// most wait; the attempts not yet delivered stay waiting. False when the
    /// send was still in flight: the thread then ends by itself when the send
    /// does, and what it needs stays alive until then.
    bool stop(std::chrono::milliseconds wait = kCloseWait);

    /// How long closing the program waits for a send in flight.
    static constexpr std::chrono::milliseconds kCloseWait{1500};

    static void logToStandardError(const std::string& line);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

} // namespace atpl::app
