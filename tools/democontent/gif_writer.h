#pragma once
// Animated GIF output through giflib: Qt can read GIF but not write it.

#include <QImage>
#include <QString>

#include <vector>

namespace democontent {

// Writes the frames (all the same size) as a looping GIF89a, each shown for
// `delayCs` hundredths of a second, with a palette of its own. Throws
// std::runtime_error on failure.
void writeGif(const QString& path, const std::vector<QImage>& frames, int delayCs);

}  // namespace democontent
