/*
 * Reads where results go from two sources, the command line and the program's settings file, and
 * merges them: each option given replaces its stored value, even when given empty.
 * resolveResults() then checks the uri with resultsUriProblem(). A uri with a password or another
 * scheme is left out of the choice but still counts as configured. keepCandidate() writes back the
 * name and number the candidate typed.
 */
#include "app/results_settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

namespace atpl::app {
namespace {

const QString kServerOption = QStringLiteral("results-server");
const QString kNameOption = QStringLiteral("candidate-name");
const QString kNumberOption = QStringLiteral("candidate-number");

const QString kServerKey = QStringLiteral("results/server");
const QString kNameKey = QStringLiteral("results/candidate_name");
const QString kNumberKey = QStringLiteral("results/candidate_number");

// Tells an option left out (nothing) from one given empty (an empty string); a given value is
// trimmed, so spaces alone count as empty.
std::optional<QString> valueOf(const QCommandLineParser& parser, const QString& option) {
    if (!parser.isSet(option)) {
        return std::nullopt;
    }
    return parser.value(option).trimmed();
}

} // namespace

void addResultsOptions(QCommandLineParser& parser) {
    // Each option takes a value, named in the help by its last argument.
    parser.addOption({kServerOption,
                      QStringLiteral("Send every kept test to the school's results server at "
                                     "<uri>, a PostgreSQL connection URI without a password "
                                     "(wins over the settings; empty: none)."),
                      QStringLiteral("uri")});
    parser.addOption({kNameOption,
                      QStringLiteral("Send the results under the candidate name <name> (wins "
                                     "over the settings)."),
                      QStringLiteral("name")});
    parser.addOption({kNumberOption,
                      QStringLiteral("Send the results under the candidate number <n> (wins "
                                     "over the settings)."),
                      QStringLiteral("n")});
}

ResultsOptions resultsOptionsFrom(const QCommandLineParser& parser) {
    return {valueOf(parser, kServerOption), valueOf(parser, kNameOption),
            valueOf(parser, kNumberOption)};
}

std::unique_ptr<QSettings> openProgramSettings() {
    // The program names no organisation (its data folder would move); the
    // program's name stands in for it, so the files are the program's own:
    // atpl-practice.conf in the user's and the machine's configuration folders.
    const QString name = QCoreApplication::applicationName();
    // UserScope also reads the machine's file below the user's; setValue writes only to the user's
    // file.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, name, name);
}

StoredResults readStoredResults(const QSettings& settings) {
    // Values are trimmed, so a setting of only spaces counts as none.
    return {settings.value(kServerKey).toString().trimmed(),
            settings.value(kNameKey).toString().trimmed(),
            settings.value(kNumberKey).toString().trimmed()};
}

void keepCandidate(QSettings& settings, const CandidateIdentity& who) {
    settings.setValue(kNameKey, who.name);
    settings.setValue(kNumberKey, who.number);
    // sync() writes the file at once rather than when the QSettings object is destroyed.
    settings.sync();
}

ResultsChoice resolveResults(const StoredResults& stored, const ResultsOptions& options) {
    ResultsChoice choice;
    const QString uri = options.server.value_or(stored.server);
    // Name and number are resolved even when no server is configured; needsName() looks at them
    // only when a uri is kept.
    choice.settings.candidate.name = options.candidateName.value_or(stored.candidateName);
    choice.settings.candidate.number = options.candidateNumber.value_or(stored.candidateNumber);
    choice.configured = !uri.isEmpty();
    // A configured uri with a problem stays configured but is not kept in settings.uri, so
    // attempts queue while no sender starts.
    if (choice.configured) {
        choice.problem = resultsUriProblem(uri);
        if (!choice.problem) {
            choice.settings.uri = uri;
        }
    }
    return choice;
}

std::optional<QString> resultsUriProblem(const QString& uri) {
    // The uri is never repeated: it may hold a password.
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.password().isEmpty() || QUrlQuery(url).hasQueryItem(QStringLiteral("password"))) {
        return QStringLiteral("The results server's address holds a password, which this "
                              "program does not take: the PostgreSQL password file (~/.pgpass) "
                              "holds it. The results wait on this computer.");
    }
    if (!url.isValid() || (url.scheme() != QLatin1String("postgresql") &&
                           url.scheme() != QLatin1String("postgres"))) {
        return QStringLiteral("The results server's address is not a PostgreSQL connection URI "
                              "(postgresql://host/database). The results wait on this computer.");
    }
    return std::nullopt;
}

} // namespace atpl::app
