#include "app_error.h"
#include "database.h"
#include "program_folder.h"
#include "test_database.h"
#include "unit6.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelvora;

namespace {

const QString kCat0 = QStringLiteral("经典儿歌");
const QString kCat1 = QStringLiteral("童谣朗读");

std::vector<testdb::Song> sampleSongs() {
    return {
        {130, QStringLiteral("两只老虎"), QStringLiteral("tiger"), kCat0},
        {3, QStringLiteral("小星星"), QStringLiteral("star"), kCat0},
        {12, QStringLiteral("伦敦桥"), QStringLiteral("bridge"), kCat0},
        {5, QStringLiteral("小燕子"), QStringLiteral("swallow"), kCat1},
    };
}

class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("KELVORA_DB_PASSWORD", testdb::kKey);
        SetProgramFolderForTesting(dir.path());
    }
    void TearDown() override {
        SetProgramFolderForTesting(QString());
        qunsetenv("KELVORA_DB_PASSWORD");
    }
    QByteArray fileBytes() {
        QFile f(dir.path() + QStringLiteral("/data0"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    QTemporaryDir dir;
};

TEST_F(DataModuleTest, CategoryTableHoldsTheFixedQueriesInIndexOrder) {
    const QStringList values{kCat0, kCat1, QStringLiteral("童声民歌"), QStringLiteral("快乐童年"),
                             QStringLiteral("英文儿歌")};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(CategoryTable()[i].index, i);
        EXPECT_EQ(CategoryTable()[i].value, values[i]);
        EXPECT_EQ(CategoryTable()[i].query,
                  QStringLiteral("select * from 表1 where 类别= '%1' order by 编号").arg(values[i]));
    }
}

TEST_F(DataModuleTest, CategoryListsByNumberWhateverTheStoredOrderAndWrapsAround) {
    testdb::makeDatabase(dir.path(), sampleSongs());
    TDataModule6 dm;
    dm.OpenCategory(0);
    ASSERT_EQ(dm.ADOQuery1.recordCount(), 3);
    EXPECT_EQ(dm.ADOQuery1.currentIndex(), 0);
    EXPECT_EQ(dm.ADOQuery1.fieldInt(QStringLiteral("编号")), 3);
    EXPECT_EQ(dm.ADOQuery1.fieldText(QStringLiteral("名称")), QStringLiteral("小星星"));
    EXPECT_EQ(dm.ADOQuery1.fieldText(QStringLiteral("文件名")), QStringLiteral("star"));
    EXPECT_EQ(dm.ADOQuery1.fieldText(QStringLiteral("类别")), kCat0);
    const QStringList columns{QStringLiteral("编号1"), QStringLiteral("名称"), QStringLiteral("文件名"),
                              QStringLiteral("类别"), QStringLiteral("编号")};
    EXPECT_EQ(dm.ADOQuery1.columns(), columns);
    dm.ADOQuery1.next();
    EXPECT_EQ(dm.ADOQuery1.fieldInt(QStringLiteral("编号")), 12);
    dm.ADOQuery1.next();
    dm.ADOQuery1.next();  // past the last row: back to the first
    EXPECT_EQ(dm.ADOQuery1.fieldInt(QStringLiteral("编号")), 3);
    dm.ADOQuery1.prior();  // before the first row: the last
    EXPECT_EQ(dm.ADOQuery1.fieldInt(QStringLiteral("编号")), 130);

    dm.OpenCategory(1);
    EXPECT_EQ(dm.ADOQuery1.recordCount(), 1);
    EXPECT_EQ(dm.ADOQuery1.fieldText(QStringLiteral("名称")), QStringLiteral("小燕子"));
}

TEST_F(DataModuleTest, EmptyCategoryOpensAnEmptyQuery) {
    testdb::makeDatabase(dir.path(), sampleSongs());
    TDataModule6 dm;
    dm.OpenCategory(4);
    EXPECT_TRUE(dm.ADOQuery1.isOpen());
    EXPECT_TRUE(dm.ADOQuery1.isEmpty());
    EXPECT_EQ(dm.ADOQuery1.currentIndex(), -1);
    dm.ADOQuery1.next();
    dm.ADOQuery1.prior();
    EXPECT_THROW(dm.ADOQuery1.fieldText(QStringLiteral("名称")), DbError);
}

TEST_F(DataModuleTest, QueryRereadsRowsAtEveryOpen) {
    const QString path = testdb::makeDatabase(dir.path(), sampleSongs());
    TDataModule6 dm;
    dm.OpenCategory(1);
    EXPECT_EQ(dm.ADOQuery1.recordCount(), 1);
    {
        Database db = Database::open(path, testdb::kKey);
        db.exec(QStringLiteral("INSERT INTO 表1 VALUES (9, '新歌', 'new', '童谣朗读', 1)"));
    }
    dm.OpenCategory(1);
    EXPECT_EQ(dm.ADOQuery1.recordCount(), 2);
    EXPECT_EQ(dm.ADOQuery1.fieldText(QStringLiteral("名称")), QStringLiteral("新歌"));
}

// A missing file, a wrong password and a damaged file each fail with a clear
// message that never shows the password, and leave the file as it was.
TEST_F(DataModuleTest, BadDatabasesFailClearlyAndAreNotWritten) {
    struct Case {
        const char* name;
        std::function<void(const QString& path)> prepare;
        QString expected;
    };
    const std::vector<Case> cases{
        {"missing", [](const QString&) {}, QStringLiteral("找不到数据库文件")},
        {"wrong password",
         [](const QString&) { qputenv("KELVORA_DB_PASSWORD", "not-the-key"); },
         QStringLiteral("密码错误或文件已损坏")},
        {"damaged",
         [](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.seek(100);
             f.write(QByteArray(3000, '\x5a'));
         },
         QStringLiteral("损坏")},
        {"not a database",
         [](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("this is a text file, not a catalogue\n");
         },
         QStringLiteral("密码错误或文件已损坏")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir d;
        SetProgramFolderForTesting(d.path());
        qputenv("KELVORA_DB_PASSWORD", testdb::kKey);
        const QString path = d.path() + QStringLiteral("/data0");
        if (std::string(c.name) != "missing") testdb::makeDatabase(d.path(), sampleSongs());
        c.prepare(path);
        QByteArray before;
        if (QFile::exists(path)) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            before = f.readAll();
        }
        TDataModule6 dm;
        try {
            dm.OpenCategory(0);
            dm.OpenSettings();
            dm.ADOQuery2.WriteSettings({{QStringLiteral("使用次数"), 99}});
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(c.expected)) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QString::fromLatin1(testdb::kKey)));
            EXPECT_FALSE(e.message().contains(QStringLiteral("not-the-key")));
        }
        if (before.isEmpty()) {
            EXPECT_FALSE(QFile::exists(path));
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), before);
        }
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
    }
}

