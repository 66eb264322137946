// The display mode guard on a real X server that can change modes (Xorg with
// the dummy driver; Xvfb cannot): first through a small probe that drives the
// guard as the main window does, over the start modes of the edge cases; then
// the real program, ended by SIGTERM, by kill -9, and started with a
// background that fails to load.

#include "app_error.h"
#include "program_fixture.h"
#include "test_database.h"
#include "unit6.h"
#include "xorg_dummy.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <functional>
#include <memory>

namespace {

using displaytest::DisplayMode;
using displaytest::XorgDummy;

std::unique_ptr<XorgDummy> g_xorg;
std::string g_xorgError;

class XorgEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!XorgDummy::missingReason().isEmpty()) return;
        try {
            g_xorg = std::make_unique<XorgDummy>();
        } catch (const std::exception& e) {
            g_xorgError = e.what();
        }
    }
    void TearDown() override { g_xorg.reset(); }
};

std::string text(const std::optional<DisplayMode>& m) {
    if (!m) return "(no mode)";
    return std::to_string(m->width) + "x" + std::to_string(m->height) + "@" +
           std::to_string(m->refreshHz);
}

bool waitFor(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    for (;;) {
        if (done()) return true;
        if (deadline.hasExpired()) return false;
        QThread::msleep(20);
    }
}

QString readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

const QString kWatchdogSays = QStringLiteral("kelvora-display-watchdog:");

// The settings row as a fresh connection reads it from the file.
struct Row {
    DisplayMode mode;
    int runs;
};
// The program may be writing the row just then ("database is locked"): a
// few retries, and the error itself if it persists.
Row readRow(const QString& data0) {
    QDeadlineTimer deadline(5000);
    for (;;) {
        try {
            kelvora::Connection c;
            kelvora::SettingsRow r(c);
            r.setConnectionString({data0, QByteArray(testdb::kKey)});
            r.OpenSettings();
            return {{r.ReadInt(QStringLiteral("水平分辨率")), r.ReadInt(QStringLiteral("垂直分辨率")),
                     r.ReadInt(QStringLiteral("刷新频率"))},
                    r.ReadInt(QStringLiteral("使用次数"))};
        } catch (const kelvora::DbError&) {
            if (deadline.hasExpired()) throw;
            QThread::msleep(20);
        }
    }
}

class XorgTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (g_xorg == nullptr && g_xorgError.empty())
            GTEST_SKIP() << XorgDummy::missingReason().toStdString();
        ASSERT_TRUE(g_xorg) << g_xorgError;
        ASSERT_TRUE(dir_.isValid());
        stderrFile_ = dir_.filePath(QStringLiteral("stderr.txt"));
    }
    void TearDown() override {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    void startOn(const char* modeName, const DisplayMode& expected) {
        g_xorg->setMode(QString::fromLatin1(modeName));
        ASSERT_EQ(text(g_xorg->mode()), text(expected)) << "xrandr did not set the start mode";
    }

    // Starts `program`. Its stderr goes to a file, which the watchdog it
    // starts inherits, so the watchdog's word survives the program.
    void launch(const QString& program, const QStringList& args) {
        QFile::remove(stderrFile_);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), g_xorg->display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("KELVORA_DB_PASSWORD"), QString::fromLatin1(testdb::kKey));
        env.insert(QStringLiteral("HOME"), dir_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        process_.setProcessEnvironment(env);
        process_.setStandardErrorFile(stderrFile_);
        process_.start(program, args);
        ASSERT_TRUE(process_.waitForStarted(10000)) << program.toStdString();
    }

    // SIGTERM, and the orderly exit within `ms`; false if it had to be killed.
    bool terminate(int ms = 15000) {
        process_.terminate();
        if (process_.waitForFinished(ms)) return true;
        process_.kill();
        process_.waitForFinished(5000);
        return false;
    }

    // Polls until the screen shows `m` (xrandr every 20 ms).
    bool screenBecomes(const DisplayMode& m, int ms) {
        return waitFor([&] { return g_xorg->mode() == m; }, ms);
    }

    QString programStderr() { return readFile(stderrFile_); }

    QTemporaryDir dir_;
    QString stderrFile_;
    QProcess process_;
};

// ------------------------------------------------------------------ probe

struct ProbeCase {
    const char* name;
    const char* startMode;  // a mode line of the server's configuration
    DisplayMode start;
    DisplayMode during;  // while the probe runs
};

