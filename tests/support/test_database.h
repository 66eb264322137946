#pragma once
// A throwaway encrypted catalogue with both tables, for the data tests.

#include <QString>
#include <QTemporaryDir>

#include <vector>

namespace testdb {

struct Song {
    int number;  // 编号
    QString name;
    QString file;
    QString category;
};

inline const char* kKey = "test-key-1234";

// Writes data0 into dir with the given songs, stored in the order given, and a
// settings row with 使用次数 = runs. withSettings = false leaves 表2 out.
QString makeDatabase(const QString& dir, const std::vector<Song>& songs, int runs = 0,
                     bool withSettings = true);

}  // namespace testdb
