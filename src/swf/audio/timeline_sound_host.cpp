#include "swf/audio/timeline_sound_host.h"

#include "swf/audio/qt_audio_sink.h"
#include "swf/audio/thread_priority.h"
#include "swf/timeline/movie_clip.h"
#include "swf/timeline/movie_definition.h"
#include "swf/timeline/timeline.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace swf::audio {

audio::SoundInfo fromTag(const swf::SoundInfo& in)
{
    audio::SoundInfo out;
    out.syncStop = in.syncStop;
    out.syncNoMultiple = in.syncNoMultiple;
    out.inPoint = in.inPoint;
    out.outPoint = in.outPoint;
    out.loopCount = in.loopCount.value_or(1);
    for (const auto& p : in.envelope)
        out.envelope.push_back({p.pos44, p.leftLevel, p.rightLevel});
    return out;
}

audio::SoundFormat formatOf(const swf::DefineSound& s)
{
    return {static_cast<std::uint8_t>(s.format), s.rate, s.is16Bit, s.stereo, s.sampleCount};
}

audio::SoundFormat formatOf(const swf::SoundStreamHead& h)
{
    return {static_cast<std::uint8_t>(h.format), h.rate, h.is16Bit, h.stereo, 0};
}

std::shared_ptr<StreamTrack> streamTrackOf(const swf::Timeline& timeline, const swf::SoundStreamHead& head)
{
    auto track = std::make_shared<StreamTrack>();
    track->format = formatOf(head);
    track->latencySeek = head.latencySeek;
    track->samplesPerBlock = head.samplesPerBlock;
    for (std::size_t f = 0; f < timeline.frames.size(); ++f) {
        for (const swf::Tag* tag : timeline.frames[f].tags) {
            if (const auto* b = std::get_if<swf::SoundStreamBlock>(&tag->body)) {
                // One block per frame; a second one in the same frame is a
                // writer's mistake and would double the frame's sound.
                if (!track->blocks.empty() && track->blocks.back().frame == f)
                    continue;
                track->blocks.push_back({static_cast<std::uint32_t>(f), b->data});
            }
        }
    }
    return track;
}

TimelineSoundHost::TimelineSoundHost(Output output, NullSink::TimeSource clock)
{
    engine_.setLogger([](const std::string& m) { std::fprintf(stderr, "sound: %s\n", m.c_str()); });
    if (output == Output::Manual)
        return;
    if (QCoreApplication::instance() && QtAudioSink::deviceAvailable() &&
        engine_.setSink(std::make_unique<QtAudioSink>())) {
        // The frames now follow the device's clock, shown by the thread that
        // made this host (the player's): late wake-ups there are A/V drift.
        (void)raiseTimelineThreadPriority();
        return;
    }
    // No device: playback goes on, paced by the player's clock when given.
    pumped_ = static_cast<bool>(clock);
    auto sink = std::make_unique<NullSink>(std::move(clock));
    nullSink_ = sink.get();
    engine_.setSink(std::move(sink));
}

TimelineSoundHost::~TimelineSoundHost()
{
    engine_.setSink(nullptr);
}

bool TimelineSoundHost::hasDevice() const
{
    return engine_.sink() && engine_.sink()->isDevice();
}

StreamKey TimelineSoundHost::keyOf(const swf::MovieClip& clip)
{
    return static_cast<StreamKey>(reinterpret_cast<std::uintptr_t>(&clip));
}

OwnerKey TimelineSoundHost::ownerOf(const swf::DisplayObject* obj)
{
    if (!obj)
        return kEveryone;
    // The instance id, never reused on a stage (an address may be, by a
    // later clip that must not inherit a removed one's volume).
    return obj->instanceId() != 0 ? obj->instanceId() : static_cast<OwnerKey>(reinterpret_cast<std::uintptr_t>(obj));
}

bool TimelineSoundHost::isMovieRoot(const swf::DisplayObject& obj)
{
    const auto* clip = dynamic_cast<const swf::MovieClip*>(&obj);
    if (!clip)
        return false;
    const swf::MovieClip* parent = obj.parentClip();
    return !parent || &parent->dictionary() != &clip->dictionary();
}

