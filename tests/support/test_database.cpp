#include "test_database.h"

#include "database.h"

namespace testdb {

QString makeDatabase(const QString& dir, const std::vector<Song>& songs, int runs,
                     bool withSettings) {
    const QString path = dir + QStringLiteral("/data0");
    kelvora::Database db = kelvora::Database::open(path, QByteArray(kKey),
                                                   kelvora::Database::Mode::Create);
    db.exec(QStringLiteral(
        "CREATE TABLE 表1 (编号1 INTEGER, 名称 TEXT, 文件名 TEXT, 类别 TEXT, 编号 INTEGER)"));
    kelvora::Statement ins = db.prepare(QStringLiteral("INSERT INTO 表1 VALUES (?,?,?,?,?)"));
    int id = 1;
    for (const Song& s : songs) {
        ins.bind(1, id++).bind(2, s.name).bind(3, s.file).bind(4, s.category).bind(5, s.number);
        ins.step();
        ins.reset();
    }
    if (withSettings) {
        db.exec(QStringLiteral(
            "CREATE TABLE 表2 (编号 INTEGER, 文件地址 TEXT, 使用次数 INTEGER, 复读次数 INTEGER, "
            "隐藏显示 INTEGER, 背景代号 INTEGER, 算术等级档 INTEGER, 算术类型档 INTEGER, "
            "出题范围 INTEGER, 范围值 INTEGER, 出题状态档 INTEGER, 记录 INTEGER, "
            "水平分辨率 INTEGER, 垂直分辨率 INTEGER, 刷新频率 INTEGER)"));
        kelvora::Statement row = db.prepare(QStringLiteral(
            "INSERT INTO 表2 VALUES (7, '', ?, 11, 12, 1, 13, 14, 15, 16, 17, 18, 0, 0, 0)"));
        row.bind(1, runs);
        row.step();
    }
    return path;
}

}  // namespace testdb
