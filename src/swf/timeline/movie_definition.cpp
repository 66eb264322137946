#include "swf/timeline/movie_definition.h"

namespace swf {

std::string FontDefinition::fontName() const {
    if (font2 && !font2->name.empty()) return font2->name;
    if (info) return info->name;
    if (name) return name->name;
    return {};
}

bool FontDefinition::bold() const { return font2 ? font2->bold : (info && info->bold); }
bool FontDefinition::italic() const { return font2 ? font2->italic : (info && info->italic); }

const std::vector<Shape>* FontDefinition::glyphs() const {
    if (font2) return &font2->glyphs;
    if (font1) return &font1->glyphs;
    return nullptr;
}

const std::vector<uint16_t>* FontDefinition::codes() const {
    if (font2) return &font2->codes;
    if (info) return &info->codes;
    return nullptr;
}

MovieDefinition::MovieDefinition(std::shared_ptr<const Movie> movie, const Limits& limits)
    : movie_(std::move(movie)) {
    as3_ = movie_->actionScript3();
    registerTags(movie_->tags, limits);
    main_ = Timeline::fromTags(movie_->tags, movie_->header.frameCount, limits.maxFramesPerTimeline,
                               !movie_->truncated);
}

double MovieDefinition::frameRate() const {
    double r = movie_->header.frameRate;
    // Flash treats 0 fps as "as fast as possible"; a sane cap keeps the UI alive.
    if (!(r > 0.01)) return 12.0;
    return std::min(r, 120.0);
}

const Character* MovieDefinition::character(uint16_t id) const {
    auto it = dict_.find(id);
    return it == dict_.end() ? nullptr : &it->second;
}

const CSMTextSettings* MovieDefinition::textSettings(uint16_t id) const {
    auto it = textSettings_.find(id);
    return it == textSettings_.end() ? nullptr : &it->second;
}

const FontDefinition* MovieDefinition::findFont(const std::string& name, bool bold,
                                                bool italic) const {
    const FontDefinition* any = nullptr;
    for (const FontDefinition& f : fonts_) {
        if (f.fontName() != name || !f.glyphs() || f.glyphs()->empty()) continue;
        if (f.bold() == bold && f.italic() == italic) return &f;
        if (!any || (!any->bold() && !any->italic() ? false : (!f.bold() && !f.italic()))) any = &f;
    }
    return any;
}

std::optional<uint16_t> MovieDefinition::exportedId(const std::string& name) const {
    auto it = exports_.find(name);
    if (it == exports_.end()) return std::nullopt;
    return it->second;
}

void MovieDefinition::resolveImports(const ImportLoader& load) {
    for (const Tag& t : movie_->tags) {
        const auto* im = std::get_if<ImportAssets>(&t.body);
        if (!im) continue;
        auto it = imports_.find(im->url);
        if (it == imports_.end()) it = imports_.emplace(im->url, load ? load(im->url) : nullptr).first;
        const std::shared_ptr<const MovieDefinition>& other = it->second;
        if (!other) continue;
        for (const auto& [id, name] : im->assets) {
            auto eid = other->exportedId(name);
            const Character* c = eid ? other->character(*eid) : nullptr;
            if (!c || dict_.count(id)) continue;
            // The local id replaces the exported one: the importer's tags and the
            // caches keyed by id know it by that. Its own references stay in the
            // other movie (home).
            Character local = *c;
            local.id = id;
            dict_.emplace(id, local);
            // attachMovie knows an imported symbol by the name it came with.
            exports_.emplace(name, id);
        }
    }
}

void MovieDefinition::addVideoFrame(const VideoFrame& f) {
    // Frames belong to a stream defined before them; the first of a number wins.
    auto it = dict_.find(f.streamId);
    if (it == dict_.end() || !it->second.video || it->second.home != this) return;
    const_cast<VideoDefinition*>(it->second.video)->frames.emplace(f.frame, &f);
}

const MovieDefinition* MovieDefinition::importedMovie(const std::string& url) const {
    auto it = imports_.find(url);
    return it == imports_.end() ? nullptr : it->second.get();
}

void MovieDefinition::registerTags(const std::vector<Tag>& tags, const Limits& limits) {
    // The first definition of an id wins; later redefinitions are ignored, as in Flash.
    auto add = [&](Character c) {
        c.home = this;
        dict_.emplace(c.id, c);
    };
    for (const Tag& t : tags) {
        std::visit(
            [&](const auto& body) {
                using T = std::decay_t<decltype(body)>;
                Character c;
                if constexpr (std::is_same_v<T, DefineShape>) {
                    c.kind = CharacterKind::Shape;
                    c.id = body.id;
                    c.shape = &body;
                    add(c);
                } else if constexpr (std::is_same_v<T, DefineMorphShape>) {
                    c.kind = CharacterKind::MorphShape;
                    c.id = body.id;
                    c.morph = &body;
                    add(c);
                } else if constexpr (std::is_same_v<T, DefineSprite>) {
                    if (dict_.count(body.id)) return;
                    sprites_.push_back(
                        {body.id, Timeline::fromTags(body.tags, body.frameCount,
                                                     limits.maxFramesPerTimeline, body.hasEnd)});
                    c.kind = CharacterKind::Sprite;
                    c.id = body.id;
                    c.sprite = &sprites_.back();
                    add(c);
                    // A video playing inside a clip has its frames on the clip's timeline.
                    for (const Tag& inner : body.tags)
                        if (auto* f = std::get_if<VideoFrame>(&inner.body)) addVideoFrame(*f);
                } else if constexpr (std::is_same_v<T, DefineButton>) {
                    if (dict_.count(body.id)) return;
                    buttons_.push_back({&body, nullptr, nullptr});
                    c.kind = CharacterKind::Button;
                    c.id = body.id;
                    c.button = &buttons_.back();
                    add(c);
                } else if constexpr (std::is_same_v<T, DefineButtonCxform>) {
                    auto it = dict_.find(body.buttonId);
                    if (it != dict_.end() && it->second.button)
                        const_cast<ButtonDefinition*>(it->second.button)->cxform = &body;
                } else if constexpr (std::is_same_v<T, DefineButtonSound>) {
                    auto it = dict_.find(body.buttonId);
                    if (it != dict_.end() && it->second.button)
                        const_cast<ButtonDefinition*>(it->second.button)->sounds = &body;
                } else if constexpr (std::is_same_v<T, DefineVideoStream>) {
                    if (dict_.count(body.id)) return;
                    videos_.push_back({&body, {}});
                    c.kind = CharacterKind::Video;
                    c.id = body.id;
                    c.video = &videos_.back();
                    add(c);
                } else if constexpr (std::is_same_v<T, VideoFrame>) {
                    addVideoFrame(body);
                } else if constexpr (std::is_same_v<T, JPEGTables>) {
                    if (!jpegTables_) jpegTables_ = &body;
                } else if constexpr (std::is_same_v<T, DefineBits>) {
                    if (dict_.count(body.id)) return;
                    bitmaps_.push_back({body.id, &body, nullptr, jpegTables_});
                    c.kind = CharacterKind::Bitmap;
                    c.id = body.id;
                    c.bitmap = &bitmaps_.back();
                    add(c);
                } else if constexpr (std::is_same_v<T, DefineBitsLossless>) {
                    if (dict_.count(body.id)) return;
                    bitmaps_.push_back({body.id, nullptr, &body, nullptr});
                    c.kind = CharacterKind::Bitmap;
                    c.id = body.id;
                    c.bitmap = &bitmaps_.back();
                    add(c);
                } else if constexpr (std::is_same_v<T, DefineFont>) {
                    if (dict_.count(body.id)) return;
                    fonts_.push_back({});
                    fonts_.back().id = body.id;
                    fonts_.back().font1 = &body;
                    c.kind = CharacterKind::Font;
                    c.id = body.id;
                    c.font = &fonts_.back();
                    add(c);
                } else if constexpr (std::is_same_v<T, DefineFont2>) {
                    if (dict_.count(body.id)) return;
                    fonts_.push_back({});
                    fonts_.back().id = body.id;
                    fonts_.back().font2 = &body;
                    c.kind = CharacterKind::Font;
                    c.id = body.id;
                    c.font = &fonts_.back();
                    add(c);
                } else if constexpr (std::is_same_v<T, DefineFontInfo>) {
                    auto it = dict_.find(body.fontId);
                    if (it != dict_.end() && it->second.font)
                        const_cast<FontDefinition*>(it->second.font)->info = &body;
                } else if constexpr (std::is_same_v<T, DefineFontName>) {
                    auto it = dict_.find(body.fontId);
                    if (it != dict_.end() && it->second.font)
                        const_cast<FontDefinition*>(it->second.font)->name = &body;
                } else if constexpr (std::is_same_v<T, DefineText>) {
                    c.kind = CharacterKind::Text;
                    c.id = body.id;
                    c.text = &body;
                    add(c);
                } else if constexpr (std::is_same_v<T, DefineEditText>) {
                    c.kind = CharacterKind::EditText;
                    c.id = body.id;
                    c.editText = &body;
                    add(c);
                } else if constexpr (std::is_same_v<T, DefineSound>) {
                    c.kind = CharacterKind::Sound;
                    c.id = body.id;
                    c.sound = &body;
                    add(c);
                } else if constexpr (std::is_same_v<T, CSMTextSettings>) {
                    textSettings_.try_emplace(body.textId, body);
                } else if constexpr (std::is_same_v<T, ExportAssets>) {
                    // A name exported again names the later symbol.
                    for (const auto& [id, name] : body.assets) exports_[name] = id;
                } else if constexpr (std::is_same_v<T, SetBackgroundColor>) {
                    if (!hasBackground_) {
                        background_ = body.color;
                        background_.a = 255;
                        hasBackground_ = true;
                    }
                }
            },
            t.body);
    }
}

}  // namespace swf