TEST_F(DataModuleTest, SettingsWriteSetsOnlyTheGivenColumns) {
    testdb::makeDatabase(dir.path(), sampleSongs(), 4);
    TDataModule6 dm;
    dm.OpenSettings();
    EXPECT_EQ(dm.ADOQuery2.ReadInt(QStringLiteral("使用次数")), 4);
    dm.ADOQuery2.WriteSettings({{QStringLiteral("文件地址"), QStringLiteral("/tmp/a'b\";.jpg")},
                                {QStringLiteral("背景代号"), 0}});
    TDataModule6 again;
    again.OpenSettings();
    EXPECT_EQ(again.ADOQuery2.ReadText(QStringLiteral("文件地址")), QStringLiteral("/tmp/a'b\";.jpg"));
    EXPECT_EQ(again.ADOQuery2.ReadInt(QStringLiteral("背景代号")), 0);
    // Carried columns keep their values.
    EXPECT_EQ(again.ADOQuery2.ReadInt(QStringLiteral("编号")), 7);
    EXPECT_EQ(again.ADOQuery2.ReadInt(QStringLiteral("复读次数")), 11);
    EXPECT_EQ(again.ADOQuery2.ReadInt(QStringLiteral("记录")), 18);
    EXPECT_EQ(again.ADOQuery2.ReadInt(QStringLiteral("使用次数")), 4);
    EXPECT_THROW(again.ADOQuery2.WriteSettings({{QStringLiteral("使用次数\" = 0 --"), 1}}), DbError);
    EXPECT_THROW(again.ADOQuery2.ReadSetting(QStringLiteral("没有")), DbError);
}

