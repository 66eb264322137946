// The shipped demo content: the catalogue database, the song movies laid out
// by the build, and the builder's refusal to touch a user's data0.

#include "catalogue.h"
#include "database.h"
#include "db_password.h"
#include "app_error.h"
#include "tune.h"

#include "swf/parse/movie.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

const QString kProgramDir = QStringLiteral(KELVORA_TEST_PROGRAM_DIR);
const QString kBuilder = QStringLiteral(KELVORA_TEST_DEMOCONTENT);
const QString kDataDir = QStringLiteral(KELVORA_TEST_DATA_SOURCE_DIR);
const QString kCatalogue = kDataDir + QStringLiteral("/catalogue.tsv");

QByteArray runBuilder(const QStringList& args) {
    QProcess p;
    p.start(kBuilder, args);
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList columns(kelvora::Database& db, const QString& table) {
    kelvora::Statement s = db.prepare(QStringLiteral("SELECT * FROM %1").arg(table));
    QStringList names;
    for (int i = 0; i < s.columnCount(); ++i) names << s.columnName(i);
    return names;
}

const QStringList kTable1 = {QStringLiteral("编号1"), QStringLiteral("名称"), QStringLiteral("文件名"), QStringLiteral("类别"),
                             QStringLiteral("编号")};
const QStringList kTable2 = {QStringLiteral("编号"),       QStringLiteral("文件地址"),   QStringLiteral("使用次数"),
                             QStringLiteral("复读次数"),   QStringLiteral("隐藏显示"),   QStringLiteral("背景代号"),
                             QStringLiteral("算术等级档"), QStringLiteral("算术类型档"), QStringLiteral("出题范围"),
                             QStringLiteral("范围值"),     QStringLiteral("出题状态档"), QStringLiteral("记录"),
                             QStringLiteral("水平分辨率"), QStringLiteral("垂直分辨率"), QStringLiteral("刷新频率")};

class FreshDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("data0"));
        runBuilder({QStringLiteral("database"), kCatalogue, path_});
        db_ = kelvora::Database::open(path_, kelvora::databasePassword());
    }
    QTemporaryDir dir_;
    QString path_;
    kelvora::Database db_;
};

TEST_F(FreshDatabase, TablesHaveTheirColumnsInOrder) {
    EXPECT_EQ(columns(db_, QStringLiteral("表1")), kTable1);
    EXPECT_EQ(columns(db_, QStringLiteral("表2")), kTable2);
}

TEST_F(FreshDatabase, EveryCategoryHasFourSongsAndRowsAreStoredOutOfOrder) {
    std::map<QString, std::vector<int>> numbers;  // in stored (rowid) order
    kelvora::Statement s = db_.prepare(QStringLiteral("SELECT 类别, 编号, 文件名, 名称 FROM 表1 ORDER BY rowid"));
    while (s.step()) {
        numbers[s.value(0).toString()].push_back(s.value(1).toInt());
        EXPECT_TRUE(QFile::exists(kProgramDir + QStringLiteral("/data1/") + s.value(2).toString() + QStringLiteral(".swf")))
            << s.value(2).toString().toStdString();
        EXPECT_LE(s.value(3).toString().size(), 50);
    }
    for (const QString& c : democontent::categories()) EXPECT_GE(numbers[c].size(), 4u) << c.toStdString();
    EXPECT_EQ(numbers.size(), 5u);
    bool anyUnsorted = false;
    for (const auto& [category, list] : numbers) anyUnsorted |= !std::is_sorted(list.begin(), list.end());
    EXPECT_TRUE(anyUnsorted) << "the list order must come from ORDER BY 编号, not from storage";
}

TEST_F(FreshDatabase, ClassicSongsCoverBothNumberRanges) {
    kelvora::Statement s = db_.prepare(QStringLiteral(
        "SELECT sum(编号 <= 128), sum(编号 BETWEEN 129 AND 143) FROM 表1 WHERE 类别 = ?"));
    s.bind(1, QStringLiteral("经典儿歌"));
    ASSERT_TRUE(s.step());
    EXPECT_GE(s.value(0).toInt(), 2);
    EXPECT_GE(s.value(1).toInt(), 2);
}

TEST_F(FreshDatabase, SettingsRowIsAFreshInstall) {
    kelvora::Statement s = db_.prepare(QStringLiteral("SELECT * FROM 表2"));
    ASSERT_TRUE(s.step());
    for (int i = 0; i < s.columnCount(); ++i) {
        const QString name = s.columnName(i);
        if (name == QStringLiteral("文件地址")) {
            EXPECT_EQ(s.value(i).toString(), QString());
        } else {
            EXPECT_EQ(s.value(i).toInt(), name == QStringLiteral("背景代号") ? 1 : 0) << name.toStdString();
        }
        EXPECT_FALSE(s.value(i).isNull()) << name.toStdString();
    }
    EXPECT_FALSE(s.step()) << "exactly one settings row";
}