class ProbeTable : public XorgTest, public ::testing::WithParamInterface<ProbeCase> {
protected:
    void startProbe() {
        if (data0_.isEmpty()) data0_ = testdb::makeDatabase(dir_.path(), {}, 1);
        launch(QStringLiteral(DISPLAY_GUARD_PROBE),
               {data0_, QStringLiteral(DISPLAY_WATCHDOG)});
        const bool recorded = waitFor(
            [&] {
                process_.waitForReadyRead(20);
                return process_.canReadLine() && process_.readLine().trimmed() == "recorded";
            },
            20000);
        ASSERT_TRUE(recorded) << "the probe did not record: " << programStderr().toStdString();
    }
    QString data0_;
};

TEST_P(ProbeTable, SwitchesAsTheRuleSaysAndRestoresOnSigterm) {
    const ProbeCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startOn(c.startMode, c.start));
    ASSERT_NO_FATAL_FAILURE(startProbe());
    EXPECT_EQ(text(g_xorg->mode()), text(c.during));
    EXPECT_EQ(text(readRow(data0_).mode), text(c.start));

    ASSERT_TRUE(terminate()) << "SIGTERM did not end the probe";
    EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(text(g_xorg->mode()), text(c.start));
    // The orderly exit restored it; the watchdog had nothing to do.
    EXPECT_FALSE(programStderr().contains(kWatchdogSays)) << programStderr().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    StartModes, ProbeTable,
    ::testing::Values(
        ProbeCase{"From800x600at85", "800x600_85", {800, 600, 85}, {1024, 768, 75}},
        ProbeCase{"From1280x1024at60", "1280x1024_60", {1280, 1024, 60}, {1024, 768, 60}},
        ProbeCase{"At1024x768", "1024x768_60", {1024, 768, 60}, {1024, 768, 60}},
        ProbeCase{"At1024x600", "1024x600_60", {1024, 600, 60}, {1024, 600, 60}},
        ProbeCase{"At1366x768", "1366x768_60", {1366, 768, 60}, {1366, 768, 60}}),
    [](const auto& info) { return std::string(info.param.name); });

// Ctrl+C in a terminal and a closed terminal are orderly quits as well.
class ProbeSignals : public ProbeTable {};

TEST_F(ProbeSignals, InterruptAndHangUpRestoreLikeTerminate) {
    for (const int sig : {SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig == SIGINT ? "SIGINT" : "SIGHUP");
        ASSERT_NO_FATAL_FAILURE(startOn("1280x1024_60", {1280, 1024, 60}));
        ASSERT_NO_FATAL_FAILURE(startProbe());
        ASSERT_EQ(text(g_xorg->mode()), text(DisplayMode{1024, 768, 60}));
        ::kill(static_cast<pid_t>(process_.processId()), sig);
        ASSERT_TRUE(process_.waitForFinished(15000));
        EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(text(g_xorg->mode()), "1280x1024@60");
        EXPECT_FALSE(programStderr().contains(kWatchdogSays)) << programStderr().toStdString();
    }
}

using ProbeKilled = ProbeTable;

TEST_F(ProbeKilled, WatchdogRestoresWithinASecond) {
    ASSERT_NO_FATAL_FAILURE(startOn("800x600_85", {800, 600, 85}));
    ASSERT_NO_FATAL_FAILURE(startProbe());
    ASSERT_EQ(text(g_xorg->mode()), text(DisplayMode{1024, 768, 75}));

    QElapsedTimer clock;
    clock.start();
    process_.kill();
    const bool back = screenBecomes({800, 600, 85}, 1000);
    const qint64 took = clock.elapsed();
    EXPECT_TRUE(back) << "still " << text(g_xorg->mode()) << " after " << took << " ms";
    std::printf("[   INFO   ] watchdog restored the mode %lld ms after kill -9\n",
                static_cast<long long>(took));
    EXPECT_TRUE(waitFor([&] { return programStderr().contains(kWatchdogSays); }, 5000));
    EXPECT_TRUE(programStderr().contains(QStringLiteral("restored DUMMY0 to 800x600@85")))
        << programStderr().toStdString();
}

// ---------------------------------------------------------- the program

// What the copy of the program folder needs from the build.
const QStringList kProgramFiles{QStringLiteral("kelvora"),
                                QStringLiteral("kelvora-display-watchdog")};