TEST_F(DataModuleTest, MissingSettingsTableOrRowIsCreatedAsAFirstRun) {
    const QString path = testdb::makeDatabase(dir.path(), sampleSongs(), 0, false);
    {
        TDataModule6 dm;
        dm.OpenSettings();
        EXPECT_EQ(dm.ADOQuery2.ReadInt(QStringLiteral("使用次数")), 0);
        EXPECT_EQ(dm.ADOQuery2.ReadText(QStringLiteral("文件地址")), QString());
        dm.ADOQuery2.WriteSettings({{QStringLiteral("使用次数"), 1}});
    }
    {
        Database db = Database::open(path, testdb::kKey);
        Statement cols = db.prepare(QStringLiteral("select * from 表2"));
        EXPECT_EQ(cols.columnCount(), SettingsRow::Columns().size());
        for (int c = 0; c < cols.columnCount(); ++c)
            EXPECT_EQ(cols.columnName(c), SettingsRow::Columns()[c]);
        db.exec(QStringLiteral("DELETE FROM 表2"));
    }
    TDataModule6 dm;
    dm.OpenSettings();
    EXPECT_EQ(dm.ADOQuery2.ReadInt(QStringLiteral("使用次数")), 0);
}

TEST_F(DataModuleTest, FailedWriteLeavesTheRowAsItWas) {
    const QString path = testdb::makeDatabase(dir.path(), sampleSongs(), 2);
    TDataModule6 dm;
    dm.OpenSettings();
    {
        // Another writer holds the database: the write cannot go ahead.
        Database other = Database::open(path, testdb::kKey);
        other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        EXPECT_THROW(dm.ADOQuery2.WriteSettings({{QStringLiteral("使用次数"), 3},
                                                 {QStringLiteral("背景代号"), 5}}),
                     DbError);
        other.exec(QStringLiteral("ROLLBACK"));
    }
    EXPECT_EQ(dm.ADOQuery2.ReadInt(QStringLiteral("使用次数")), 2);
    dm.OpenSettings();
    EXPECT_EQ(dm.ADOQuery2.ReadInt(QStringLiteral("使用次数")), 2);
    EXPECT_EQ(dm.ADOQuery2.ReadInt(QStringLiteral("背景代号")), 1);
}

// A process killed at any moment of a write leaves the old row or the new one,
// never a damaged file.
TEST_F(DataModuleTest, WriteKilledMidwayNeverDamagesTheFile) {
    testdb::makeDatabase(dir.path(), sampleSongs(), 0);
    for (int round = 0; round < 40; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TDataModule6 dm;
            dm.OpenSettings();
            for (int i = 1;; ++i) {
                const int base = dm.ADOQuery2.ReadInt(QStringLiteral("使用次数"));
                dm.ADOQuery2.WriteSettings({{QStringLiteral("使用次数"), base + 1},
                                            {QStringLiteral("水平分辨率"), base + 1},
                                            {QStringLiteral("文件地址"), QString(200, QLatin1Char('x'))}});
                (void)i;
            }
        }
        usleep(static_cast<useconds_t>(20000 + (round * 7919) % 40000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        TDataModule6 dm;
        dm.OpenSettings();  // checks the file
        // Both columns were written together: never one without the other.
        EXPECT_EQ(dm.ADOQuery2.ReadInt(QStringLiteral("使用次数")),
                  dm.ADOQuery2.ReadInt(QStringLiteral("水平分辨率")));
        EXPECT_EQ(dm.ADOQuery2.ReadInt(QStringLiteral("复读次数")), 11);
    }
}

}  // namespace
