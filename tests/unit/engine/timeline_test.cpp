// Timelines: frame advance, looping, stop actions and gotos that rebuild the
// display list the way the reference player does.

#include <gtest/gtest.h>

#include "fixtures.h"

namespace swf {
namespace {

using swfw::Place;
using swfw::Rgba;

swfw::Tag stopTag() {
    swfw::Actions a;
    a.stop();
    return swfw::doAction(a);
}

// Frame 1: shape A at depth 1. Frame 2: B at depth 2. Frame 3: A moves, B removed.
// Frame 4: C at depth 2.
swfw::TagList fourFrames() {
    return {test::squareShape(1, Rgba::rgb(0xff0000)),
            test::squareShape(2, Rgba::rgb(0x00ff00)),
            test::squareShape(3, Rgba::rgb(0x0000ff)),
            swfw::placeObject2(Place::add(1, 1)),
            swfw::showFrame(),
            swfw::placeObject2(Place::add(2, 2)),
            swfw::showFrame(),
            swfw::placeObject2(Place::moveTo(1, swfw::Matrix::translate(200, 0))),
            swfw::removeObject2(2),
            swfw::showFrame(),
            swfw::placeObject2(Place::add(2, 3)),
            swfw::showFrame()};
}

std::vector<uint16_t> idsOnStage(Stage& s) {
    std::vector<uint16_t> ids;
    for (const auto& [d, o] : s.root().children().items()) ids.push_back(o->characterId());
    return ids;
}

TEST(Timeline, AdvancesAndLoops) {
    auto l = test::load(fourFrames());
    ASSERT_TRUE(l.stage);
    std::vector<int> frames;
    for (int i = 0; i < 6; ++i) {
        l.stage->runFrame(83);
        frames.push_back(l.stage->root().currentFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 1, 2}));
    EXPECT_TRUE(l.stage->root().playing());
}

TEST(Timeline, StopActionHoldsTheFrame) {
    auto tags = fourFrames();
    tags.insert(tags.begin() + 6, stopTag());  // in frame 2, after the PlaceObject
    auto l = test::load(tags);
    for (int i = 0; i < 5; ++i) l.stage->runFrame(83);
    EXPECT_EQ(l.stage->root().currentFrame(), 2);
    EXPECT_FALSE(l.stage->root().playing());
}

TEST(Timeline, GotoForwardsSkipsObjectsThatCameAndWent) {
    auto l = test::load(fourFrames());
    l.stage->runFrame(83);  // frame 1
    DisplayObject* a = l.stage->root().children().at(1);
    l.stage->root().gotoFrame(4, false);
    EXPECT_EQ(l.stage->root().currentFrame(), 4);
    EXPECT_EQ(idsOnStage(*l.stage), (std::vector<uint16_t>{1, 3}));
    // A was never removed: the same instance, moved by frame 3.
    EXPECT_EQ(l.stage->root().children().at(1), a);
    EXPECT_EQ(a->matrix().tx, 200);
}

TEST(Timeline, GotoBackwardsRebuildsAndKeepsSharedInstances) {
    auto l = test::load(fourFrames());
    for (int i = 0; i < 4; ++i) l.stage->runFrame(83);  // frame 4
    DisplayObject* a = l.stage->root().children().at(1);
    DisplayObjectPtr c = l.stage->root().children().shared(2);
    ASSERT_NE(c, nullptr);
    l.stage->root().gotoFrame(2, false);
    EXPECT_EQ(idsOnStage(*l.stage), (std::vector<uint16_t>{1, 2}));
    // A comes from frame 1's PlaceObject in both frames: kept, and put back
    // where frame 2 has it.
    EXPECT_EQ(l.stage->root().children().at(1), a);
    EXPECT_EQ(a->matrix().tx, 0);
    EXPECT_TRUE(c->removed());
}

TEST(Timeline, GotoLabelAndClamping) {
    auto tags = fourFrames();
    tags.insert(tags.begin() + 8, swfw::frameLabel("Third"));  // frame 3
    auto l = test::load(tags);
    l.stage->runFrame(83);
    EXPECT_TRUE(l.stage->root().gotoLabel("third", false));  // labels ignore case
    EXPECT_EQ(l.stage->root().currentFrame(), 3);
    EXPECT_FALSE(l.stage->root().gotoLabel("missing", false));
    // Past the end is the last frame; frame 0 and below are ignored. The play
    // state changes either way.
    l.stage->root().gotoFrame(99, true);
    EXPECT_EQ(l.stage->root().currentFrame(), 4);
    EXPECT_TRUE(l.stage->root().playing());
    l.stage->root().gotoFrame(0, false);
    EXPECT_EQ(l.stage->root().currentFrame(), 4);
    EXPECT_FALSE(l.stage->root().playing());
}

TEST(Timeline, ScriptsOfSkippedFramesDoNotRun) {
    // Frame 2 stops; a goto from 1 to 3 must not run it.
    swfw::TagList tags = {swfw::showFrame(), stopTag(), swfw::showFrame(), swfw::showFrame()};
    auto l = test::load(tags);
    l.stage->runFrame(83);
    l.stage->root().gotoFrame(3, true);
    l.stage->drainActions();
    EXPECT_TRUE(l.stage->root().playing());
    l.stage->root().gotoFrame(2, true);
    l.stage->drainActions();
    EXPECT_FALSE(l.stage->root().playing());
}

TEST(Timeline, SpriteRunsItsOwnTimeline) {
    swfw::TagList tags = {
        test::squareShape(1, Rgba::rgb(0)),
        swfw::defineSprite(2, {swfw::placeObject2(Place::add(1, 1)), swfw::showFrame(),
                               swfw::removeObject2(1), swfw::showFrame(), swfw::showFrame()}),
        swfw::placeObject2(Place::add(1, 2)),
        swfw::showFrame(),
        stopTag(),
        swfw::showFrame()};
    auto l = test::load(tags);
    l.stage->runFrame(83);
    auto* clip = static_cast<MovieClip*>(l.stage->root().children().at(1));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_NE(clip->children().at(1), nullptr);
    l.stage->runFrame(83);
    l.stage->runFrame(83);
    // The root stopped on frame 2; the sprite keeps going and loops.
    EXPECT_EQ(l.stage->root().currentFrame(), 2);
    EXPECT_EQ(clip->currentFrame(), 3);
    l.stage->runFrame(83);
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_NE(clip->children().at(1), nullptr);
}

TEST(Buttons, FollowTheMouseAndRunTheirActions) {
    // Up shows shape 1, over shape 2, down shape 3; the hit area is shape 1's
    // square (0..20 px). Releasing over the button stops the root.
    auto record = [](uint16_t ch, bool up, bool over, bool down, bool hit) {
        swfw::ButtonRecord r;
        r.character = ch;
        r.up = up;
        r.over = over;
        r.down = down;
        r.hitTest = hit;
        return r;
    };
    swfw::ButtonCondAction release;
    release.conditions = swfw::ButtonCondition::OverDownToOverUp;
    swfw::Actions stop;
    stop.stop();
    release.actions = stop.withEnd();
    swfw::TagList tags = {test::squareShape(1, Rgba::rgb(0xff0000)),
                          test::squareShape(2, Rgba::rgb(0x00ff00)),
                          test::squareShape(3, Rgba::rgb(0x0000ff)),
                          swfw::defineButton2(4, false,
                                              {record(1, true, false, false, true),
                                               record(2, false, true, false, false),
                                               record(3, false, false, true, false)},
                                              {release}),
                          swfw::placeObject2(Place::add(1, 4, swfw::Matrix::translate(2000, 2000))),
                          swfw::showFrame(),
                          swfw::showFrame()};
    auto l = test::load(tags);
    Stage& s = *l.stage;
    s.runFrame(83);
    auto* button = static_cast<ButtonObject*>(s.root().children().at(1));
    ASSERT_NE(button, nullptr);
    auto shown = [&] { return button->children().items().begin()->second->characterId(); };
    EXPECT_EQ(shown(), 1);
    s.mouseMove(2200, 2200);  // over (stage twips)
    EXPECT_EQ(button->state(), ButtonObject::State::Over);
    EXPECT_EQ(shown(), 2);
    EXPECT_TRUE(s.overButton());
    s.mouseDown(2200, 2200);
    EXPECT_EQ(shown(), 3);
    EXPECT_TRUE(s.root().playing());
    s.mouseUp(2200, 2200);
    EXPECT_EQ(shown(), 2);
    EXPECT_FALSE(s.root().playing());  // the release action ran
    s.mouseMove(100, 100);             // away
    EXPECT_EQ(shown(), 1);
    EXPECT_FALSE(s.overButton());
    // Pressing outside and releasing over it is not a click.
    s.root().play();
    s.mouseDown(100, 100);
    s.mouseMove(2200, 2200);
    s.mouseUp(2200, 2200);
    EXPECT_TRUE(s.root().playing());
}

TEST(Timeline, IncompleteTimelinesDoNotLoop) {
    // A sprite with tags after its last ShowFrame plays them as a last frame
    // and stays there; a complete one loops.
    swfw::TagList tags = {
        swfw::defineSprite(1, {swfw::showFrame(), swfw::doAction(swfw::Actions())}),
        swfw::defineSprite(2, {swfw::showFrame(), swfw::showFrame()}),
        swfw::placeObject2(Place::add(1, 1)), swfw::placeObject2(Place::add(2, 2)),
        swfw::showFrame()};
    auto l = test::load(tags);
    auto clipAt = [&](int depth) {
        return static_cast<MovieClip*>(l.stage->root().children().at(depth));
    };
    std::vector<int> partial, complete;
    for (int i = 0; i < 4; ++i) {
        l.stage->runFrame(83);
        partial.push_back(clipAt(1)->currentFrame());
        complete.push_back(clipAt(2)->currentFrame());
    }
    EXPECT_EQ(partial, (std::vector<int>{1, 2, 2, 2}));
    EXPECT_EQ(complete, (std::vector<int>{1, 2, 1, 2}));
}

// A clip with an unload handler leaves in two steps: the frame that removes
// it moves it to depth -depth-1 (still there, by name too), the next frame
// takes it away. A clip without one goes at once; so does anything a parked
// clip's own removal takes with it.
TEST(Timeline, ClipsWithUnloadHandlersLeaveOneFrameLater) {
    swfw::Actions none;
    swfw::Place withUnload = Place::add(1, 2);
    withUnload.name = "u";
    withUnload.clipActions.push_back({swfw::ClipEvent::Unload, 0, none.withEnd()});
    swfw::Place plain = Place::add(3, 2);
    plain.name = "p";
    const swfw::TagList tags = {test::squareShape(1, Rgba::rgb(0xff0000)),
                                swfw::defineSprite(2, {swfw::placeObject2(Place::add(1, 1)),
                                                       swfw::showFrame()}),
                                swfw::placeObject2(withUnload),
                                swfw::placeObject2(plain),
                                swfw::showFrame(),
                                swfw::removeObject2(1),
                                swfw::removeObject2(3),
                                swfw::showFrame(),
                                stopTag(),
                                swfw::showFrame()};
    auto l = test::load(tags);
    ASSERT_TRUE(l.stage);
    l.stage->runFrame(83);
    auto& kids = l.stage->root().children();
    ASSERT_NE(kids.at(1), nullptr);
    l.stage->runFrame(83);
    EXPECT_EQ(kids.at(1), nullptr);
    EXPECT_EQ(kids.at(3), nullptr);
    DisplayObject* parked = kids.at(-2);
    ASSERT_NE(parked, nullptr);
    EXPECT_TRUE(parked->pendingRemoval());
    EXPECT_FALSE(parked->removed());
    EXPECT_EQ(kids.byName("u", true), parked);
    std::shared_ptr<DisplayObject> keep = kids.shared(-2);
    l.stage->runFrame(83);
    EXPECT_EQ(kids.at(-2), nullptr);
    EXPECT_TRUE(keep->removed());
    EXPECT_EQ(l.stage->root().currentFrame(), 3);
}

}  // namespace
}  // namespace swf

