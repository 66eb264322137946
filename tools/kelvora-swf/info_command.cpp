#include "info_command.h"

#include <QFile>
#include <cstdio>
#include <map>

#include "swf/parse/movie.h"

namespace swf::tool {

namespace {

void countTags(const std::vector<Tag>& tags, std::map<std::string, int>& counts) {
    for (const Tag& t : tags) {
        const char* n = tagName(t.code);
        std::string name = n ? n : "Tag" + std::to_string(t.code);
        if (std::holds_alternative<UnknownTag>(t.body)) name += " (kept raw)";
        ++counts[name];
        if (auto* s = std::get_if<DefineSprite>(&t.body)) countTags(s->tags, counts);
    }
}

}  // namespace

int runInfo(const QStringList& args) {
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: kelvora-swf info MOVIE\n");
        return 2;
    }
    QFile f(args[0]);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[0]));
        return 1;
    }
    QByteArray data = f.readAll();
    std::vector<uint8_t> bytes(data.begin(), data.end());
    auto m = parseMovie(bytes);
    if (!m) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[0]), m.error().toString().c_str());
        return 1;
    }
    const Header& h = m->header;
    std::printf("signature   %cWS\n", h.signature);
    std::printf("version     %u\n", unsigned(h.version));
    std::printf("length      %u (declared), %llu (uncompressed)\n", h.declaredLength,
                static_cast<unsigned long long>(m->uncompressedSize));
    std::printf("stage       %g x %g px (%d,%d)-(%d,%d) twips\n", h.frameSize.width() / 20.0,
                h.frameSize.height() / 20.0, h.frameSize.xMin, h.frameSize.yMin, h.frameSize.xMax,
                h.frameSize.yMax);
    std::printf("frame rate  %g fps\n", h.frameRate);
    std::printf("frames      %u\n", unsigned(h.frameCount));
    std::printf("scripts     %s\n", m->actionScript3() ? "ActionScript 3" : "ActionScript 1/2");
    std::map<std::string, int> counts;
    countTags(m->tags, counts);
    std::printf("tags\n");
    for (const auto& [name, n] : counts) std::printf("  %-32s %d\n", name.c_str(), n);
    if (!m->errors.empty()) {
        std::printf("errors\n");
        for (const ParseError& e : m->errors) std::printf("  %s\n", e.toString().c_str());
    }
    if (m->truncated) std::printf("note        no End tag: the file is cut short\n");
    return 0;
}

}  // namespace swf::tool
