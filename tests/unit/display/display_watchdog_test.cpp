// The program's side of the watchdog protocol, with a stand-in helper that
// writes down its arguments and what it read before end-of-file.

#include "display_watchdog.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using kelvora::platform::DisplayMode;
using kelvora::platform::DisplayWatchdog;

class WatchdogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        helper_ = dir_.filePath(QStringLiteral("helper.sh"));
        report_ = dir_.filePath(QStringLiteral("report"));
        QFile f(helper_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The report is written in one go once stdin reaches EOF.
        f.write(QStringLiteral("#!/bin/sh\nin=$(cat)\nprintf '%s|%s\\n' \"$*\" \"$in\" > '%1.tmp'\n"
                               "mv '%1.tmp' '%1'\n")
                    .arg(report_)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The helper's report, once it has seen EOF; empty if it never did.
    QString waitForReport(int ms = 5000) {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            QFile f(report_);
            if (f.open(QIODevice::ReadOnly)) return QString::fromUtf8(f.readAll()).trimmed();
            QThread::msleep(10);
        }
        return {};
    }

    std::string start(DisplayWatchdog& w) {
        return w.start(helper_.toStdString(), ":7", "DUMMY0", DisplayMode{800, 600, 85});
    }

    QTemporaryDir dir_;
    QString helper_, report_;
};

TEST_F(WatchdogTest, ReleaseTellsTheHelperThatTheModeIsBack) {
    DisplayWatchdog w;
    ASSERT_EQ(start(w), "");
    EXPECT_TRUE(w.running());
    w.release();
    EXPECT_FALSE(w.running());
    EXPECT_EQ(waitForReport(), QStringLiteral(":7 DUMMY0 800 600 85|R"));
}

// Dropping the watchdog unreleased is the process ending without a restore:
// the helper gets bare EOF and will restore.
TEST_F(WatchdogTest, EndWithoutReleaseIsBareEndOfFile) {
    {
        DisplayWatchdog w;
        ASSERT_EQ(start(w), "");
    }
    EXPECT_EQ(waitForReport(), QStringLiteral(":7 DUMMY0 800 600 85|"));
}

// Any other child holding a copy of the write end would keep the helper
// waiting after the program died, with the screen still switched.
TEST_F(WatchdogTest, OtherChildrenDoNotKeepThePipeOpen) {
    pid_t sleeper = -1;
    {
        DisplayWatchdog w;
        ASSERT_EQ(start(w), "");
        const char* argv[] = {"/bin/sleep", "30", nullptr};
        ASSERT_EQ(posix_spawn(&sleeper, argv[0], nullptr, nullptr, const_cast<char**>(argv),
                              environ),
                  0);
    }
    const QString report = waitForReport();
    ::kill(sleeper, SIGKILL);
    ::waitpid(sleeper, nullptr, 0);
    EXPECT_EQ(report, QStringLiteral(":7 DUMMY0 800 600 85|"));
}

TEST_F(WatchdogTest, MissingHelperIsReportedByName) {
    DisplayWatchdog w;
    const std::string error =
        w.start("/nonexistent/kelvora-display-watchdog", ":7", "DUMMY0", DisplayMode{800, 600, 85});
    EXPECT_EQ(error, "/nonexistent/kelvora-display-watchdog: No such file or directory");
    EXPECT_FALSE(w.running());
    w.release();  // nothing to release; must not block or crash
}

}  // namespace
