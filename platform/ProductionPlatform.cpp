#include "platform/ProductionPlatform.h"

#include "platform/Alert.h"
#include "platform/Application.h"
#include "platform/IdleSource.h"
#include "platform/Log.h"
#include "platform/LoginItems.h"
#include "platform/RunLoop.h"
#include "platform/SystemClock.h"
#include "platform/UnixTask.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"

#include "BuildSettings.h"

#include <QCoreApplication>
#include <cstdio>

// Placeholder seams until the production versions land.
namespace {
struct NullRunLoop final : RunLoop
{
    struct NullTimer final : Timer
    {
        void invalidate() override {}
        bool isValid() const override { return true; }
        bool isScheduled() const override { return false; }
    };
    std::shared_ptr<Timer> createTimer(std::chrono::milliseconds, std::function<void()>) override
    {
        return std::make_shared<NullTimer>();
    }
    void addTimer(const std::shared_ptr<Timer> &, RunLoopMode) override {}
    void beginTracking() override {}
    void endTracking() override {}
};
struct NullAlert final : Alert
{
    int runModal(const AlertSpec &) override { return DefaultButton; }
};
struct NullIdle final : IdleSource
{
    std::optional<qint64> idleNanoseconds() override { return std::nullopt; }
};
struct NullLoginItems final : LoginItems
{
    bool setEnabled(const QString &, bool) override { return false; }
};
struct NullWorkspace final : Workspace
{
    bool openUrl(const QUrl &) override { return false; }
    bool launchApplication(const QString &) override { return false; }
};
struct StderrLog final : Log
{
    void write(const QString &line) override { fprintf(stderr, "%s\n", qPrintable(line)); }
};
struct QtApp final : Application
{
    void activate() override {}
    void terminate() override { QCoreApplication::quit(); }
};
} // namespace

struct ProductionPlatform::Seams
{
    SystemClock clock;
    NullRunLoop runLoop;
    UserDefaults defaults;
    NullAlert alert;
    UnixTask unixTask{std::chrono::seconds(BRINDLEWICK_TOOL_TIMEOUT)};
    NullIdle idleSource;
    NullLoginItems loginItems;
    NullWorkspace workspace;
    StderrLog log;
    QtApp application;
    QString tmutilPath;
};

ProductionPlatform::ProductionPlatform(const QString &tmutilPath) : seams(std::make_unique<Seams>())
{
    seams->tmutilPath = tmutilPath;
}

ProductionPlatform::~ProductionPlatform() = default;

Platform ProductionPlatform::platform()
{
    Seams &s = *seams;
    return Platform{s.clock,      s.runLoop,   s.defaults, s.alert,       s.unixTask,  s.idleSource,
                    s.loginItems, s.workspace, s.log,      s.application, s.tmutilPath};
}
