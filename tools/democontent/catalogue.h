#pragma once
// The shipped catalogue, read from data/catalogue.tsv.

#include <QString>

#include <vector>

namespace democontent {

struct CatalogueRow {
    QString name;      // 名称
    QString fileName;  // 文件名, without folder or extension
    QString category;  // 类别
    int number = 0;    // 编号
    int number1 = 0;   // 编号1
    QString tune;      // data/tunes/<tune>.tune
    QString scene;
    int fontVersion = 2;
    bool compressed = true;  // CWS, else FWS
};

// The five category texts, in menu index order.
const std::vector<QString>& categories();

// Parses and checks the file: column count, the category, lengths (名称 and
// 文件名 up to 50 characters, 类别 up to 20), a 文件名 that is a plain file
// name, unique 文件名. Throws std::runtime_error naming the line.
std::vector<CatalogueRow> loadCatalogue(const QString& path);

}  // namespace democontent