void TimelineSoundHost::stopWithin(const swf::DisplayObject& obj)
{
    engine_.stopOwned(ownerOf(&obj), std::nullopt);
    // Streams of timelines that keep playing restart at their next block.
    std::erase_if(clips_, [&](const auto& c) { return isWithin(c.first, &obj); });
    if (root_ && !clips_.count(root_))
        root_ = nullptr;
}

OwnerPath TimelineSoundHost::pathOf(const swf::DisplayObject* obj)
{
    OwnerPath path;
    for (; obj && path.size() < kMaxOwnerPath; obj = obj->parent())
        path.push_back(ownerOf(obj));
    return path;
}

bool TimelineSoundHost::isWithin(const swf::DisplayObject* obj, const swf::DisplayObject* ancestor)
{
    for (std::size_t depth = 0; obj && depth < kMaxOwnerPath; obj = obj->parent(), ++depth)
        if (obj == ancestor)
            return true;
    return false;
}

std::optional<std::uint16_t> exportedSoundId(const swf::MovieDefinition& movie, const std::string& symbol)
{
    // Linkage names are matched as AVM1 matches names: the exact one first,
    // else one that differs only in letter case.
    if (const auto id = movie.exportedId(symbol))
        return id;
    auto lower = [](std::string s) {
        for (char& ch : s)
            if (ch >= 'A' && ch <= 'Z')
                ch = static_cast<char>(ch - 'A' + 'a');
        return s;
    };
    const std::string wanted = lower(symbol);
    for (const auto& [name, id] : movie.exports()) {
        const swf::Character* c = movie.character(id);
        if (c && c->kind == swf::CharacterKind::Sound && lower(name) == wanted)
            return id;
    }
    return std::nullopt;
}

std::optional<SoundKey> TimelineSoundHost::exportedSound(const std::string& symbol) const
{
    if (!movie_)
        return std::nullopt;
    const auto id = exportedSoundId(*movie_, symbol);
    const swf::Character* c = id ? movie_->character(*id) : nullptr;
    if (!c || c->kind != swf::CharacterKind::Sound)
        return std::nullopt;
    return *id;
}

std::optional<SoundKey> TimelineSoundHost::exportedSound(const swf::MovieDefinition& movie, const std::string& symbol)
{
    if (&movie == movie_)
        return exportedSound(symbol);
    const auto id = exportedSoundId(movie, symbol);
    const swf::Character* c = id ? movie.character(*id) : nullptr;
    if (!c || c->kind != swf::CharacterKind::Sound)
        return std::nullopt;
    return soundKey(movie, *id);
}

std::optional<SoundKey> TimelineSoundHost::soundKey(const swf::MovieDefinition& movie, std::uint16_t id)
{
    if (&movie == movie_)
        return id;
    for (const auto& [m, base] : otherMovies_) {
        if (m == &movie)
            return base + id;
    }
    if (otherMovies_.size() >= kMaxOtherMovies)
        return std::nullopt;
    const SoundKey base = kOtherMovieKeys * static_cast<SoundKey>(otherMovies_.size() + 1);
    otherMovies_.emplace_back(&movie, base);
    defineSoundsOf(movie, base);
    return base + id;
}

void TimelineSoundHost::defineSoundsOf(const swf::MovieDefinition& movie, SoundKey base)
{
    // Sounds are only defined at the top level of a movie.
    for (const swf::Tag& tag : movie.movie().tags)
        if (const auto* s = std::get_if<swf::DefineSound>(&tag.body))
            engine_.defineSound(base + s->id, formatOf(*s), s->data);
    // Sounds the movie imports are known under the importer's ids.
    for (const auto& [name, id] : movie.exports()) {
        const swf::Character* c = movie.character(id);
        if (c && c->kind == swf::CharacterKind::Sound && c->sound && !engine_.isDefined(base + id))
            engine_.defineSound(base + id, formatOf(*c->sound), c->sound->data);
    }
}

