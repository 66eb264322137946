#pragma once
// Everything a loaded movie defines: the character dictionary, exported names and
// the main timeline. Built once from the parsed Movie, which it keeps alive;
// the entries point into it.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "swf/parse/movie.h"
#include "swf/timeline/timeline.h"

namespace swf {

struct SpriteDefinition {
    uint16_t id = 0;
    Timeline timeline;
};

struct ButtonDefinition {
    const DefineButton* button = nullptr;
    const DefineButtonCxform* cxform = nullptr;  // DefineButton (v1) colour transform
    const DefineButtonSound* sounds = nullptr;
};

struct FontDefinition {
    uint16_t id = 0;
    const DefineFont* font1 = nullptr;
    const DefineFont2* font2 = nullptr;  // DefineFont2 or DefineFont3
    const DefineFontInfo* info = nullptr;
    const DefineFontName* name = nullptr;
    std::string fontName() const;
    bool bold() const;
    bool italic() const;
    const std::vector<Shape>* glyphs() const;
    const std::vector<uint16_t>* codes() const;
    // Glyph units per EM: 1024, or 20480 for DefineFont3.
    double emSize() const { return font2 && font2->version == 3 ? 20480.0 : 1024.0; }
};

struct BitmapDefinition {
    uint16_t id = 0;
    const DefineBits* jpeg = nullptr;
    const DefineBitsLossless* lossless = nullptr;
    const JPEGTables* tables = nullptr;  // for DefineBits version 1
};

// A video stream and its frames by frame number (the ratio that shows them).
struct VideoDefinition {
    const DefineVideoStream* stream = nullptr;
    std::map<uint16_t, const VideoFrame*> frames;
};

class MovieDefinition;

enum class CharacterKind {
    Shape,
    MorphShape,
    Sprite,
    Button,
    Bitmap,
    Font,
    Text,
    EditText,
    Sound,
    Video
};

struct Character {
    CharacterKind kind = CharacterKind::Shape;
    uint16_t id = 0;
    const DefineShape* shape = nullptr;
    const DefineMorphShape* morph = nullptr;
    const SpriteDefinition* sprite = nullptr;
    const ButtonDefinition* button = nullptr;
    const BitmapDefinition* bitmap = nullptr;
    const FontDefinition* font = nullptr;
    const DefineText* text = nullptr;
    const DefineEditText* editText = nullptr;
    const DefineSound* sound = nullptr;
    const VideoDefinition* video = nullptr;
    // The movie whose dictionary this character's own references (children, fonts,
    // bitmaps) name: differs from the stage's movie for imported characters.
    const MovieDefinition* home = nullptr;
};

class MovieDefinition {
  public:
    explicit MovieDefinition(std::shared_ptr<const Movie> movie, const Limits& limits = {});

    const Movie& movie() const { return *movie_; }
    const Header& header() const { return movie_->header; }
    uint8_t swfVersion() const { return movie_->header.version; }
    double frameRate() const;  // never 0: a zero rate plays at the player's default
    const Timeline& mainTimeline() const { return main_; }
    Rgba backgroundColor() const { return background_; }
    bool hasBackgroundColor() const { return hasBackground_; }
    bool actionScript3() const { return as3_; }

    const Character* character(uint16_t id) const;
    // An embedded font by name (as HTML <font face> and bold/italic runs ask for
    // one): the exact style if present, else any font of that name with glyphs.
    const FontDefinition* findFont(const std::string& name, bool bold, bool italic) const;
    // The anti-aliasing settings a CSMTextSettings tag gave a text; null for none.
    const CSMTextSettings* textSettings(uint16_t id) const;
    // Id of an exported symbol (ExportAssets), for attachMovie / StartSound2.
    std::optional<uint16_t> exportedId(const std::string& name) const;
    const std::map<std::string, uint16_t>& exports() const { return exports_; }

    // Fetches the movie an ImportAssets tag names (a URL relative to this movie);
    // nullptr when it cannot be had.
    using ImportLoader = std::function<std::shared_ptr<const MovieDefinition>(const std::string&)>;
    // Adds the characters this movie imports (ImportAssets) under their local ids.
    // A name the other movie does not export, or an id this movie already defines,
    // is skipped, as Flash does.
    void resolveImports(const ImportLoader& load);
    // The movie an ImportAssets tag of this one named, once resolved (null when
    // it could not be had). Its init actions run with this movie's.
    const MovieDefinition* importedMovie(const std::string& url) const;

  private:
    void registerTags(const std::vector<Tag>& tags, const Limits& limits);
    void addVideoFrame(const VideoFrame& f);

    std::shared_ptr<const Movie> movie_;
    Timeline main_;
    std::unordered_map<uint16_t, Character> dict_;
    std::deque<SpriteDefinition> sprites_;
    std::deque<ButtonDefinition> buttons_;
    std::deque<FontDefinition> fonts_;
    std::deque<BitmapDefinition> bitmaps_;
    std::deque<VideoDefinition> videos_;
    std::map<std::string, uint16_t> exports_;
    std::unordered_map<uint16_t, CSMTextSettings> textSettings_;
    std::map<std::string, std::shared_ptr<const MovieDefinition>> imports_;  // by url
    const JPEGTables* jpegTables_ = nullptr;
    Rgba background_{255, 255, 255, 255};
    bool hasBackground_ = false;
    bool as3_ = false;
};

}  // namespace swf