TEST_F(FreshDatabase, WrongPasswordFailsAndChangesNothing) {
    db_ = kelvora::Database();
    const QByteArray before = fileHash(path_);
    try {
        kelvora::Database::open(path_, QByteArrayLiteral("not-the-password"));
        FAIL() << "opened with a wrong password";
    } catch (const kelvora::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("密码错误或文件已损坏"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QString::fromUtf8(kelvora::databasePassword())));
    }
    EXPECT_EQ(fileHash(path_), before);
}

TEST(ProgramFolder, BuiltData0OpensWithThePassword) {
    kelvora::Database db = kelvora::Database::open(kProgramDir + QStringLiteral("/data0"), kelvora::databasePassword());
    EXPECT_EQ(columns(db, QStringLiteral("表1")), kTable1);
    EXPECT_EQ(columns(db, QStringLiteral("表2")), kTable2);
}

TEST(ProgramFolder, HelpAndBackgroundsAreLaidOut) {
    for (const char* name : {"/help.chm", "/data1/netme/other/beijing1.jpg", "/data1/netme/other/beijing2.jpg",
                             "/data1/netme/other/beijing3.jpg", "/data1/netme/other/beijing4.jpg",
                             "/data1/netme/other/beijing5.jpg", "/data1/netme/other/beijing6.gif"}) {
        QFile f(kProgramDir + QString::fromUtf8(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const QByteArray head = f.read(4);
        const QByteArray n(name);
        const QByteArray want = n.endsWith(".chm") ? QByteArrayLiteral("ITSF")
                                : n.endsWith(".gif") ? QByteArrayLiteral("GIF8")
                                                     : QByteArrayLiteral("\xFF\xD8\xFF");
        EXPECT_TRUE(head.startsWith(want)) << name;
    }
}

// A data0 that exists is the user's: the build must leave it byte for byte.
TEST(ExistingData0, IsNeverOverwritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data0"));
    runBuilder({QStringLiteral("database"), kCatalogue, path});
    {
        kelvora::Database db = kelvora::Database::open(path, kelvora::databasePassword());
        db.exec(QStringLiteral("UPDATE 表2 SET 使用次数 = 7, 背景代号 = 4"));
    }
    const QByteArray used = fileHash(path);
    const QByteArray out = runBuilder({QStringLiteral("database"), kCatalogue, path});
    EXPECT_TRUE(out.contains("left as it is")) << out.toStdString();
    EXPECT_EQ(fileHash(path), used);
    kelvora::Database db = kelvora::Database::open(path, kelvora::databasePassword());
    kelvora::Statement s = db.prepare(QStringLiteral("SELECT 使用次数 FROM 表2"));
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.value(0).toInt(), 7);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("data0")}) << "no temporary file left";
}

TEST(ExistingData0, EvenWhenItIsNotADatabase) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data0"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("damaged, but the user's");
    f.close();
    const QByteArray before = fileHash(path);
    runBuilder({QStringLiteral("database"), kCatalogue, path});
    EXPECT_EQ(fileHash(path), before);
}

struct BadCatalogue {
    const char* name;
    const char* row;  // appended after a valid header
    const char* error;
};

void PrintTo(const BadCatalogue& c, std::ostream* os) { *os << c.name; }

class CatalogueCheck : public ::testing::TestWithParam<BadCatalogue> {};