const swf::MovieDefinition* TimelineSoundHost::movieOf(const swf::DisplayObject& obj) const
{
    if (const auto* clip = dynamic_cast<const swf::MovieClip*>(&obj))
        return &clip->dictionary();
    const swf::Character* c = obj.character();
    return c && c->home ? c->home : movie_;
}

VoiceId TimelineSoundHost::startScriptSound(const swf::DisplayObject* owner, SoundKey key, double offsetSeconds,
                                            int loops, OwnerKey mixKey)
{
    audio::SoundInfo info;
    if (offsetSeconds > 0)
        info.inPoint = static_cast<std::uint32_t>(std::min(offsetSeconds * kOutputRate, 4.0e9));
    info.loopCount = static_cast<std::uint16_t>(std::clamp(loops, 1, 65535));
    OwnerPath path = pathOf(owner);
    if (mixKey != 0 && mixKey != kEveryone)
        path.insert(path.begin(), mixKey);
    const VoiceId voice = engine_.startVoice(key, info, std::move(path));
    return voice;
}

void TimelineSoundHost::stopScriptSound(const swf::DisplayObject* owner, const std::string& symbol)
{
    // A Sound object stops only what its target and the clips inside it
    // play: a named sound among them (whichever Sound or timeline started
    // it), or without a name all of them, streams included. The global
    // object controls every sound.
    const OwnerKey ownerKey = ownerOf(owner);
    if (!symbol.empty()) {
        const swf::MovieDefinition* movie = owner ? movieOf(*owner) : movie_;
        const auto key = movie ? exportedSound(*movie, symbol) : std::nullopt;
        if (!key)
            return;
        if (ownerKey == kEveryone)
            engine_.stopSound(*key);
        else
            engine_.stopOwned(ownerKey, *key);
        return;
    }
    if (ownerKey == kEveryone) {
        stopAll();
        return;
    }
    stopWithin(*owner);
}

void TimelineSoundHost::stopScriptVoice(VoiceId voice)
{
    engine_.stopVoice(voice);
}

double TimelineSoundHost::scriptSoundDuration(SoundKey key)
{
    return engine_.soundDurationMs(key).value_or(-1);
}

double TimelineSoundHost::scriptVoicePosition(VoiceId voice) const
{
    return engine_.voicePositionMs(voice).value_or(-1);
}

bool TimelineSoundHost::isScriptVoicePlaying(VoiceId voice) const
{
    return engine_.isVoicePlaying(voice);
}

std::vector<VoiceId> TimelineSoundHost::takeFinishedVoices()
{
    return engine_.takeFinishedVoices();
}

SoundKey TimelineSoundHost::defineFileSound(std::span<const std::uint8_t> frames, bool stereo)
{
    // DefineSound's MP3 data starts with a seek field (no samples to skip).
    std::vector<std::uint8_t> data(2, 0);
    data.insert(data.end(), frames.begin(), frames.end());
    const SoundKey key = nextFileKey_++;
    engine_.defineSound(key, SoundFormat{static_cast<std::uint8_t>(Codec::Mp3), 3, true, stereo, 0}, data);
    return key;
}

void TimelineSoundHost::ownerRemoved(const swf::DisplayObject* owner)
{
    if (!owner)
        return;
    if (isMovieRoot(*owner))
        stopWithin(*owner);
    // Its volume and pan go once nothing of it plays any more.
    engine_.forgetOwner(ownerOf(owner));
}

void TimelineSoundHost::movieUnloading(swf::MovieClip& clip)
{
    if (isMovieRoot(clip))
        stopWithin(clip);
}

void TimelineSoundHost::setScriptSoundTransform(const swf::DisplayObject* owner, double volume, double ll,
                                                double lr, double rr, double rl)
{
    engine_.setOwnerMix(ownerOf(owner), ChannelMix::fromPercent(volume, ll, lr, rr, rl));
}

void TimelineSoundHost::setScriptMix(OwnerKey mixKey, double volume, double ll, double lr, double rr, double rl)
{
    if (mixKey != 0 && mixKey != kEveryone)
        engine_.setOwnerMix(mixKey, ChannelMix::fromPercent(volume, ll, lr, rr, rl));
}

void TimelineSoundHost::pump()
{
    if (pumped_ && nullSink_)
        nullSink_->pump();
}

