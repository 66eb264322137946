// The display mode guard against a screen in memory and a real, throwaway
// settings row: what is saved, when the screen is switched and to what, and
// what the exit puts back.

#include "app_error.h"
#include "display_mode.h"
#include "fake_display_backend.h"
#include "test_database.h"
#include "unit6.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <optional>

namespace {

using displaytest::FakeDisplayBackend;
using displaytest::text;
using kelvora::DisplayModeGuard;
using kelvora::platform::DisplayMode;
using Log = std::vector<std::string>;

const QString kWidth = QStringLiteral("水平分辨率");
const QString kHeight = QStringLiteral("垂直分辨率");
const QString kRefresh = QStringLiteral("刷新频率");

// Every 1024×768 mode a monitor of the table could offer.
const std::vector<DisplayMode> k1024x768{{1024, 768, 60}, {1024, 768, 75}};

class GuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        cs_ = {testdb::makeDatabase(dir_.path(), {}, 1), QByteArray(testdb::kKey)};
        row_.setConnectionString(cs_);
        // The start-up background opened the row just before.
        row_.OpenSettings();
    }
    void TearDown() override { DisplayModeGuard::ResetForTesting(nullptr); }

    FakeDisplayBackend& startOn(DisplayMode screen, std::vector<DisplayMode> offered = k1024x768) {
        auto fake = std::make_unique<FakeDisplayBackend>(screen, std::move(offered));
        FakeDisplayBackend& ref = *fake;
        DisplayModeGuard::ResetForTesting(std::move(fake));
        return ref;
    }

    // The three columns as a fresh connection reads them from the file.
    DisplayMode savedInRow() {
        kelvora::Connection c;
        kelvora::SettingsRow r(c);
        r.setConnectionString(cs_);
        r.OpenSettings();
        return {r.ReadInt(kWidth), r.ReadInt(kHeight), r.ReadInt(kRefresh)};
    }
    void writeRow(const DisplayMode& m) {
        row_.WriteSettings({{kWidth, m.width}, {kHeight, m.height}, {kRefresh, m.refreshHz}});
    }

    QTemporaryDir dir_;
    kelvora::ConnectionString cs_;
    kelvora::Connection connection_;
    kelvora::SettingsRow row_{connection_};
};

struct ModeCase {
    const char* name;
    DisplayMode start;
    std::optional<DisplayMode> switchedTo;  // nullopt: the screen is left as it is
};

class GuardTable : public GuardTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(GuardTable, SavesSwitchesAndRestores) {
    const ModeCase& c = GetParam();
    FakeDisplayBackend& screen = startOn(c.start);
    writeRow({640, 480, 70});  // a previous run's values

    DisplayModeGuard::RecordAndSwitch(row_);
    EXPECT_EQ(savedInRow(), c.start);
    EXPECT_TRUE(DisplayModeGuard::RecordedThisRun());
    Log atStart;
    if (c.switchedTo) atStart = {"watchdog " + text(c.start), "request " + text(*c.switchedTo)};
    EXPECT_EQ(screen.log, atStart);
    EXPECT_EQ(screen.screen, c.switchedTo.value_or(c.start));

