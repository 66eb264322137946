#pragma once
// Writes the program's catalogue database data0.

#include "catalogue.h"

#include <QByteArray>
#include <QString>

namespace democontent {

enum class DatabaseResult { Written, KeptExisting };

// Creates `path` with 表1 (one row per catalogue row, in the given order) and
// 表2 (the single settings row of a fresh install). An existing file is never
// touched: it holds the user's settings. The file is written under a temporary
// name and renamed into place, so an interrupted build leaves nothing behind.
DatabaseResult writeDatabase(const QString& path, const std::vector<CatalogueRow>& rows, const QByteArray& key);

}  // namespace democontent