class ProgramTest : public XorgTest {
protected:
    void SetUp() override {
        XorgTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const QString built = QStringLiteral(KELVORA_PROGRAM_DIR);
        for (const QString& name : kProgramFiles)
            if (!QFile::exists(built + QLatin1Char('/') + name))
                GTEST_SKIP() << (built + QLatin1Char('/') + name).toStdString() << " is not built";
        // The program finds its data in its own folder: a copy of it beside a
        // small program folder of its own.
        folder_ = std::make_unique<testdb::ProgramFolder>();
        for (const QString& name : kProgramFiles)
            ASSERT_TRUE(QFile::copy(built + QLatin1Char('/') + name, folder_->file(name)));
        data0_ = folder_->file(QStringLiteral("data0"));
    }

    void launchProgram() { launch(folder_->file(QStringLiteral("kelvora")), {}); }

    // A start at 800×600@85 that switches, and a SIGTERM that restores.
    void runOnceAndTerminate() {
        ASSERT_NO_FATAL_FAILURE(startOn("800x600_85", {800, 600, 85}));
        ASSERT_NO_FATAL_FAILURE(launchProgram());
        ASSERT_TRUE(screenBecomes({1024, 768, 75}, 30000))
            << "no switch; screen " << text(g_xorg->mode()) << "; "
            << programStderr().toStdString();
        EXPECT_EQ(text(readRow(data0_).mode), "800x600@85");
        ASSERT_TRUE(terminate()) << "SIGTERM did not end the program";
        EXPECT_EQ(text(g_xorg->mode()), "800x600@85");
        EXPECT_FALSE(programStderr().contains(kWatchdogSays))
            << "the program did not restore the mode itself: " << programStderr().toStdString();
    }

    std::unique_ptr<testdb::ProgramFolder> folder_;
    QString data0_;
};

TEST_F(ProgramTest, SigtermRestoresTheSavedMode) { runOnceAndTerminate(); }

TEST_F(ProgramTest, KillNineLeavesTheRestoreToTheWatchdog) {
    ASSERT_NO_FATAL_FAILURE(startOn("1280x1024_60", {1280, 1024, 60}));
    ASSERT_NO_FATAL_FAILURE(launchProgram());
    ASSERT_TRUE(screenBecomes({1024, 768, 60}, 30000))
        << "no switch; screen " << text(g_xorg->mode()) << "; " << programStderr().toStdString();

    QElapsedTimer clock;
    clock.start();
    process_.kill();
    const bool back = screenBecomes({1280, 1024, 60}, 1000);
    const qint64 took = clock.elapsed();
    EXPECT_TRUE(back) << "still " << text(g_xorg->mode()) << " after " << took << " ms";
    std::printf("[   INFO   ] watchdog restored the mode %lld ms after kill -9\n",
                static_cast<long long>(took));
    EXPECT_TRUE(waitFor([&] { return programStderr().contains(kWatchdogSays); }, 5000));
}

// The second start's background is missing, so the show sequence stops
// before RecordAndSwitch. The row keeps values of another monitor; neither the
// start nor the exit may act on them.
TEST_F(ProgramTest, FailedBackgroundNeitherSwitchesNorRestoresStaleValues) {
    ASSERT_NO_FATAL_FAILURE(runOnceAndTerminate());
    {
        kelvora::Connection c;
        kelvora::SettingsRow r(c);
        r.setConnectionString({data0_, QByteArray(testdb::kKey)});
        r.OpenSettings();
        r.WriteSettings({{QStringLiteral("文件地址"), folder_->file(QStringLiteral("gone.jpg"))},
                         {QStringLiteral("水平分辨率"), 1280},
                         {QStringLiteral("垂直分辨率"), 1024},
                         {QStringLiteral("刷新频率"), 60}});
    }
    ASSERT_EQ(readRow(data0_).runs, 1);

    ASSERT_NO_FATAL_FAILURE(launchProgram());
    // The run is counted before the picture is loaded; from then on the show
    // sequence is over within milliseconds.
    ASSERT_TRUE(waitFor([&] { return readRow(data0_).runs == 2; }, 30000))
        << programStderr().toStdString();
    const DisplayMode start{800, 600, 85};
    const bool switched = waitFor([&] { return g_xorg->mode() != start; }, 1500);
    EXPECT_FALSE(switched) << "screen became " << text(g_xorg->mode());
    EXPECT_EQ(text(readRow(data0_).mode), "1280x1024@60");

    // SIGTERM while the error box runs its loop, before main() reached exec().
    EXPECT_TRUE(terminate()) << "SIGTERM did not end the program";
    EXPECT_EQ(text(g_xorg->mode()), "800x600@85");
    EXPECT_FALSE(programStderr().contains(kWatchdogSays)) << programStderr().toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new XorgEnvironment);
    return RUN_ALL_TESTS();
}
