// What a whole session loads at run time (Qt plugins, font files) against what
// the package declares: each must come from a declared package or from a
// package the program links (whose libraries the package depends on), and
// each declared package must be used, so the list can neither lag nor rot.
#include "history/sqlite_history.h"
#include "support/app_session.h"
#include "support/needs.h"
#include "support/widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>

namespace atpl {
namespace {

using test::child;
using test::click;
using test::shownWindow;

/// The files of the given kinds this process has mapped.
QSet<QString> mappedFiles() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    EXPECT_TRUE(maps.open(QIODevice::ReadOnly | QIODevice::Text));
    QSet<QString> files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const auto slash = line.indexOf('/');
        if (slash >= 0) {
            files.insert(QString::fromUtf8(line.mid(slash)));
        }
    }
    return files;
}

bool isLoadedAtRunTime(const QString& file) {
    static const QStringList fontKinds{".ttf", ".otf", ".ttc", ".pfb", ".pcf", ".pcf.gz"};
    return file.contains(QStringLiteral("/qt6/plugins/")) ||
           std::any_of(fontKinds.begin(), fontKinds.end(),
                       [&](const QString& kind) { return file.endsWith(kind); });
}

/// The package that installed each file ("libqt6gui6"); files of no package
/// are left out. One dpkg call for all.
QHash<QString, QString> packagesOf(const QStringList& files) {
    QProcess dpkg;
    dpkg.start(QStringLiteral("dpkg"), QStringList{QStringLiteral("-S")} + files);
    EXPECT_TRUE(dpkg.waitForFinished(60000));
    QHash<QString, QString> packages;
    // "libqt6gui6:amd64: /usr/lib/x86_64-linux-gnu/libQt6Gui.so.6"
    for (const QString& line : QString::fromUtf8(dpkg.readAllStandardOutput()).split('\n')) {
        const auto separator = line.indexOf(QStringLiteral(": /"));
        if (separator > 0) {
            packages.insert(line.mid(separator + 2), line.left(separator).section(':', 0, 0));
        }
    }
    return packages;
}

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(20000)) << program.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

/// The packages the package depends on without naming them: those of the
/// shared libraries the program links (found by dpkg-shlibdeps), and those
/// of the system's default fonts, which come with fontconfig, a dependency
/// of Qt's own libraries.
QSet<QString> providedPackages() {
    QStringList files;
    for (const QString& line :
         run(QStringLiteral("ldd"), {QStringLiteral(ATPL_PROGRAM)}).split(QLatin1Char('\n'))) {
        // "\tlibQt6Gui.so.6 => /lib/x86_64-linux-gnu/libQt6Gui.so.6 (0x...)"
        const QString path = line.section(QStringLiteral("=> "), 1).section(' ', 0, 0);
        if (path.startsWith(QLatin1Char('/'))) {
            // Packages name /usr/lib; on a merged /usr the loader may say /lib.
            files << path << (path.startsWith(QStringLiteral("/usr/")) ? path : "/usr" + path);
        }
    }
    for (const char* family : {"sans-serif", "serif", "monospace"}) {
        files << run(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{file}"),
                                                  QString::fromLatin1(family)});
    }
    const auto packages = packagesOf(files);
    return {packages.cbegin(), packages.cend()};
}

TEST(RuntimeLoads, AWholeSessionLoadsOnlyWhatThePackageDeclares) {
    ATPL_NEEDS(!QStandardPaths::findExecutable(QStringLiteral("dpkg")).isEmpty(),
               "dpkg, to name the package of each loaded file");
    test::TempTree tree;
    test::writeSessionTree(tree.writer());
    test::TempTree home;
    SqliteHistory history(QString::fromStdString((home.root() / "history.sqlite").string()));
    ProgramState state;
    test::FakeServices fakes{tree.root()};
    test::RecordingPrinter printer;
    test::SetWallClock wallClock;
    wallClock.seconds = 1'800'000'000;
    ui::AppController controller(state, fakes.services, printer, history, wallClock);
    controller.start();

    // Pick, take the exam with a figure shown, finish and keep it, review.
    test::pickSessionTest("Clouds");
    QWidget* form1 = shownWindow("Form1");
    ASSERT_NE(form1, nullptr);
    click(child<QLabel>(form1, "Label16"));
    test::choose(child<QComboBox>(form1, "Combo1"), 0);
    ASSERT_NE(shownWindow("Form4"), nullptr);
    click(child<QLabel>(form1, "Label17"));
    click(child<QPushButton>(shownWindow("Dialog1"), "OKButton"));
    QWidget* form2 = shownWindow("Form2");
    ASSERT_NE(form2, nullptr);
    click(child(form2, "Text1(0)"), QPoint(4, 4));
    ASSERT_NE(shownWindow("Form3"), nullptr);
    // The attempt is kept on the history's own thread.
    controller.settleHistory();
    ASSERT_EQ(history.attempts(QString(), 0).size(), 1u);
    // Printing asks the platform for its printers first.
    (void)QPrinterInfo::availablePrinterNames();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            window->grab(); // every shown text drawn in its font
        }
    }

    QStringList files;
    for (const QString& file : mappedFiles()) {
        if (isLoadedAtRunTime(file)) {
            files.append(file);
        }
    }
    const auto owners = packagesOf(files);
    QSet<QString> loaded;
    for (const QString& file : files) {
        EXPECT_TRUE(owners.contains(file)) << file.toStdString() << " is loaded from no package";
        loaded.insert(owners.value(file, file));
    }
    const QStringList declaredList =
        QString::fromUtf8(ATPL_RUNTIME_PACKAGES).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QSet<QString> declared(declaredList.begin(), declaredList.end());
    const QSet<QString> provided = providedPackages();
    ASSERT_TRUE(provided.contains(QStringLiteral("libqt6gui6")))
        << QStringList(provided.begin(), provided.end()).join(' ').toStdString();
    for (const QString& package : loaded) {
        EXPECT_TRUE(declared.contains(package) || provided.contains(package))
            << package.toStdString() << " is loaded but the package does not depend on it";
    }
    for (const QString& package : declared) {
        EXPECT_TRUE(loaded.contains(package))
            << package.toStdString() << " is declared but a whole session does not load it";
    }
    // Without a results server neither its driver nor libpq is loaded.
    for (const QString& file : mappedFiles()) {
        EXPECT_FALSE(file.contains(QStringLiteral("/libpq.so"))) << file.toStdString();
    }
    for (const QString& package : QString::fromUtf8(ATPL_SERVER_RUNTIME_PACKAGES)
                                      .split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        EXPECT_FALSE(loaded.contains(package))
            << package.toStdString() << " is loaded by a session without a results server";
    }
}

} // namespace
} // namespace atpl
