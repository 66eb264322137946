#pragma once

#include <QStringList>

namespace swf::tool {

// kelvora-swf info MOVIE: header, tag counts and parse errors.
int runInfo(const QStringList& args);

}  // namespace swf::tool
