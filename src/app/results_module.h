// The PostgreSQL part of sending results, in a module of its own that the
// program loads only when a school's results server is configured: without
// one, neither libpq nor what it brings (TLS, Kerberos, LDAP) is loaded at
// start.
#pragma once

#include "history/results_server.h"

#include <QString>

#include <memory>

namespace atpl::app {

/// The module's one entry point: a new server at *uri, owned by the caller.
extern "C" using MakeServerEntry = ResultsServer * (*)(const QString* uri);
inline constexpr const char* kMakeServerEntry = "atpl_make_results_server";

} // namespace atpl::app
