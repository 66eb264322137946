#include "script_sound_port.h"

#include "display_clip.h"
#include "swf/audio/id3_tags.h"
#include "swf/audio/mp3_file.h"
#include "swf/audio/timeline_sound_host.h"
#include "swf/timeline/stage.h"

namespace swf::avm1 {

namespace {

constexpr std::size_t kMaxSoundFiles = 64;

// DefineSound's rate codes, in samples per second.
double rateOf(const DefineSound& s) {
    static const double rates[] = {5512.5, 11025, 22050, 44100};
    return rates[s.rate & 3];
}

}  // namespace

audio::TimelineSoundHost* ScriptSoundPort::sounds() const {
    return dynamic_cast<audio::TimelineSoundHost*>(stage_.soundHost());
}

// The display object behind a clip (null once it left the stage); the main
// movie's root for no clip.
const DisplayObject* ScriptSoundPort::displayOf(ClipObject* owner) const {
    auto* dc = dynamic_cast<DisplayClip*>(owner);
    return dc ? dc->display() : &stage_.root();
}

std::optional<SoundRef> ScriptSoundPort::attach(ClipObject* owner, const QString& symbol) {
    const std::string name = symbol.toStdString();
    // The library is that of the movie the owner clip belongs to (a movie
    // loaded into a clip has its own); the global sound uses the main movie's.
    const DisplayObject* display = owner ? displayOf(owner) : nullptr;
    const auto* clip = dynamic_cast<const MovieClip*>(display);
    const MovieDefinition& movie = clip ? clip->dictionary() : stage_.movie();
    if (audio::TimelineSoundHost* s = sounds()) {
        const auto key = s->exportedSound(movie, name);
        if (!key) return std::nullopt;
        const double ms = s->scriptSoundDuration(*key);
        if (ms < 0) return std::nullopt;
        return SoundRef{*key, ms};
    }
    // Without a sound engine: the length the sound's header declares.
    const auto id = audio::exportedSoundId(movie, name);
    const Character* c = id ? movie.character(*id) : nullptr;
    if (!c || !c->sound) return std::nullopt;
    return SoundRef{*id, c->sound->sampleCount * 1000.0 / rateOf(*c->sound)};
}

std::optional<SoundFile> ScriptSoundPort::loadFile(const QString& url) {
    if (auto it = files_.find(url); it != files_.end()) return it->second;
    if (files_.size() >= kMaxSoundFiles) return std::nullopt;
    std::optional<SoundFile> result;
    const std::optional<std::vector<uint8_t>> bytes = stage_.readFile(url.toStdString());
    const audio::Mp3File mp3 = bytes ? audio::scanMp3File(*bytes) : audio::Mp3File{};
    if (mp3.valid) {
        SoundFile f;
        f.bytes = static_cast<double>(bytes->size());
        f.sound.durationMs = mp3.durationMs();
        if (audio::TimelineSoundHost* s = sounds()) {
            const std::span<const uint8_t> frames(bytes->data() + mp3.audioBegin, mp3.audioEnd - mp3.audioBegin);
            f.sound.key = s->defineFileSound(frames, mp3.stereo);
        }
        const audio::Id3Tags tags = audio::readId3Tags(*bytes);
        f.hasId3 = tags.present;
        for (const audio::Id3Property& p : tags.properties) f.id3.emplace_back(p.name, p.values);
        result = std::move(f);
    }
    files_.emplace(url, result);
    return result;
}

VoiceHandle ScriptSoundPort::start(ClipObject* owner, std::uint32_t key, double offsetSeconds, int loops,
                                   std::uint64_t mixKey) {
    audio::TimelineSoundHost* s = sounds();
    // What the global sound starts belongs to the main movie's root.
    const DisplayObject* display = displayOf(owner);
    return s && display ? s->startScriptSound(display, key, offsetSeconds, loops, mixKey) : 0;
}

void ScriptSoundPort::stop(ClipObject* owner, const QString& symbol) {
    audio::TimelineSoundHost* s = sounds();
    const DisplayObject* display = owner ? displayOf(owner) : nullptr;
    // A clip that has left the stage has no sounds left to stop; only the
    // global sound (no owner) stops everything.
    if (s && (display || !owner)) s->stopScriptSound(display, symbol.toStdString());
}

void ScriptSoundPort::stopVoice(VoiceHandle voice) {
    if (audio::TimelineSoundHost* s = sounds()) s->stopScriptVoice(voice);
}

bool ScriptSoundPort::isPlaying(VoiceHandle voice) const {
    audio::TimelineSoundHost* s = sounds();
    return s && s->isScriptVoicePlaying(voice);
}

bool ScriptSoundPort::isUntold(VoiceHandle voice) const {
    audio::TimelineSoundHost* s = sounds();
    return s && s->isScriptVoiceUntold(voice);
}

double ScriptSoundPort::position(VoiceHandle voice) const {
    audio::TimelineSoundHost* s = sounds();
    return s ? s->scriptVoicePosition(voice) : -1;
}

std::vector<VoiceHandle> ScriptSoundPort::finishedVoices() {
    audio::TimelineSoundHost* s = sounds();
    return s ? s->takeFinishedVoices() : std::vector<VoiceHandle>{};
}

void ScriptSoundPort::transform(ClipObject* owner, const SoundLevels& l) {
    audio::TimelineSoundHost* s = sounds();
    const DisplayObject* display = owner ? displayOf(owner) : nullptr;
    if (s && (display || !owner)) s->setScriptSoundTransform(display, l.volume, l.ll, l.lr, l.rr, l.rl);
}

void ScriptSoundPort::transformOwn(std::uint64_t mixKey, const SoundLevels& l) {
    if (audio::TimelineSoundHost* s = sounds()) s->setScriptMix(mixKey, l.volume, l.ll, l.lr, l.rr, l.rl);
}

void ScriptSoundPort::ownerRemoved(const DisplayObject& obj) {
    if (audio::TimelineSoundHost* s = sounds()) s->ownerRemoved(&obj);
}

}  // namespace swf::avm1
