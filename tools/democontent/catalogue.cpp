#include "catalogue.h"

#include <QFile>
#include <QSet>

#include <stdexcept>

namespace democontent {

const std::vector<QString>& categories() {
    static const std::vector<QString> c = {QStringLiteral("经典儿歌"), QStringLiteral("童谣朗读"), QStringLiteral("童声民歌"),
                                           QStringLiteral("快乐童年"), QStringLiteral("英文儿歌")};
    return c;
}

std::vector<CatalogueRow> loadCatalogue(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()).toStdString());
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    std::vector<CatalogueRow> rows;
    QSet<QString> files;
    bool header = true;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        auto bad = [&](const QString& what) {
            throw std::runtime_error(QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(what).toStdString());
        };
        const QStringList cols = lines[i].split(QLatin1Char('\t'));
        if (cols.size() != 9) bad(QStringLiteral("expected 9 tab-separated columns, found %1").arg(cols.size()));
        if (header) {
            header = false;
            continue;
        }
        CatalogueRow r;
        r.name = cols[0].trimmed();
        r.fileName = cols[1].trimmed();
        r.category = cols[2].trimmed();
        bool ok1 = false, ok2 = false, ok3 = false;
        r.number = cols[3].toInt(&ok1);
        r.number1 = cols[4].toInt(&ok2);
        r.tune = cols[5].trimmed();
        r.scene = cols[6].trimmed();
        r.fontVersion = cols[7].toInt(&ok3);
        const QString comp = cols[8].trimmed();
        if (!ok1 || !ok2) bad(QStringLiteral("编号 and 编号1 must be integers"));
        if (!ok3 || (r.fontVersion != 2 && r.fontVersion != 3)) bad(QStringLiteral("字体 must be 2 or 3"));
        if (comp != QLatin1String("CWS") && comp != QLatin1String("FWS")) bad(QStringLiteral("压缩 must be CWS or FWS"));
        r.compressed = comp == QLatin1String("CWS");
        if (r.name.isEmpty() || r.name.size() > 50) bad(QStringLiteral("名称 must have 1..50 characters"));
        if (r.fileName.isEmpty() || r.fileName.size() > 50) bad(QStringLiteral("文件名 must have 1..50 characters"));
        if (r.fileName.contains(QLatin1Char('/')) || r.fileName.contains(QLatin1Char('\\')) ||
            r.fileName.contains(QLatin1String("..")) || r.fileName.startsWith(QLatin1Char('.')))
            bad(QStringLiteral("文件名 must be a plain file name"));
        if (files.contains(r.fileName)) bad(QStringLiteral("文件名 %1 appears twice").arg(r.fileName));
        files.insert(r.fileName);
        if (std::find(categories().begin(), categories().end(), r.category) == categories().end())
            bad(QStringLiteral("unknown 类别 %1").arg(r.category));
        rows.push_back(std::move(r));
    }
    if (rows.empty()) throw std::runtime_error(QStringLiteral("%1: no rows").arg(path).toStdString());
    return rows;
}

}  // namespace democontent