    screen.log.clear();
    DisplayModeGuard::RestoreDisplay(row_);
    // Requested at every exit of a run that recorded, switched or not.
    EXPECT_EQ(screen.log, (Log{"taskbar", "request " + text(c.start), "released", "icons"}));
    EXPECT_EQ(screen.screen, c.start);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, GuardTable,
    ::testing::Values(
        ModeCase{"From800x600at85", {800, 600, 85}, DisplayMode{1024, 768, 75}},
        ModeCase{"From1280x1024at60", {1280, 1024, 60}, DisplayMode{1024, 768, 60}},
        ModeCase{"At1024x768StaysPut", {1024, 768, 60}, std::nullopt},
        ModeCase{"WidthAlready1024", {1024, 600, 60}, std::nullopt},
        ModeCase{"HeightAlready768", {1366, 768, 60}, std::nullopt},
        ModeCase{"At74HzAsksFor60", {1152, 864, 74}, DisplayMode{1024, 768, 60}},
        ModeCase{"At75HzAsksFor75", {1280, 1024, 75}, DisplayMode{1024, 768, 75}},
        ModeCase{"Above75HzAsksFor75", {1600, 1200, 100}, DisplayMode{1024, 768, 75}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuardTest, FailedWriteSwitchesNothingAndRestoresNothing) {
    FakeDisplayBackend& screen = startOn({800, 600, 85});
    // The row vanishes behind the open query, so the write's post fails.
    {
        kelvora::Database other = kelvora::Database::open(cs_.databasePath, cs_.password);
        other.exec(QStringLiteral("DELETE FROM 表2"));
    }
    try {
        DisplayModeGuard::RecordAndSwitch(row_);
        FAIL() << "the write did not fail";
    } catch (const kelvora::DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("设置记录已不存在，无法保存。"));
    }
    EXPECT_FALSE(DisplayModeGuard::RecordedThisRun());
    EXPECT_TRUE(screen.log.empty());
    EXPECT_EQ(screen.screen, (DisplayMode{800, 600, 85}));

    DisplayModeGuard::RestoreDisplay(row_);
    EXPECT_EQ(screen.log, (Log{"taskbar", "icons"}));
}

// The start-up background failed, so RecordAndSwitch never ran: the row holds
// the last run's mode, here of a bigger monitor. Asking for it would switch a
// screen that this run never touched.
TEST_F(GuardTest, RunThatDidNotRecordLeavesTheScreenAtExit) {
    writeRow({1280, 1024, 60});
    FakeDisplayBackend& screen = startOn({800, 600, 85}, {{1280, 1024, 60}});

    DisplayModeGuard::RestoreDisplay(row_);
    EXPECT_EQ(screen.log, (Log{"taskbar", "icons"}));
    EXPECT_EQ(screen.screen, (DisplayMode{800, 600, 85}));
    EXPECT_EQ(savedInRow(), (DisplayMode{1280, 1024, 60}));
}

TEST_F(GuardTest, ModeTheDeviceRefusesLeavesTheScreenAndStillRestores) {
    FakeDisplayBackend& screen = startOn({1280, 1024, 85}, {});
    DisplayModeGuard::RecordAndSwitch(row_);
    EXPECT_EQ(screen.log, (Log{"watchdog 1280x1024@85", "request 1024x768@75"}));
    EXPECT_EQ(screen.screen, (DisplayMode{1280, 1024, 85}));

    screen.log.clear();
    DisplayModeGuard::RestoreDisplay(row_);
    EXPECT_EQ(screen.log, (Log{"taskbar", "request 1280x1024@85", "released", "icons"}));
}

// Were the show sequence to run again after the switch, the screen would read
// 1024×768 and that would be saved as the user's mode.
TEST_F(GuardTest, SecondRecordAfterTheSwitchKeepsTheUsersMode) {
    FakeDisplayBackend& screen = startOn({800, 600, 85});
    DisplayModeGuard::RecordAndSwitch(row_);
    DisplayModeGuard::RecordAndSwitch(row_);
    EXPECT_EQ(savedInRow(), (DisplayMode{800, 600, 85}));
    EXPECT_EQ(screen.log, (Log{"watchdog 800x600@85", "request 1024x768@75"}));

    DisplayModeGuard::RestoreDisplay(row_);
    EXPECT_EQ(screen.screen, (DisplayMode{800, 600, 85}));
}

// The restore asks for what the row holds at exit, as the settings row is the
// one place the mode is kept.
TEST_F(GuardTest, RestoreReadsTheRowAgain) {
    FakeDisplayBackend& screen = startOn({800, 600, 85}, {{1024, 768, 75}, {800, 600, 60}});
    DisplayModeGuard::RecordAndSwitch(row_);
    {
        kelvora::Database other = kelvora::Database::open(cs_.databasePath, cs_.password);
        other.exec(QStringLiteral("UPDATE 表2 SET 刷新频率 = 60"));
    }
    screen.log.clear();
    DisplayModeGuard::RestoreDisplay(row_);
    EXPECT_EQ(screen.log, (Log{"taskbar", "request 800x600@60", "released", "icons"}));
}

// The row cannot be opened at exit: the screen still goes back (to what this
// run wrote), the last step still runs, and the error reaches the error box.
TEST_F(GuardTest, UnreachableRowAtExitStillRestoresThenReports) {
    FakeDisplayBackend& screen = startOn({1280, 1024, 60});
    DisplayModeGuard::RecordAndSwitch(row_);
    const QString gone = dir_.path() + QStringLiteral("/gone");
    row_.setConnectionString({gone, cs_.password});
    screen.log.clear();
    try {
        DisplayModeGuard::RestoreDisplay(row_);
        FAIL() << "the open did not fail";
    } catch (const kelvora::DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("找不到数据库文件“%1”。").arg(gone));
    }
    EXPECT_EQ(screen.log, (Log{"taskbar", "request 1280x1024@60", "released", "icons"}));
    EXPECT_EQ(screen.screen, (DisplayMode{1280, 1024, 60}));
}

}  // namespace
