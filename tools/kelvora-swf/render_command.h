#pragma once

#include <QStringList>

namespace swf::tool {

// kelvora-swf render MOVIE [--frame N] [-o OUT.png] [--size WxH] [--quality q]
// Runs the movie to frame N (1-based, default 1) and writes that frame as PNG.
int renderMovie(const QStringList& args);

}  // namespace swf::tool
