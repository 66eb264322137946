#pragma once
// A program folder in a temporary directory: data0 with a small catalogue,
// data1/ with tiny movies, and the built-in backgrounds.

#include "test_database.h"

#include <QString>
#include <QTemporaryDir>

#include <vector>

namespace testdb {

// Five songs in 经典儿歌 (numbers 3, 12, 130 stored out of order, one refused
// file name) and one in 童谣朗读; the other categories are empty.
std::vector<Song> standardSongs();

// A minimal SWF: `frames` frames at `fps`, a stop action on the last one.
QByteArray tinyMovie(int frames, int fps = 12);

class ProgramFolder {
public:
    explicit ProgramFolder(const std::vector<Song>& songs = standardSongs(), int runs = 0);
    ~ProgramFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const { return dir_.path() + QLatin1Char('/') + relative; }
    // Writes a picture of the given format (by extension) at the relative path.
    void writePicture(const QString& relative, const QColor& color) const;

private:
    QTemporaryDir dir_;
};

}  // namespace testdb
