// The cohort as a school's results server holds it: one candidate per
// candidate's login role, named by the name and number the admin gave it
// (else by those the candidate's program declared, else by the role), with
// every candidate the admin added even before their first attempt. Of an
// attempt marked again, only its latest revision counts.
#pragma once

#include "inputs.h"

#include <chrono>

namespace atpl::cohort {

/// Whether input names a server (a postgresql:// URI) rather than a file.
bool IsServerAddress(const QString& input);

/// Every candidate of the server at uri, ordered by name; their attempts
/// oldest first. Throws InputError with the reason when the server cannot be
/// read (the password comes from libpq's password file).
std::vector<Candidate>
ReadServerCandidates(const QString& uri, std::chrono::seconds timeout = std::chrono::seconds(300));

} // namespace atpl::cohort
