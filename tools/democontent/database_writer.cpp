#include "database_writer.h"

#include "database.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace democontent {

DatabaseResult writeDatabase(const QString& path, const std::vector<CatalogueRow>& rows, const QByteArray& key) {
    if (QFileInfo::exists(path)) return DatabaseResult::KeptExisting;
    const QString temp = path + QStringLiteral(".tmp-%1").arg(QCoreApplication::applicationPid());
    QFile::remove(temp);
    try {
        {
            kelvora::Database db = kelvora::Database::open(temp, key, kelvora::Database::Mode::Create);
            // A single file with no journal left beside it once written.
            db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
            db.exec(QStringLiteral("BEGIN"));
            db.exec(QStringLiteral("CREATE TABLE 表1 (编号1 INTEGER, 名称 TEXT, 文件名 TEXT, 类别 TEXT, 编号 INTEGER)"));
            db.exec(QStringLiteral(
                "CREATE TABLE 表2 (编号 INTEGER, 文件地址 TEXT, 使用次数 INTEGER, 复读次数 INTEGER, 隐藏显示 INTEGER, "
                "背景代号 INTEGER, 算术等级档 INTEGER, 算术类型档 INTEGER, 出题范围 INTEGER, 范围值 INTEGER, "
                "出题状态档 INTEGER, 记录 INTEGER, 水平分辨率 INTEGER, 垂直分辨率 INTEGER, 刷新频率 INTEGER)"));
            kelvora::Statement insert =
                db.prepare(QStringLiteral("INSERT INTO 表1 (编号1, 名称, 文件名, 类别, 编号) VALUES (?, ?, ?, ?, ?)"));
            for (const CatalogueRow& r : rows) {
                insert.reset();
                insert.bind(1, r.number1).bind(2, r.name).bind(3, r.fileName).bind(4, r.category).bind(5, r.number);
                insert.step();
            }
            // A fresh install: run counter 0 so the next start is the first,
            // the first built-in background, nothing else chosen yet.
            kelvora::Statement settings = db.prepare(QStringLiteral(
                "INSERT INTO 表2 (编号, 文件地址, 使用次数, 复读次数, 隐藏显示, 背景代号, 算术等级档, 算术类型档, "
                "出题范围, 范围值, 出题状态档, 记录, 水平分辨率, 垂直分辨率, 刷新频率) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            settings.bind(1, 0).bind(2, QVariant(QStringLiteral(""))).bind(3, 0).bind(4, 0).bind(5, 0).bind(6, 1);
            for (int i = 7; i <= 15; ++i) settings.bind(i, 0);
            settings.step();
            db.exec(QStringLiteral("COMMIT"));
        }
        if (QFileInfo::exists(path)) {
            // Someone made it meanwhile; theirs wins.
            QFile::remove(temp);
            return DatabaseResult::KeptExisting;
        }
        if (!QFile::rename(temp, path)) throw std::runtime_error("cannot move the new database into place");
    } catch (...) {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
        throw;
    }
    return DatabaseResult::Written;
}

}  // namespace democontent
