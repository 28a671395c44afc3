// A school's results server: the attempts a candidate keeps are sent there as
// well, under the candidate's declared name and number. Sending is safe to
// repeat: an attempt is stored once under its uid and revision, however often
// it is sent.
#pragma once

#include "history/history.h"

#include <QString>

#include <string>

namespace atpl {

/// Who the candidate says they are, as kept in the settings.
struct CandidateIdentity {
    QString name;
    QString number;

    bool operator==(const CandidateIdentity&) const = default;
};

/// Where a school's server is and who sends to it. An empty uri: no server.
struct ResultsSettings {
    QString uri; // a libpq connection URI; its password comes from libpq's password file
    CandidateIdentity candidate;

    bool operator==(const ResultsSettings&) const = default;
};

/// What sending one attempt came to.
struct SendOutcome {
    enum class Kind {
        Stored,        // the server took it now
        AlreadyStored, // the server had it already: nothing was written
        Unreachable,   // no answer, or the connection broke: send again later
        Refused,       // the server answered no (rights, schema): sending again will not help
    };
    Kind kind = Kind::Unreachable;
    std::string reason; // in words, for Unreachable and Refused

    [[nodiscard]] bool delivered() const {
        return kind == Kind::Stored || kind == Kind::AlreadyStored;
    }
};

/// The server attempts are sent to.
class ResultsServer {
public:
    virtual ~ResultsServer() = default;

    /// Sends one attempt (uid not empty) with its questions in one
    /// transaction. Blocks for at most the connection's own time limit.
    virtual SendOutcome send(const Attempt& attempt, const CandidateIdentity& who) = 0;
};

} // namespace atpl