void TimelineSoundHost::movieLoaded(const swf::MovieDefinition& movie)
{
    engine_.reset();
    tracks_.clear();
    clips_.clear();
    root_ = nullptr;
    otherMovies_.clear();
    movie_ = &movie;
    frameRate_ = movie.frameRate();
    defineSoundsOf(movie, 0);
}

void TimelineSoundHost::startSound(swf::MovieClip& clip, const swf::StartSound& tag)
{
    // Ids and linkage names are those of the movie the timeline belongs to
    // (a movie loaded into a clip has its own).
    const swf::MovieDefinition& movie = clip.dictionary();
    const auto key = tag.version == 1 ? soundKey(movie, tag.soundId) : exportedSound(movie, tag.className);
    if (!key)
        return;
    engine_.startSound(*key, fromTag(tag.info), pathOf(&clip));
}

std::shared_ptr<const StreamTrack> TimelineSoundHost::trackFor(const swf::Timeline& timeline,
                                                               const swf::SoundStreamHead& head)
{
    auto& slot = tracks_[&timeline];
    if (!slot)
        slot = streamTrackOf(timeline, head);
    return slot;
}

void TimelineSoundHost::streamBlock(swf::MovieClip& clip, const swf::SoundStreamHead& head,
                                    const swf::SoundStreamBlock&, int frame)
{
    auto it = clips_.find(&clip);
    // The next block of a stream that plays on: it was decoded ahead already.
    // (A stream that played out before its last block stays quiet too.)
    if (it != clips_.end() && frame == it->second.lastFrame + 1) {
        it->second.lastFrame = frame;
        return;
    }
    // First block, a loop back to the start, or a jump: (re)start at the block
    // of this frame.
    engine_.startStream(keyOf(clip), trackFor(clip.timeline(), head), frameRate_,
                        static_cast<std::uint32_t>(std::max(frame - 1, 0)), pathOf(&clip));
    clips_[&clip] = ClipStream{frame};
    if (clip.isRoot())
        root_ = &clip;
}

void TimelineSoundHost::streamStopped(swf::MovieClip& clip)
{
    engine_.stopStream(keyOf(clip));
    clips_.erase(&clip);
    if (root_ == &clip)
        root_ = nullptr;
}

void TimelineSoundHost::buttonSound(swf::DisplayObject& button, int, std::uint16_t soundId,
                                    const swf::SoundInfo& info)
{
    if (soundId == 0)
        return;
    // The id is one of the movie that defines the button.
    const swf::MovieDefinition* movie = movieOf(button);
    if (const auto key = movie ? soundKey(*movie, soundId) : std::nullopt)
        engine_.startSound(*key, fromTag(info), pathOf(&button));
}

void TimelineSoundHost::stopAll()
{
    engine_.stopAllSounds();
    // Streams of timelines that keep playing restart at their next block.
    clips_.clear();
    root_ = nullptr;
}

void TimelineSoundHost::frameAdvanced(double frameMs)
{
    if (engine_.sink()) {
        pump();
        return;
    }
    lastPeak_ = mixFor(frameMs);
}

float TimelineSoundHost::mixFor(double ms)
{
    carry_ += ms * kOutputRate / 1000.0;
    const auto frames = static_cast<std::size_t>(std::max(0.0, std::floor(carry_)));
    carry_ -= static_cast<double>(frames);
    scratch_.resize(frames * 2);
    if (frames == 0)
        return 0.0f;
    return engine_.mixFrames(scratch_.data(), frames);
}

void TimelineSoundHost::setVolume(int volume)
{
    engine_.setVolume(volume);
}

std::optional<int> TimelineSoundHost::streamClockFrames()
{
    pump();
    if (!root_ || !engine_.sink())
        return std::nullopt;
    const auto heard = engine_.streamFrame(keyOf(*root_));
    if (!heard)
        return std::nullopt;  // played out: the player's own clock takes over
    const int due = static_cast<int>(std::floor(*heard)) + 1;  // 1-based frame heard now
    return std::max(0, due - root_->currentFrame());
}

}  // namespace swf::audio