TEST_P(CatalogueCheck, RefusesWithTheReason) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.tsv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("名称\t文件名\t类别\t编号\t编号1\t曲调\t画面\t字体\t压缩\n");
    f.write(GetParam().row);
    f.close();
    try {
        democontent::loadCatalogue(path);
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().error), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(":2:"), std::string::npos) << "names the line: " << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CatalogueCheck,
    ::testing::Values(
        BadCatalogue{"path_in_file_name", "歌\t../x\t经典儿歌\t1\t1\tt\tnight\t2\tCWS\n", "plain file name"},
        BadCatalogue{"folder_in_file_name", "歌\ta/b\t经典儿歌\t1\t1\tt\tnight\t2\tCWS\n", "plain file name"},
        BadCatalogue{"unknown_category", "歌\tx\t儿歌\t1\t1\tt\tnight\t2\tCWS\n", "unknown 类别"},
        BadCatalogue{"name_too_long",
                     "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一\tx\t经典儿歌\t1\t1\tt\tnight\t2\tCWS\n",
                     "1..50"},
        BadCatalogue{"number_not_integer", "歌\tx\t经典儿歌\tone\t1\tt\tnight\t2\tCWS\n", "integers"},
        BadCatalogue{"missing_column", "歌\tx\t经典儿歌\t1\t1\tt\tnight\t2\n", "9 tab-separated"},
        BadCatalogue{"font_version", "歌\tx\t经典儿歌\t1\t1\tt\tnight\t4\tCWS\n", "字体"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadTune {
    const char* name;
    const char* text;
    const char* error;
};

void PrintTo(const BadTune& c, std::ostream* os) { *os << c.name; }

class TuneCheck : public ::testing::TestWithParam<BadTune> {};

TEST_P(TuneCheck, RefusesWithLine) {
    try {
        democontent::parseTune(QStringLiteral("t"), QString::fromUtf8(GetParam().text));
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().error), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Tunes, TuneCheck,
                         ::testing::Values(BadTune{"note_eight", "tempo: 100\n1 2 8\n", "line 2: bad note \"8\""},
                                           BadTune{"dash_first", "- 1 2\n", "line 1: a \"-\" needs a note"},
                                           BadTune{"bad_key", "key: H4\n1\n", "bad value for key"},
                                           BadTune{"no_notes", "tempo: 90\n", "no notes"},
                                           BadTune{"unknown_setting", "speed: 3\n1\n", "unknown setting"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Tune, ParsesDurationsOctavesAndAccidentals) {
    const auto t = democontent::parseTune(QStringLiteral("t"),
                                          QStringLiteral("tempo: 120\nkey: C4\n1 - 5_ 5__ 6. #4 1' 5, 0 # a comment\n"));
    ASSERT_EQ(t.phrases.size(), 1u);
    const auto& p = t.phrases[0];
    ASSERT_EQ(p.size(), 8u);
    const std::vector<std::pair<int, double>> want = {{60, 2.0}, {67, 0.5}, {67, 0.25}, {69, 1.5},
                                                      {66, 1.0}, {72, 1.0}, {55, 1.0},  {-1, 1.0}};
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(p[i].midi, want[i].first) << i;
        EXPECT_DOUBLE_EQ(p[i].beats, want[i].second) << i;
    }
    EXPECT_DOUBLE_EQ(t.durationSeconds(), 8.25 * 0.5);
}

// ---- the movies ----------------------------------------------------------

class SongMovie : public ::testing::TestWithParam<democontent::CatalogueRow> {};

template <class T>
const T* find(const swf::Tag& t) {
    return std::get_if<T>(&t.body);
}

TEST_P(SongMovie, IsAWellFormedSongMovie) {
    const auto& row = GetParam();
    QFile f(kProgramDir + QStringLiteral("/data1/") + row.fileName + QStringLiteral(".swf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << row.fileName.toStdString();
    const QByteArray bytes = f.readAll();
    EXPECT_LT(bytes.size(), 400 * 1024) << "a song movie stays small";
    EXPECT_EQ(bytes.left(3), row.compressed ? QByteArrayLiteral("CWS") : QByteArrayLiteral("FWS"));

    auto parsed = swf::parseMovie(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                            static_cast<std::size_t>(bytes.size())));
    ASSERT_TRUE(parsed.ok()) << parsed.error().toString();
    const swf::Movie& m = *parsed;
    for (const auto& e : m.errors) ADD_FAILURE() << e.toString();
    EXPECT_FALSE(m.truncated);
    EXPECT_EQ(m.header.declaredLength, m.uncompressedSize);
    const double seconds = m.header.frameCount / m.header.frameRate;
    EXPECT_GE(seconds, 15.0);
    EXPECT_LE(seconds, 40.0);

    int frames = 0, blocks = 0, heads = 0, fonts = 0, texts = 0, morphsOrSprites = 0;
    bool stopOnLastFrame = false;
    std::vector<std::uint8_t> lastFrameActions;
    for (const swf::Tag& t : m.tags) {
        if (find<swf::ShowFrame>(t)) {
            ++frames;
            if (frames < m.header.frameCount) lastFrameActions.clear();
        }
        if (const auto* h = find<swf::SoundStreamHead>(t)) {
            ++heads;
            EXPECT_EQ(h->version, 2);
            EXPECT_EQ(h->format, swf::SoundFormat::Mp3);
        }
        if (const auto* b = find<swf::SoundStreamBlock>(t)) {
            ++blocks;
            ASSERT_GE(b->data.size(), 6u);
            // After SampleCount and SeekSamples, an MP3 frame sync.
            EXPECT_EQ(b->data[4], 0xFF);
            EXPECT_EQ(b->data[5] & 0xE0, 0xE0);
        }
        if (const auto* font = find<swf::DefineFont2>(t)) {
            ++fonts;
            EXPECT_EQ(font->version, row.fontVersion);
            EXPECT_GT(font->glyphs.size(), 3u);
        }
        if (find<swf::DefineText>(t)) ++texts;
        if (find<swf::DefineMorphShape>(t) || find<swf::DefineSprite>(t)) ++morphsOrSprites;
        if (const auto* a = find<swf::DoAction>(t); a && frames == m.header.frameCount - 1)
            lastFrameActions.insert(lastFrameActions.end(), a->actions.begin(), a->actions.end());
    }
    stopOnLastFrame = !lastFrameActions.empty() && lastFrameActions.front() == 0x07;
    EXPECT_EQ(frames, m.header.frameCount);
    EXPECT_EQ(heads, 1);
    EXPECT_GE(blocks, frames - 2) << "one stream block a frame";
    EXPECT_EQ(fonts, 1);
    EXPECT_GE(texts, 2) << "the title and the lyrics";
    EXPECT_TRUE(stopOnLastFrame);
}

std::vector<democontent::CatalogueRow> rows() { return democontent::loadCatalogue(kCatalogue); }

INSTANTIATE_TEST_SUITE_P(Catalogue, SongMovie, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return "number1_" + std::to_string(info.param.number1); });

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
