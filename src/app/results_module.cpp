/*
 * Exports the module's C entry point, which makes a caller-owned PostgreSQL results server.
 */
#include "app/results_module.h"

#include "history/postgres_results_server.h"

extern "C" __attribute__((visibility("default"))) atpl::ResultsServer*
atpl_make_results_server(const QString* uri) {
    return new atpl::PostgresResultsServer(*uri);
}
