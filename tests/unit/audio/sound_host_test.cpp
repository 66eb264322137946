// The sound host under the real timeline: movies written with our SWF
// writer, played by the Player on a manual clock. Each frame of the stream
// carries its own note, so the note mixed during a frame names the frame the
// sound is at.

#include "swf/audio/timeline_sound_host.h"
#include "audio_fixtures.h"
#include "swf/player/clock.h"
#include "swf/player/player.h"
#include "swf/timeline/stage.h"

#include "swfw/actions.h"
#include "swfw/button.h"
#include "swfw/display.h"
#include "swfw/movie.h"
#include "swfw/shape.h"
#include "swfw/sound.h"

#include <gtest/gtest.h>

#include <cmath>

namespace swf::audio {
namespace {

using namespace testing;

constexpr double kFps = 12;
constexpr int kRate = 22050;
constexpr std::size_t kFrameSamples = 3675;  // 44.1 kHz frames per timeline frame

double noteOf(int frame0) { return 330.0 * std::pow(2.0, (frame0 % 8) / 12.0); }

std::vector<float> frameMelody(int frames)
{
    std::vector<double> notes;
    for (int k = 0; k < frames; ++k)
        notes.push_back(noteOf(k));
    return melody(notes, kRate, static_cast<std::size_t>(kRate / kFps));
}

swfw::StreamHead pcmHead()
{
    swfw::StreamHead h;
    h.playback = {swfw::SoundCoding::PcmLittleEndian, swfw::SoundRate::Hz22050, true, false};
    h.stream = h.playback;
    h.samplesPerFrame = static_cast<std::uint16_t>(kRate / kFps);
    return h;
}

// The stream's blocks, one per frame, with `extra(k)` tags added to frame k.
swfw::TagList streamFrames(int frames, const std::function<swfw::TagList(int)>& extra = {})
{
    auto track = pcmStream(frameMelody(frames), kRate, kFps);
    swfw::TagList tags{swfw::soundStreamHead(pcmHead())};
    for (int k = 0; k < frames; ++k) {
        tags.push_back(swfw::soundStreamBlock(track->blocks[static_cast<std::size_t>(k)].data));
        if (extra)
            for (auto& t : extra(k))
                tags.push_back(t);
        tags.push_back(swfw::showFrame());
    }
    return tags;
}

std::vector<std::uint8_t> movieOf(const swfw::TagList& tags)
{
    swfw::MovieHeader h;
    h.frameRate = kFps;
    swfw::Movie m(h);
    m.add(tags);
    return m.serialize();
}

// Pitch in the middle of the last mixed frame.
double heardPitch(const TimelineSoundHost& host)
{
    const auto& mix = host.lastMix();
    return pitch(mix, mix.size() / 8, mix.size() / 4);
}

struct Fixture {
    TimelineSoundHost host{TimelineSoundHost::Output::Manual};
    Player player;
    explicit Fixture(const swfw::TagList& tags)
    {
        player.setSoundHost(&host);
        EXPECT_TRUE(player.loadBytes(movieOf(tags))) << player.loadErrorDetail();
    }
    MovieClip& root() { return player.stage()->root(); }
};

TEST(SoundHost, MainStreamPlaysItsFrameNoteEveryFrame)
{
    Fixture f(streamFrames(16));
    for (int k = 0; k < 15; ++k) {
        f.player.runFrame();
        ASSERT_EQ(f.host.lastMix().size(), 2 * kFrameSamples);
        EXPECT_NEAR(heardPitch(f.host), noteOf(k), noteOf(k) * 0.01) << "frame " << k + 1;
    }
}

TEST(SoundHost, GotoRestartsTheStreamAtTheTargetFramesBlock)
{
    Fixture f(streamFrames(30));
    f.player.runFrame();
    f.player.runFrame();
    f.root().gotoFrame(20, true);  // 1-based: the block of frame 20 (note 19)
    f.player.runFrame();
    EXPECT_NEAR(heardPitch(f.host), noteOf(19), noteOf(19) * 0.01);
    f.player.runFrame();
    EXPECT_NEAR(heardPitch(f.host), noteOf(20), noteOf(20) * 0.01);
    // Going back to frame 1 (a loop) restarts from the first block.
    f.root().gotoFrame(1, true);
    f.player.runFrame();
    EXPECT_NEAR(heardPitch(f.host), noteOf(0), noteOf(0) * 0.01);
}

TEST(SoundHost, StopActionStopsTheStreamButNotEventSounds)
{
    const auto tone = encodePcm(sine(880, kRate, kRate * 2), kRate, true, false, Codec::PcmLittle);
    swfw::TagList tags{swfw::defineSound(5, {swfw::SoundCoding::PcmLittleEndian, swfw::SoundRate::Hz22050, true, false},
                                         static_cast<std::uint32_t>(kRate * 2), tone.data)};
    auto frames = streamFrames(10, [](int k) {
        swfw::TagList t;
        if (k == 1)
            t.push_back(swfw::startSound(5));
        if (k == 3)
            t.push_back(swfw::doAction(swfw::Actions().stop()));
        return t;
    });
    tags.insert(tags.end(), frames.begin(), frames.end());
    Fixture f(tags);
    for (int k = 0; k < 4; ++k)
        f.player.runFrame();
    ASSERT_FALSE(f.root().playing());
    // The stream is gone; the two-second event sound plays on alone.
    for (int k = 0; k < 6; ++k) {
        f.player.runFrame();
        EXPECT_NEAR(heardPitch(f.host), 880, 9) << "stopped frame " << k;
    }
    EXPECT_EQ(f.host.engine().voiceCount(), 1u);
}

TEST(SoundHost, StopSoundsSilencesAndTheStreamResumesAtItsNextBlock)
{
    Fixture f(streamFrames(12));
    f.player.runFrame();
    f.player.runFrame();
    f.player.stage()->stopAllSounds();
    EXPECT_EQ(f.host.engine().voiceCount(), 0u);
    EXPECT_EQ(f.host.mixFor(50), 0.0f);
    f.player.runFrame();  // frame 3: its block restarts the stream
    EXPECT_NEAR(heardPitch(f.host), noteOf(2), noteOf(2) * 0.01);
}

TEST(SoundHost, UnloadingTheMovieSilencesEverythingAtOnce)
{
    Fixture f(streamFrames(12));
    f.player.runFrame();
    f.player.unload();  // what Movie = "NULL" does
    EXPECT_EQ(f.host.engine().voiceCount(), 0u);
    EXPECT_EQ(f.host.mixFor(100), 0.0f);
}

TEST(SoundHost, SpriteStreamPlaysInsideItsClip)
{
    swfw::TagList tags{swfw::defineSprite(10, streamFrames(8)), swfw::placeObject2(swfw::Place::add(1, 10)),
                       swfw::showFrame(), swfw::showFrame(), swfw::showFrame(), swfw::showFrame()};
    Fixture f(tags);
    f.player.runFrame();
    f.player.runFrame();
    EXPECT_GT(f.host.lastFramePeak(), 0.4);
    EXPECT_NEAR(heardPitch(f.host), noteOf(1), noteOf(1) * 0.01);
}

TEST(SoundHost, StartSound2FindsTheSoundByItsExportedName)
{
    const auto tone = encodePcm(sine(660, kRate, kRate), kRate, true, false, Codec::PcmLittle);
    swfw::TagList tags{
        swfw::defineSound(7, {swfw::SoundCoding::PcmLittleEndian, swfw::SoundRate::Hz22050, true, false},
                          static_cast<std::uint32_t>(kRate), tone.data),
        // ExportAssets: count, then id and name.
        swfw::raw(56, {1, 0, 7, 0, 'd', 'i', 'n', 'g', 0}), swfw::startSound2("ding"), swfw::showFrame(),
        swfw::showFrame()};
    Fixture f(tags);
    f.player.runFrame();
    EXPECT_NEAR(heardPitch(f.host), 660, 7);
}

TEST(SoundHost, ButtonPlaysTheSoundOfEachTransition)
{
    const auto over = encodePcm(sine(550, kRate, kRate), kRate, true, false, Codec::PcmLittle);
    const auto press = encodePcm(sine(990, kRate, kRate), kRate, true, false, Codec::PcmLittle);
    const swfw::SoundFormat fmt{swfw::SoundCoding::PcmLittleEndian, swfw::SoundRate::Hz22050, true, false};
    swfw::Shape box;
    box.rect(0, 0, 2000, 2000, box.addFill(swfw::FillStyle::solid({200, 0, 0, 255})));
    swfw::ButtonRecord rec;
    rec.character = 1;
    swfw::ButtonSound onOver{3, {}}, onPress{4, {}};
    swfw::TagList tags{swfw::defineShape(1, 1, box),
                       swfw::defineSound(3, fmt, static_cast<std::uint32_t>(kRate), over.data),
                       swfw::defineSound(4, fmt, static_cast<std::uint32_t>(kRate), press.data),
                       swfw::defineButton2(2, false, {rec}, {}),
                       swfw::defineButtonSound(2, {std::nullopt, onOver, onPress, std::nullopt}),
                       swfw::placeObject2(swfw::Place::add(1, 2)),
                       swfw::showFrame(),
                       swfw::showFrame()};
    Fixture f(tags);
    const QRectF area(0, 0, 550, 400);  // stage pixels: the button is 100 x 100
    f.player.runFrame();
    f.player.mouseMove({50, 50}, area);  // idle -> over
    f.player.runFrame();
    EXPECT_NEAR(heardPitch(f.host), 550, 6);
    f.host.engine().stopAllSounds();
    f.player.mouseDown({50, 50}, area);  // over -> down
    f.player.runFrame();
    EXPECT_NEAR(heardPitch(f.host), 990, 10);
}

// What the script Sound object asks of the host.
TEST(SoundHost, ScriptSoundStartsStopsAndPansByExportedName)
{
    const auto tone = encodePcm(sine(660, kRate, kRate), kRate, true, false, Codec::PcmLittle);
    swfw::TagList tags{
        swfw::defineSound(7, {swfw::SoundCoding::PcmLittleEndian, swfw::SoundRate::Hz22050, true, false},
                          static_cast<std::uint32_t>(kRate), tone.data),
        swfw::raw(56, {1, 0, 7, 0, 'd', 'i', 'n', 'g', 0}), swfw::showFrame(), swfw::showFrame()};
    Fixture f(tags);
    f.player.runFrame();
    const DisplayObject* root = &f.root();
    EXPECT_FALSE(f.host.exportedSound("nothing"));
    const auto ding = f.host.exportedSound("ding");
    ASSERT_TRUE(ding);
    EXPECT_NEAR(f.host.scriptSoundDuration(*ding), 1000.0, 0.1);
    EXPECT_EQ(f.host.scriptSoundDuration(999), -1);
    EXPECT_EQ(f.host.startScriptSound(root, 999, 0, 1), 0u);
    // Half a second in, twice: 1.5 s of sound.
    const VoiceId voice = f.host.startScriptSound(root, *ding, 0.5, 2);
    ASSERT_NE(voice, 0u);
    EXPECT_NEAR(f.host.scriptVoicePosition(voice), 500.0, 0.1);
    f.host.setScriptSoundTransform(root, 50, 100, 0, 0, 0);  // half volume, the right side off
    f.player.runFrame();
    const auto& mix = f.host.lastMix();
    EXPECT_NEAR(peak(mix, 0, mix.size() / 2), 0.25f, 0.01f);
    float right = 0;
    for (std::size_t i = 1; i < mix.size(); i += 2)
        right = std::max(right, std::fabs(mix[i]));
    EXPECT_EQ(right, 0.0f);
    const double heard = f.host.scriptVoicePosition(voice);
    EXPECT_GT(heard, 500.0);
    f.host.stopScriptSound(root, "ding");
    EXPECT_FALSE(f.host.isScriptVoicePlaying(voice));
    // A stopped voice keeps where it stopped, and never reports its end.
    EXPECT_EQ(f.host.scriptVoicePosition(voice), heard);
    EXPECT_TRUE(f.host.takeFinishedVoices().empty());
}

// A timeline's stream goes through the mixes of its clip and of the clips
// above it, the global one last; stopping the clip's sounds stops it until
// its next block.
TEST(SoundHost, StreamsFollowTheirClipsTransformsAndStops)
{
    const struct {
        const char* name;
        bool global;  // else the root's own transform
        double volume;
        bool silent;
    } cases[] = {
        {"root full", false, 100, false},
        {"root muted", false, 0, true},
        {"global muted", true, 0, true},
        {"global half", true, 50, false},
    };
    for (const auto& c : cases) {
        Fixture f(streamFrames(8));
        f.player.runFrame();
        const DisplayObject* owner = c.global ? nullptr : &f.root();
        f.host.setScriptSoundTransform(owner, c.volume, 100, 0, 100, 0);
        f.player.runFrame();
        const float heard = peak(f.host.lastMix(), 0, f.host.lastMix().size() / 2);
        if (c.silent)
            EXPECT_EQ(heard, 0.0f) << c.name;
        else
            EXPECT_GT(heard, 0.1f) << c.name;
    }
    Fixture f(streamFrames(8));
    f.player.runFrame();
    f.host.stopScriptSound(&f.root(), "");
    EXPECT_FALSE(f.host.engine().isStreamPlaying(reinterpret_cast<std::uintptr_t>(&f.root())));
    f.player.runFrame();
    EXPECT_GT(peak(f.host.lastMix(), 0, f.host.lastMix().size() / 2), 0.1f);
}

// The stream as the main timeline's clock, on a manual clock: the picture
// follows the sound the null sink has consumed.
TEST(SoundHost, TimelineFollowsTheStreamClockWaitingAndCatchingUp)
{
    std::int64_t audioUs = 0;
    TimelineSoundHost host(TimelineSoundHost::Output::Device, [&] { return audioUs; });
    ASSERT_FALSE(host.hasDevice());
    ManualClock clock;
    Player player;
    player.setClock(&clock);
    player.setSoundHost(&host);
    ASSERT_TRUE(player.loadBytes(movieOf(streamFrames(40))));
    player.play();  // frame 1 and the stream start
    ASSERT_EQ(player.frameNum(), 0);
    const std::int64_t frameUs = 1'000'000 / 12;
    // Sound and picture move together.
    for (int k = 1; k <= 5; ++k) {
        audioUs += frameUs;
        clock.advanceUs(frameUs);
        player.tick();
        EXPECT_EQ(player.frameNum(), k);
    }
    // The sound stalls (a busy device): the picture waits for it.
    for (int k = 0; k < 3; ++k) {
        clock.advanceUs(frameUs);
        player.tick();
        EXPECT_EQ(player.frameNum(), 5);
    }
    // The sound runs three frames ahead: the timeline catches up in one tick.
    audioUs += 3 * frameUs;
    clock.advanceUs(frameUs);
    player.tick();
    EXPECT_EQ(player.frameNum(), 8);
}

}  // namespace
}  // namespace swf::audio

namespace swf::audio {
namespace {

using namespace testing;

// The parent's ceiling bounds the master volume, whatever the control asks
// for: the mix's peak scales with the lower of the two.
TEST(SoundHost, VolumeCeilingLimitsThePeakOfTheMix)
{
    auto peakWith = [](int volume, int ceiling) {
        Fixture f(streamFrames(12));
        f.player.setVolume(volume);
        f.player.setVolumeCeiling(ceiling);
        double loudest = 0;
        for (int k = 0; k < 10; ++k) {
            f.player.runFrame();
            loudest = std::max(loudest, f.host.lastFramePeak());
        }
        return loudest;
    };
    const double full = peakWith(100, 100);
    ASSERT_GT(full, 0.3);
    const struct {
        int volume, ceiling, effective;
    } cases[] = {{100, 60, 60}, {100, 25, 25}, {100, 0, 0}, {30, 80, 30}, {100, 150, 100}, {100, -10, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(peakWith(c.volume, c.ceiling), full * c.effective / 100.0, full * 0.02)
            << c.volume << " under " << c.ceiling;
}

}  // namespace
}  // namespace swf::audio
