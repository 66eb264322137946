#include "mixer.h"

#include <algorithm>

namespace swf::audio {

namespace {
// Ended voices remembered for their position; a script reads within a frame.
constexpr std::size_t kRememberedVoices = 256;

// Adds one frame, its channels spread over the speakers as the mix says.
void addMixed(float* out, float left, float right, const ChannelMix& m)
{
    out[0] += left * m.ll + right * m.lr;
    out[1] += right * m.rr + left * m.rl;
}
}  // namespace

bool Mixer::startEvent(SoundKey key, std::shared_ptr<const SoundBuffer> sound, const SoundInfo& info, OwnerKey owner,
                       VoiceId voice)
{
    return startOwnedEvent(key, std::move(sound), info, owner == 0 ? OwnerPath{} : OwnerPath{owner}, voice);
}

bool Mixer::startOwnedEvent(SoundKey key, std::shared_ptr<const SoundBuffer> sound, const SoundInfo& info,
                            OwnerPath owners, VoiceId voice)
{
    if (info.syncStop) {
        stopEvent(key);
        return false;
    }
    if (info.syncNoMultiple && isEventPlaying(key))
        return false;
    if (!sound)
        return false;
    EventVoice v;
    v.key = key;
    v.owners = std::move(owners);
    const std::size_t frames = sound->frames();
    v.begin = std::min<std::size_t>(info.inPoint.value_or(0), frames);
    v.end = info.outPoint ? std::min<std::size_t>(*info.outPoint, frames) : frames;
    // An out-point at or before the in-point leaves nothing to play; Flash
    // starts no sound rather than playing the whole one.
    if (v.end <= v.begin)
        return false;
    v.cursor = v.begin;
    v.passesLeft = std::max<std::uint32_t>(1, info.loopCount);
    v.sound = std::move(sound);
    v.info = info;
    v.voice = voice;
    // Every channel busy: the new sound is not heard; those playing go on.
    if (events_.size() >= kMaxEventVoices)
        return false;
    events_.push_back(std::move(v));
    return true;
}

void Mixer::remember(const EventVoice& v, bool finished)
{
    if (v.voice == 0)
        return;
    ended_.emplace_back(v.voice, finished ? v.end : v.cursor);
    if (ended_.size() > kRememberedVoices)
        ended_.pop_front();
    if (finished)
        finished_.push_back(v.voice);
    if (finished_.size() > kRememberedVoices)
        finished_.erase(finished_.begin());
}

void Mixer::stopEvent(SoundKey key)
{
    std::erase_if(events_, [&](const EventVoice& v) {
        if (v.key != key)
            return false;
        remember(v, false);
        return true;
    });
}

bool Mixer::owns(const OwnerPath& owners, OwnerKey owner)
{
    return owner != 0 && std::find(owners.begin(), owners.end(), owner) != owners.end();
}

void Mixer::stopOwned(OwnerKey owner, std::optional<SoundKey> key)
{
    std::erase_if(events_, [&](const EventVoice& v) {
        if (!owns(v.owners, owner) || (key && v.key != *key))
            return false;
        remember(v, false);
        return true;
    });
    if (!key)
        std::erase_if(streams_, [&](const auto& s) { return owns(s.second.owners, owner); });
}

void Mixer::stopVoice(VoiceId voice)
{
    std::erase_if(events_, [&](const EventVoice& v) {
        if (voice == 0 || v.voice != voice)
            return false;
        remember(v, false);
        return true;
    });
}

bool Mixer::isVoicePlaying(VoiceId voice) const
{
    return voice != 0 && std::any_of(events_.begin(), events_.end(), [voice](const EventVoice& v) { return v.voice == voice; });
}

bool Mixer::isVoiceUntold(VoiceId voice) const
{
    return isVoicePlaying(voice) || std::find(finished_.begin(), finished_.end(), voice) != finished_.end();
}

std::optional<std::size_t> Mixer::voicePosition(VoiceId voice, std::size_t behind) const
{
    if (voice == 0)
        return std::nullopt;
    for (const EventVoice& v : events_) {
        if (v.voice != voice)
            continue;
        if (behind == 0)
            return v.cursor;
        if (behind >= v.elapsed)
            return v.begin;
        // Every pass runs from the in-point, so the frames heard so far fold
        // into the current pass.
        return v.begin + static_cast<std::size_t>((v.elapsed - behind) % (v.end - v.begin));
    }
    for (auto it = ended_.rbegin(); it != ended_.rend(); ++it)
        if (it->first == voice)
            return it->second;
    return std::nullopt;
}

std::vector<VoiceId> Mixer::takeFinishedVoices()
{
    std::vector<VoiceId> out;
    out.swap(finished_);
    return out;
}

void Mixer::setOwnerGain(OwnerKey owner, float left, float right)
{
    setOwnerMix(owner, ChannelMix{left, 0.0f, right, 0.0f});
}

void Mixer::setOwnerMix(OwnerKey owner, const ChannelMix& mix)
{
    if (mix.isIdentity())
        gains_.erase(owner);
    else
        gains_[owner] = mix;
}

void Mixer::forgetOwner(OwnerKey owner)
{
    const bool heard = std::any_of(events_.begin(), events_.end(), [&](const EventVoice& v) { return owns(v.owners, owner); }) ||
                       std::any_of(streams_.begin(), streams_.end(), [&](const auto& s) { return owns(s.second.owners, owner); });
    if (!heard)
        gains_.erase(owner);
}

Mixer::Gain Mixer::gainOf(const OwnerPath& owners) const
{
    Gain g;
    if (gains_.empty())
        return g;
    // Innermost first: each clip further up hears what the one below gives it.
    for (OwnerKey owner : owners) {
        if (owner == 0 || owner == kEveryone)
            continue;
        if (auto it = gains_.find(owner); it != gains_.end())
            g = g.through(it->second);
    }
    if (auto it = gains_.find(kEveryone); it != gains_.end())
        g = g.through(it->second);
    return g;
}

bool Mixer::isEventPlaying(SoundKey key) const
{
    return std::any_of(events_.begin(), events_.end(), [key](const EventVoice& v) { return v.key == key; });
}

void Mixer::startStream(StreamKey key, OwnerPath owners)
{
    StreamVoice v;
    v.owners = owners.empty() ? OwnerPath{key} : std::move(owners);
    streams_[key] = std::move(v);
}

void Mixer::feedStream(StreamKey key, std::span<const float> samples)
{
    auto it = streams_.find(key);
    if (it == streams_.end() || it->second.ended)
        return;
    // Only whole stereo frames; a stray odd float would swap the channels.
    const std::size_t n = samples.size() & ~std::size_t{1};
    it->second.queue.insert(it->second.queue.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(n));
}

void Mixer::feedSilence(StreamKey key, std::size_t frames)
{
    auto it = streams_.find(key);
    if (it == streams_.end() || it->second.ended)
        return;
    it->second.queue.insert(it->second.queue.end(), frames * 2, 0.0f);
}

void Mixer::endStream(StreamKey key)
{
    auto it = streams_.find(key);
    if (it != streams_.end())
        it->second.ended = true;
}

void Mixer::stopStream(StreamKey key)
{
    streams_.erase(key);
}

bool Mixer::isStreamActive(StreamKey key) const
{
    return streams_.count(key) != 0;
}

std::optional<std::int64_t> Mixer::streamPosition(StreamKey key) const
{
    auto it = streams_.find(key);
    if (it == streams_.end())
        return std::nullopt;
    return it->second.position;
}

std::size_t Mixer::streamQueued(StreamKey key) const
{
    auto it = streams_.find(key);
    return it == streams_.end() ? 0 : it->second.queue.size() / 2;
}

std::int64_t Mixer::streamStarvedFrames(StreamKey key) const
{
    auto it = streams_.find(key);
    return it == streams_.end() ? 0 : it->second.starved;
}

std::vector<StreamKey> Mixer::streamKeys() const
{
    std::vector<StreamKey> keys;
    keys.reserve(streams_.size());
    for (const auto& [key, voice] : streams_)
        keys.push_back(key);
    return keys;
}

void Mixer::stopAllSounds()
{
    for (const EventVoice& v : events_)
        remember(v, false);
    events_.clear();
    streams_.clear();
}

void Mixer::setVolume(int volume)
{
    volume_ = std::clamp(volume, 0, 100);
}

bool Mixer::mixEvent(EventVoice& v, float* out, std::size_t frames, Gain gain)
{
    const float* src = v.sound->samples.data();
    const bool enveloped = !v.info.envelope.empty();
    std::size_t done = 0;
    while (done < frames) {
        if (v.cursor >= v.end) {
            if (--v.passesLeft == 0)
                return false;
            v.cursor = v.begin;
        }
        const std::size_t n = std::min(frames - done, v.end - v.cursor);
        const float* s = src + v.cursor * 2;
        float* o = out + done * 2;
        if (!enveloped && gain.isIdentity()) {
            for (std::size_t i = 0; i < n * 2; ++i)
                o[i] += s[i];
        } else if (!enveloped) {
            for (std::size_t i = 0; i < n; ++i)
                addMixed(o + 2 * i, s[2 * i], s[2 * i + 1], gain);
        } else {
            // Envelope positions count from the sound's first sample and run
            // on across loops, as the authoring tool draws them over the
            // repeated waveform.
            for (std::size_t i = 0; i < n; ++i) {
                const StereoGain g = envelopeGain(v.info.envelope, v.begin + v.elapsed + i);
                addMixed(o + 2 * i, s[2 * i] * g.left, s[2 * i + 1] * g.right, gain);
            }
        }
        v.cursor += n;
        v.elapsed += n;
        done += n;
    }
    if (v.cursor >= v.end && v.passesLeft == 1)
        return false;
    return true;
}

void Mixer::mixStream(StreamVoice& v, float* out, std::size_t frames, Gain gain)
{
    const std::size_t have = std::min(frames, v.queue.size() / 2);
    auto it = v.queue.begin();
    for (std::size_t i = 0; i < have; ++i) {
        const float left = *it++;
        const float right = *it++;
        addMixed(out + 2 * i, left, right, gain);
    }
    v.queue.erase(v.queue.begin(), it);
    v.position += static_cast<std::int64_t>(have);
    if (have < frames && !v.ended)
        v.starved += static_cast<std::int64_t>(frames - have);
}

void Mixer::mix(float* out, std::size_t frames)
{
    std::fill(out, out + frames * 2, 0.0f);
    std::erase_if(events_, [&](EventVoice& v) {
        if (mixEvent(v, out, frames, gainOf(v.owners)))
            return false;
        remember(v, true);
        return true;
    });
    for (auto it = streams_.begin(); it != streams_.end();) {
        mixStream(it->second, out, frames, gainOf(it->second.owners));
        if (it->second.ended && it->second.queue.empty())
            it = streams_.erase(it);
        else
            ++it;
    }
    const float gain = static_cast<float>(volume_) / 100.0f;
    for (std::size_t i = 0; i < frames * 2; ++i)
        out[i] = std::clamp(out[i] * gain, -1.0f, 1.0f);
    framesMixed_ += static_cast<std::int64_t>(frames);
}

}  // namespace swf::audio
