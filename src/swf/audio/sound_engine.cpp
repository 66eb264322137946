#include "sound_engine.h"

#include "event_sound.h"

#include <algorithm>
#include <cmath>

namespace swf::audio {

namespace {
// Streams are decoded this far ahead of the mixer (about 0.2 s): enough for
// any device pull, little enough that a goto drops little work.
constexpr std::size_t kStreamLead = 8192;
}  // namespace

SoundEngine::SoundEngine() = default;

SoundEngine::~SoundEngine()
{
    if (sink_)
        sink_->stop();
}

bool SoundEngine::setSink(std::unique_ptr<AudioSink> sink)
{
    if (sink_)
        sink_->stop();
    sink_.reset();
    if (!sink)
        return true;
    {
        std::lock_guard lock(mutex_);
        mixedAtSinkStart_ = mixer_.framesMixed();
    }
    if (!sink->start(this))
        return false;
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
    return true;
}

void SoundEngine::log(const std::string& message)
{
    if (log_)
        log_(message);
}

void SoundEngine::defineSound(SoundKey id, const SoundFormat& format, std::span<const std::uint8_t> data)
{
    Defined d;
    d.format = format;
    d.data.assign(data.begin(), data.end());
    std::lock_guard lock(mutex_);
    sounds_[id] = std::move(d);
}

std::shared_ptr<const SoundBuffer> SoundEngine::decoded(SoundKey id)
{
    SoundFormat format;
    std::vector<std::uint8_t> data;
    {
        std::lock_guard lock(mutex_);
        auto it = sounds_.find(id);
        if (it == sounds_.end() || it->second.failed)
            return nullptr;
        if (it->second.sound)
            return it->second.sound;
        format = it->second.format;
        data = it->second.data;
    }
    // Decode outside the lock: a long sound must not stall the audio thread.
    DecodedSound result = decodeEventSound(format, data);
    if (result.error)
        log("sound " + std::to_string(id) + ": " + result.error->message);
    std::lock_guard lock(mutex_);
    auto it = sounds_.find(id);
    if (it == sounds_.end())
        return nullptr;
    if (result.sound->frames() == 0) {
        it->second.failed = true;
        return nullptr;
    }
    it->second.sound = result.sound;
    it->second.data.clear();
    it->second.data.shrink_to_fit();
    return result.sound;
}

bool SoundEngine::isDefined(SoundKey id) const
{
    std::lock_guard lock(mutex_);
    return sounds_.count(id) != 0;
}

std::optional<double> SoundEngine::soundDurationMs(SoundKey id)
{
    auto sound = decoded(id);
    if (!sound)
        return std::nullopt;
    return static_cast<double>(sound->frames()) * 1000.0 / kOutputRate;
}

void SoundEngine::preload(SoundKey id)
{
    decoded(id);
}

bool SoundEngine::startSound(SoundKey id, const SoundInfo& info, OwnerPath owners)
{
    if (info.syncStop) {
        stopSound(id);
        return false;
    }
    auto sound = decoded(id);
    if (!sound)
        return false;
    std::lock_guard lock(mutex_);
    return mixer_.startOwnedEvent(id, std::move(sound), info, std::move(owners));
}

VoiceId SoundEngine::startVoice(SoundKey id, const SoundInfo& info, OwnerPath owners)
{
    auto sound = decoded(id);
    if (!sound || info.syncStop)
        return 0;
    std::lock_guard lock(mutex_);
    const VoiceId voice = nextVoice_++;
    return mixer_.startOwnedEvent(id, std::move(sound), info, std::move(owners), voice) ? voice : 0;
}

void SoundEngine::stopVoice(VoiceId voice)
{
    std::lock_guard lock(mutex_);
    mixer_.stopVoice(voice);
}

bool SoundEngine::isVoicePlaying(VoiceId voice) const
{
    std::lock_guard lock(mutex_);
    return mixer_.isVoicePlaying(voice);
}

bool SoundEngine::isVoiceUntold(VoiceId voice) const
{
    std::lock_guard lock(mutex_);
    return mixer_.isVoiceUntold(voice);
}

std::optional<double> SoundEngine::voicePositionMs(VoiceId voice) const
{
    std::lock_guard lock(mutex_);
    // A script reads what is heard: the sink's buffer is not yet.
    std::int64_t behind = 0;
    if (sink_)
        behind = std::max<std::int64_t>(0, mixer_.framesMixed() - mixedAtSinkStart_ - sink_->framesPlayed());
    const auto pos = mixer_.voicePosition(voice, static_cast<std::size_t>(behind));
    if (!pos)
        return std::nullopt;
    return static_cast<double>(*pos) * 1000.0 / kOutputRate;
}

std::vector<VoiceId> SoundEngine::takeFinishedVoices()
{
    std::lock_guard lock(mutex_);
    return mixer_.takeFinishedVoices();
}

void SoundEngine::stopOwned(OwnerKey owner, std::optional<SoundKey> id)
{
    std::lock_guard lock(mutex_);
    mixer_.stopOwned(owner, id);
}

void SoundEngine::setOwnerGain(OwnerKey owner, float left, float right)
{
    std::lock_guard lock(mutex_);
    mixer_.setOwnerGain(owner, left, right);
}

void SoundEngine::setOwnerMix(OwnerKey owner, const ChannelMix& mix)
{
    std::lock_guard lock(mutex_);
    mixer_.setOwnerMix(owner, mix);
}

void SoundEngine::forgetOwner(OwnerKey owner)
{
    std::lock_guard lock(mutex_);
    mixer_.forgetOwner(owner);
}

void SoundEngine::stopSound(SoundKey id)
{
    std::lock_guard lock(mutex_);
    mixer_.stopEvent(id);
}

bool SoundEngine::isSoundPlaying(SoundKey id) const
{
    std::lock_guard lock(mutex_);
    return mixer_.isEventPlaying(id);
}

void SoundEngine::startStream(StreamKey key, std::shared_ptr<const StreamTrack> track, double frameRate,
                              std::uint32_t frame, OwnerPath owners)
{
    if (!track)
        return;
    auto feeder = std::make_unique<StreamFeeder>(std::move(track), frameRate, frame);
    std::lock_guard lock(mutex_);
    if (feeder->error())
        log("stream: " + feeder->error()->message);
    if (feeder->exhausted()) {
        mixer_.stopStream(key);
        streams_.erase(key);
        return;
    }
    mixer_.startStream(key, std::move(owners));
    // Decode the first stretch here rather than on the audio thread.
    feeder->topUp(mixer_, key, kStreamLead);
    streams_[key] = Stream{std::move(feeder), false};
}

void SoundEngine::stopStream(StreamKey key)
{
    std::lock_guard lock(mutex_);
    mixer_.stopStream(key);
    streams_.erase(key);
}

bool SoundEngine::isStreamPlaying(StreamKey key) const
{
    std::lock_guard lock(mutex_);
    return mixer_.isStreamActive(key);
}

std::optional<double> SoundEngine::streamFrame(StreamKey key) const
{
    std::lock_guard lock(mutex_);
    auto it = streams_.find(key);
    const auto pos = mixer_.streamPosition(key);
    if (it == streams_.end() || !pos)
        return std::nullopt;
    std::int64_t heard = *pos;
    if (sink_)
        heard -= std::max<std::int64_t>(0, mixer_.framesMixed() - mixedAtSinkStart_ - sink_->framesPlayed());
    heard = std::max<std::int64_t>(heard, 0);
    const StreamFeeder& f = *it->second.feeder;
    return f.startFrame() + static_cast<double>(heard) / f.framesPerTimelineFrame();
}

void SoundEngine::stopAllSounds()
{
    std::lock_guard lock(mutex_);
    mixer_.stopAllSounds();
    streams_.clear();
}

void SoundEngine::reset()
{
    std::lock_guard lock(mutex_);
    mixer_.stopAllSounds();
    mixer_.clearOwnerGains();
    streams_.clear();
    sounds_.clear();
}

void SoundEngine::setVolume(int volume)
{
    std::lock_guard lock(mutex_);
    mixer_.setVolume(volume);
}

int SoundEngine::volume() const
{
    std::lock_guard lock(mutex_);
    return mixer_.volume();
}

void SoundEngine::topUpStreams(std::size_t frames)
{
    for (auto it = streams_.begin(); it != streams_.end();) {
        if (!mixer_.isStreamActive(it->first)) {
            it = streams_.erase(it);
            continue;
        }
        it->second.feeder->topUp(mixer_, it->first, std::max(frames, kStreamLead));
        ++it;
    }
}

void SoundEngine::render(float* out, std::size_t frames)
{
    std::lock_guard lock(mutex_);
    topUpStreams(frames);
    mixer_.mix(out, frames);
}

float SoundEngine::mixFrames(float* out, std::size_t frames)
{
    render(out, frames);
    float peak = 0.0f;
    for (std::size_t i = 0; i < frames * 2; ++i)
        peak = std::max(peak, std::fabs(out[i]));
    return peak;
}

std::int64_t SoundEngine::latencyFrames() const
{
    std::lock_guard lock(mutex_);
    if (!sink_)
        return 0;
    return std::max<std::int64_t>(0, mixer_.framesMixed() - mixedAtSinkStart_ - sink_->framesPlayed());
}

std::int64_t SoundEngine::underruns() const
{
    return sink_ ? sink_->underruns() : 0;
}

std::size_t SoundEngine::voiceCount() const
{
    std::lock_guard lock(mutex_);
    return mixer_.eventVoiceCount() + mixer_.streamVoiceCount();
}

}  // namespace swf::audio
