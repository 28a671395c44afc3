// A Qt generic plugin loaded into a program under measurement (through
// QT_QPA_GENERIC_PLUGINS): when the window named by ATPL_PROBE_WINDOW is first
// exposed it writes the monotonic clock in nanoseconds to the file named by
// ATPL_PROBE_OUT, with its peak resident memory so far, and ends the process
// at once. The program itself is not
// changed, so the program and the bare window are measured alike.
#include "peak_memory.h"

#include <QEvent>
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

class ExposeProbe : public QObject {
public:
    explicit ExposeProbe(QByteArray windowName) : windowName_(std::move(windowName)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Expose) {
            return false;
        }
        auto* window = qobject_cast<QWindow*>(watched);
        if (window == nullptr || !window->isExposed() ||
            window->objectName().toUtf8() != windowName_) {
            return false;
        }
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        if (const char* out = std::getenv("ATPL_PROBE_OUT")) {
            if (FILE* f = std::fopen(out, "w")) {
                std::fprintf(f, "%lld %ld\n",
                             static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                             peakResidentKb());
                std::fclose(f);
            }
        }
        ::_exit(0);
    }

private:
    QByteArray windowName_;
};

} // namespace

class StartupProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "startup_probe.json")
public:
    QObject* create(const QString&, const QString&) override {
        auto* probe = new ExposeProbe(qgetenv("ATPL_PROBE_WINDOW"));
        QGuiApplication::instance()->installEventFilter(probe);
        return probe;
    }
};

#include "startup_probe.moc"
