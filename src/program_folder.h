#pragma once
#include <QString>

namespace kelvora {

// The folder of the running executable, ending in a separator. Every file the
// program uses is named relative to it.
QString ProgramFolder();

// ProgramFolder() + a relative path written with '/' separators, e.g.
// ProgramFile(u"data1/netme/other/beijing1.jpg"_s).
QString ProgramFile(const QString& relative);

// Tests point the program at a copy of the program folder.
void SetProgramFolderForTesting(const QString& folder);

}  // namespace kelvora
