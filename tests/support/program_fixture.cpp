#include "program_fixture.h"

#include "program_folder.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>

namespace testdb {

std::vector<Song> standardSongs() {
    const QString c0 = QStringLiteral("经典儿歌");
    return {
        {130, QStringLiteral("两只老虎"), QStringLiteral("tiger"), c0},
        {3, QStringLiteral("小星星"), QStringLiteral("star"), c0},
        {12, QStringLiteral("伦敦桥"), QStringLiteral("bridge"), c0},
        {20, QStringLiteral("坏名字"), QStringLiteral("../../etc/passwd"), c0},
        {25, QStringLiteral("不存在"), QStringLiteral("nowhere"), c0},
        {5, QStringLiteral("小燕子"), QStringLiteral("swallow"), QStringLiteral("童谣朗读")},
    };
}

QByteArray tinyMovie(int frames, int fps) {
    QByteArray body;
    // RECT 0..11000 x 0..8000 twips, 15-bit fields: nbits=15.
    const int nbits = 15;
    const int values[4] = {0, 11000, 0, 8000};
    quint64 acc = nbits;
    int bits = 5;
    QByteArray rect;
    auto push = [&](quint64 v, int n) {
        acc = (acc << n) | (v & ((1ull << n) - 1));
        bits += n;
        while (bits >= 8) {
            rect.append(static_cast<char>((acc >> (bits - 8)) & 0xff));
            bits -= 8;
        }
    };
    for (int v : values) push(static_cast<quint64>(v), nbits);
    if (bits > 0) rect.append(static_cast<char>((acc << (8 - bits)) & 0xff));
    body += rect;
    body.append(char(0));
    body.append(static_cast<char>(fps));
    body.append(static_cast<char>(frames & 0xff));
    body.append(static_cast<char>((frames >> 8) & 0xff));
    auto tag = [&](int code, const QByteArray& data) {
        const quint16 header = static_cast<quint16>((code << 6) | data.size());
        body.append(static_cast<char>(header & 0xff));
        body.append(static_cast<char>(header >> 8));
        body += data;
    };
    tag(9, QByteArray::fromHex("336699"));  // SetBackgroundColor
    for (int f = 0; f < frames; ++f) {
        if (f == frames - 1) tag(12, QByteArray::fromHex("0700"));  // DoAction: Stop, End
        tag(1, QByteArray());                                        // ShowFrame
    }
    tag(0, QByteArray());
    QByteArray swf("FWS");
    swf.append(char(8));
    const quint32 length = static_cast<quint32>(8 + body.size());
    for (int i = 0; i < 4; ++i) swf.append(static_cast<char>((length >> (8 * i)) & 0xff));
    return swf + body;
}

ProgramFolder::ProgramFolder(const std::vector<Song>& songs, int runs) {
    makeDatabase(dir_.path(), songs, runs);
    QDir(dir_.path()).mkpath(QStringLiteral("data1/netme/other"));
    for (const Song& s : songs) {
        if (s.file.contains(QLatin1Char('/')) || s.file == QStringLiteral("nowhere")) continue;
        QFile f(file(QStringLiteral("data1/") + s.file + QStringLiteral(".swf")));
        if (f.open(QIODevice::WriteOnly)) f.write(tinyMovie(24));
    }
    const QColor colors[6] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
    for (int i = 1; i <= 5; ++i)
        writePicture(QStringLiteral("data1/netme/other/beijing%1.jpg").arg(i), colors[i - 1]);
    writePicture(QStringLiteral("data1/netme/other/beijing6.gif"), colors[5]);
    qputenv("KELVORA_DB_PASSWORD", kKey);
    kelvora::SetProgramFolderForTesting(dir_.path());
}

ProgramFolder::~ProgramFolder() {
    kelvora::SetProgramFolderForTesting(QString());
    qunsetenv("KELVORA_DB_PASSWORD");
}

void ProgramFolder::writePicture(const QString& relative, const QColor& color) const {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(color);
    const QString path = file(relative);
    if (relative.endsWith(QStringLiteral(".gif"))) {
        // Qt reads GIF but cannot write it: a 1×1 GIF87a of the one colour.
        QByteArray gif = QByteArray::fromHex("47494638376101000100800000");
        gif.append(static_cast<char>(color.red()));
        gif.append(static_cast<char>(color.green()));
        gif.append(static_cast<char>(color.blue()));
        gif += QByteArray::fromHex("0000002c00000000010001000002024401003b");
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(gif);
        return;
    }
    image.save(path);
}

}  // namespace testdb