namespace swf {
namespace {

TEST(Timeline, FramesThatJumpToEachOtherStopAtTheFramesGotoBudget) {
    // Frame 1: gotoAndPlay(2); frame 2: gotoAndPlay(1). Without a script
    // engine the timeline runs these itself; each jump queues the other's.
    swfw::Actions toTwo, toOne;
    toTwo.gotoFrame(1).play();
    toOne.gotoFrame(0).play();
    swfw::TagList tags = {test::squareShape(1, Rgba::rgb(0xff0000)), swfw::placeObject2(Place::add(1, 1)),
                          swfw::doAction(toTwo), swfw::showFrame(), swfw::doAction(toOne),
                          swfw::showFrame()};
    Limits limits;
    limits.maxGotosPerFrame = 100;
    auto l = test::load(tags, 10, limits);
    std::vector<std::string> log;
    l.stage->setTraceHandler([&](const std::string& line) { log.push_back(line); });
    for (int frame = 0; frame < 3; ++frame) l.stage->runFrame(83);
    // One warning a frame, and the shape is still on the stage.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].rfind("Warning: this movie jumps between frames without end", 0), 0u) << log[0];
    EXPECT_EQ(idsOnStage(*l.stage), std::vector<uint16_t>{1});
}

}  // namespace
}  // namespace swf
