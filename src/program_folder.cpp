#include "program_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace kelvora {

namespace {
QString& overrideFolder() {
    static QString folder;
    return folder;
}
}  // namespace

QString ProgramFolder() {
    QString folder = overrideFolder().isEmpty() ? QCoreApplication::applicationDirPath()
                                                : overrideFolder();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

QString ProgramFile(const QString& relative) {
    QString rel = relative;
    while (rel.startsWith(QLatin1Char('/')) || rel.startsWith(QLatin1Char('\\'))) rel.remove(0, 1);
    return QDir::toNativeSeparators(ProgramFolder() + rel);
}

void SetProgramFolderForTesting(const QString& folder) { overrideFolder() = folder; }

}  // namespace kelvora
