#pragma once

#include <QStringList>

namespace swf::tool {

// kelvora-swf info MOVIE: header, tag counts and parse errors.
int runInfo(const QStringList& args);

// kelvora-swf dump MOVIE: every tag with its main fields (for debugging movies).
int runDump(const QStringList& args);

}  // namespace swf::tool
