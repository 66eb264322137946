#pragma once
// Pictures drawn with QPainter: the six built-in backgrounds of the main
// window, the design-time picture and the program icon.

#include <QImage>
#include <QString>

#include <vector>

namespace democontent {

// Background `n` (1..5 still pictures, 6 the frames of the animated GIF), 1024x768.
std::vector<QImage> drawBackground(int n);
// Writes beijing1.jpg ... beijing5.jpg and beijing6.gif into `folder`.
void writeBackgrounds(const QString& folder);
// Writes design_background.jpg (798x568) and kelvora.png (256x256) into `folder`.
void writeDesignPictures(const QString& folder);

}  // namespace democontent
