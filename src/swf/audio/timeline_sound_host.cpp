#include "swf/audio/timeline_sound_host.h"

#include "swf/audio/qt_audio_sink.h"
#include "swf/timeline/movie_clip.h"
#include "swf/timeline/movie_definition.h"
#include "swf/timeline/timeline.h"

#include <QCoreApplication>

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
        engine_.setSink(std::make_unique<QtAudioSink>()))
        return;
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
    movie_ = &movie;
    frameRate_ = movie.frameRate();
    // Sounds are only defined at the top level of a movie.
    for (const swf::Tag& tag : movie.movie().tags)
        if (const auto* s = std::get_if<swf::DefineSound>(&tag.body))
            engine_.defineSound(s->id, formatOf(*s), s->data);
}

void TimelineSoundHost::startSound(swf::MovieClip&, const swf::StartSound& tag)
{
    std::uint16_t id = tag.soundId;
    if (tag.version != 1) {
        if (!movie_)
            return;
        const auto exported = movie_->exportedId(tag.className);
        if (!exported)
            return;
        id = *exported;
    }
    engine_.startSound(id, fromTag(tag.info));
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
                        static_cast<std::uint32_t>(std::max(frame - 1, 0)));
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

void TimelineSoundHost::buttonSound(swf::DisplayObject&, int, std::uint16_t soundId, const swf::SoundInfo& info)
{
    if (soundId != 0)
        engine_.startSound(soundId, fromTag(info));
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
