#include "standalone_movie.h"

#include <QFile>
#include <lzma.h>
#include <zlib.h>

namespace swf::avm1::testing {

namespace {

bool inflateZlib(const std::vector<std::uint8_t>& in, std::size_t offset, std::vector<std::uint8_t>& out) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(in.data() + offset);
    zs.avail_in = static_cast<uInt>(in.size() - offset);
    std::uint8_t buf[65536];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
    }
    inflateEnd(&zs);
    return rc == Z_STREAM_END || !out.empty();
}

bool inflateLzma(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out) {
    // ZWS: bytes 8..11 compressed length, 5 property bytes, raw LZMA1 data.
    if (in.size() < 17) return false;
    lzma_filter filters[2];
    lzma_options_lzma opts{};
    filters[0].id = LZMA_FILTER_LZMA1;
    filters[0].options = &opts;
    filters[1].id = LZMA_VLI_UNKNOWN;
    if (lzma_properties_decode(&filters[0], nullptr, in.data() + 12, 5) != LZMA_OK) return false;
    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&strm, filters) != LZMA_OK) {
        free(filters[0].options);
        return false;
    }
    free(filters[0].options);
    strm.next_in = in.data() + 17;
    strm.avail_in = in.size() - 17;
    std::uint8_t buf[65536];
    lzma_ret rc = LZMA_OK;
    while (rc == LZMA_OK) {
        strm.next_out = buf;
        strm.avail_out = sizeof buf;
        rc = lzma_code(&strm, LZMA_FINISH);
        out.insert(out.end(), buf, buf + (sizeof buf - strm.avail_out));
    }
    lzma_end(&strm);
    return !out.empty();
}

struct TagWalker {
    const std::uint8_t* p;
    const std::uint8_t* end;
    bool next(int& code, const std::uint8_t*& body, std::uint32_t& len) {
        if (end - p < 2) return false;
        const int h = p[0] | (p[1] << 8);
        p += 2;
        code = h >> 6;
        len = h & 63;
        if (len == 63) {
            if (end - p < 4) return false;
            len = p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
            p += 4;
        }
        if (static_cast<std::uint32_t>(end - p) < len) len = static_cast<std::uint32_t>(end - p);
        body = p;
        p += len;
        return true;
    }
};

}  // namespace

bool loadStandaloneMovie(const QString& path, StandaloneMovie& movie, QString& error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open ") + path;
        return false;
    }
    const QByteArray raw = f.readAll();
    std::vector<std::uint8_t> file(raw.begin(), raw.end());
    if (file.size() < 8) {
        error = QStringLiteral("too short");
        return false;
    }
    std::vector<std::uint8_t> data(file.begin(), file.begin() + 8);
    if (file[0] == 'F') {
        data = file;
    } else if (file[0] == 'C') {
        if (!inflateZlib(file, 8, data)) {
            error = QStringLiteral("zlib failed");
            return false;
        }
    } else if (file[0] == 'Z') {
        if (!inflateLzma(file, data)) {
            error = QStringLiteral("lzma failed");
            return false;
        }
    } else {
        error = QStringLiteral("not a SWF file");
        return false;
    }
    movie.version = file[3];
    if (data.size() < 13) {
        error = QStringLiteral("truncated header");
        return false;
    }
    const int nbits = data[8] >> 3;
    const std::size_t rectBytes = (5 + 4 * nbits + 7) / 8;
    std::size_t pos = 8 + rectBytes;
    if (pos + 4 > data.size()) {
        error = QStringLiteral("truncated header");
        return false;
    }
    movie.frameRate = data[pos + 1] + data[pos] / 256.0;
    movie.frameCount = std::max(1, data[pos + 2] | (data[pos + 3] << 8));
    pos += 4;
    movie.frames.assign(1, {});
    movie.labels.assign(1, {});
    std::vector<std::vector<std::uint8_t>> initActions;
    TagWalker w{data.data() + pos, data.data() + data.size()};
    int code;
    const std::uint8_t* body;
    std::uint32_t len;
    while (w.next(code, body, len)) {
        if (code == 0) break;
        if (code == 1) {
            movie.frames.back().insert(movie.frames.back().begin(), initActions.begin(), initActions.end());
            initActions.clear();
            movie.frames.emplace_back();
            movie.labels.emplace_back();
        } else if (code == 12) {
            movie.frames.back().emplace_back(body, body + len);
        } else if (code == 59 && len >= 2) {
            initActions.emplace_back(body + 2, body + len);
        } else if (code == 43) {
            int n = 0;
            while (n < static_cast<int>(len) && body[n]) ++n;
            movie.labels.back().push_back(QString::fromUtf8(reinterpret_cast<const char*>(body), n));
        } else if (code == 4 || code == 26 || code == 70 || code == 39) {
            movie.hasDisplayTags = true;
        }
    }
    if (movie.frames.back().empty() && movie.frames.size() > 1) {
        movie.frames.pop_back();
        movie.labels.pop_back();
    }
    movie.frameCount = std::max<int>(movie.frameCount, static_cast<int>(movie.frames.size()));
    movie.frames.resize(movie.frameCount);
    movie.labels.resize(movie.frameCount);
    return true;
}

void StandaloneRoot::gotoFrame(int frame, bool andPlay) {
    frame = std::clamp(frame, 1, movie_->frameCount);
    playing_ = andPlay;
    if (frame != current_) pendingGoto_ = frame;
}

bool StandaloneRoot::gotoLabel(const QString& label, bool andPlay) {
    const int f = frameOfLabel(label);
    if (f == 0) return false;
    gotoFrame(f, andPlay);
    return true;
}

int StandaloneRoot::frameOfLabel(const QString& label) const {
    for (std::size_t i = 0; i < movie_->labels.size(); ++i) {
        for (const QString& l : movie_->labels[i]) {
            if (l.compare(label, Qt::CaseInsensitive) == 0) return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

std::vector<ActionCodePtr> StandaloneRoot::frameScripts(int frame) {
    std::vector<ActionCodePtr> out;
    if (frame < 1 || frame > static_cast<int>(movie_->frames.size())) return out;
    for (const auto& bytes : movie_->frames[frame - 1]) out.push_back(makeActionCode(bytes, movie_->version));
    return out;
}

void StandaloneRoot::step(Vm& vm) {
    int target;
    if (current_ == 0) {
        target = 1;
    } else if (playing_) {
        target = current_ >= movie_->frameCount ? 1 : current_ + 1;
        if (movie_->frameCount == 1) return;
    } else {
        return;
    }
    // Scripts run on entering a frame; a goto they issue is followed at once.
    for (int hops = 0; hops < 16 && target; ++hops) {
        current_ = target;
        pendingGoto_ = 0;
        for (const ActionCodePtr& code : frameScripts(current_)) vm.runActions(code, this);
        target = pendingGoto_;
    }
}

}  // namespace swf::avm1::testing
