#pragma once
// Small helpers for engine tests: fixture movies from the SWF writer, parsed
// and turned into a Stage.

#include <memory>
#include <vector>

#include "swf/parse/movie.h"
#include "swf/timeline/movie_definition.h"
#include "swf/timeline/stage.h"
#include "swfw/swfw.h"

namespace swf::test {

inline std::vector<uint8_t> movieBytes(const swfw::TagList& tags, uint8_t version = 10,
                                       swfw::Compression c = swfw::Compression::None,
                                       double fps = 12) {
    swfw::MovieHeader h;
    h.version = version;
    h.compression = c;
    h.frameRate = fps;
    swfw::Movie m(h);
    m.add(tags);
    return m.serialize();
}

inline std::shared_ptr<Movie> parse(const std::vector<uint8_t>& bytes, const Limits& limits = {}) {
    auto r = parseMovie(bytes, limits);
    if (!r) return nullptr;
    return std::make_shared<Movie>(std::move(*r));
}

struct Loaded {
    std::shared_ptr<MovieDefinition> def;
    std::unique_ptr<Stage> stage;
};

inline Loaded load(const swfw::TagList& tags, uint8_t version = 10, const Limits& limits = {}) {
    Loaded l;
    auto m = parse(movieBytes(tags, version), limits);
    if (!m) return l;
    l.def = std::make_shared<MovieDefinition>(m, limits);
    l.stage = std::make_unique<Stage>(l.def, limits);
    return l;
}

// A 20x20 px square shape, id `id`, filled with `c`.
inline swfw::Tag squareShape(uint16_t id, swfw::Rgba c, int32_t size = 400) {
    swfw::Shape s;
    uint32_t f = s.addFill(swfw::FillStyle::solid(c));
    s.rect(0, 0, size, size, f);
    return swfw::defineShape(1, id, s);
}

}  // namespace swf::test
