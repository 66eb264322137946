// The order of what runs in one frame of the player: clip events (load,
// enterFrame, unload) against frame scripts, clips by their creation, clips
// made or removed by scripts during the frame, and gotos from scripts. Each
// frame of the player is marked "--" in the traced log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "played_trace.h"

namespace swf {
namespace {

std::string playedFrames(const swfw::TagList& tags, int frames, int version) {
    std::string log;
    auto player = testing::startPlayer(tags, std::uint8_t(version), &log);
    if (!player) return "not loaded";
    for (int i = 0; i < frames; ++i) {
        log += "--\n";
        player->runFrame();
    }
    return log;
}

swfw::Place namedPlace(std::uint16_t character, std::uint16_t depth, const std::string& name) {
    swfw::Place p = swfw::Place::add(depth, character);
    p.name = name;
    return p;
}

swfw::ClipAction tracing(std::uint32_t events, const std::string& text) {
    swfw::ClipAction ca;
    ca.events = events;
    swfw::Actions a;
    a.pushString(text).trace();
    ca.actions = a.withEnd();
    return ca;
}

// onClipEvent(load) comes before the clip's first frame script, a parent's
// before its child's, and all of a clip's before the script of the frame that
// placed it. A clip the timeline removes hears unload, innermost first, before
// the actions of the frame that removed it; it hears no enterFrame then.
// Clip events are the same from SWF 5, where they came in.
TEST(Avm1FrameOrder, TimelineClipEventsComeBeforeTheFrameScripts) {
    namespace E = swfw::ClipEvent;
    for (int version : {5, 6, 7, 8}) {
        swfw::Place c = namedPlace(2, 1, "c");
        c.clipActions = {tracing(E::Unload, "c unload"), tracing(E::EnterFrame, "c ef"),
                         tracing(E::Load, "c load")};
        swfw::Place k = namedPlace(1, 1, "k");
        k.clipActions = {tracing(E::Unload, "k unload"), tracing(E::EnterFrame, "k ef"),
                         tracing(E::Load, "k load")};
        swfw::Place d = namedPlace(3, 2, "d");
        d.clipActions = {tracing(E::Load, "d load"), tracing(E::EnterFrame, "d ef")};
        const swfw::TagList tags = {
            swfw::defineSprite(1, {swfw::doScript("trace('k f1');"), swfw::showFrame()}),
            swfw::defineSprite(
                2, {swfw::placeObject2(k, version), swfw::doScript("trace('c f1');"),
                    swfw::showFrame(), swfw::doScript("trace('c f2');"), swfw::showFrame()}),
            swfw::defineSprite(3, {swfw::doScript("trace('d f1');"), swfw::showFrame()}),
            swfw::placeObject2(c, version),
            swfw::doScript("trace('root f1');"),
            swfw::showFrame(),
            swfw::removeObject2(1),
            swfw::placeObject2(d, version),
            swfw::doScript("trace('root f2'); stop();"),
            swfw::showFrame()};
        EXPECT_EQ(playedFrames(tags, 3, version),
                  "--\nc load\nk load\nk f1\nc f1\nroot f1\n"
                  "--\nk unload\nc unload\nd load\nd f1\nroot f2\n"
                  "--\nd ef\n")
            << "SWF " << version;
    }
}

// Every clip hears enterFrame newest first, the root last, each clip's handler
// before the script of the frame it then enters. A clip made during the frame
// waits for the next one; its onLoad runs once the script that made it ends.
// A clip removed in its own handler finishes the handler, then its children
// and it hear onUnload, innermost first.
TEST(Avm1FrameOrder, ClipsHearEnterFrameNewestFirstAndScriptClipsWaitAFrame) {
    struct Case {
        const char* script;
        const char* expected;
    };
    const Case cases[] = {
        {"stop(); this.createEmptyMovieClip('a', 10); this.createEmptyMovieClip('b', 5);"
         "a.onEnterFrame = function() { trace('ef a'); };"
         "b.onEnterFrame = function() { trace('ef b'); };"
         "c.onEnterFrame = function() { trace('ef c'); };"
         "this.onEnterFrame = function() { trace('ef root'); };",
         "--\nc f1\n--\nef b\nef a\nef c\nc f2\nef root\n--\nef b\nef a\nef c\nc f3\nef root\n"},
        {"stop(); c.stop(); var a = this.createEmptyMovieClip('a', 3); a.onEnterFrame = function() "
         "{"
         " trace('ef a'); _root.createEmptyMovieClip('n', 4).onEnterFrame = function() {"
         " trace('ef n'); }; }; trace('set');",
         "--\nc f1\nset\n--\nef a\n--\nef n\nef a\n"},
        {"stop(); c.stop(); var m = this.createEmptyMovieClip('m', 7);"
         "m.onLoad = function() { trace('m load'); }; trace('made');",
         "--\nc f1\nmade\nm load\n--\n--\n"},
        {"stop(); c.stop(); var a = this.createEmptyMovieClip('a', 3);"
         "a.onUnload = function() { trace('unload a'); };"
         "var b = a.createEmptyMovieClip('b', 1); b.onUnload = function() { trace('unload b'); };"
         "a.onEnterFrame = function() { trace('ef a'); this.removeMovieClip();"
         " trace('after remove ' + this._name); };",
         "--\nc f1\n--\nef a\nafter remove a\nunload b\nunload a\n--\n"},
    };
    for (int version : {6, 7, 8}) {
        for (const Case& c : cases) {
            const swfw::TagList tags = {
                swfw::defineSprite(1, {swfw::doScript("trace('c f1');"), swfw::showFrame(),
                                       swfw::doScript("trace('c f2');"), swfw::showFrame(),
                                       swfw::doScript("trace('c f3');"), swfw::showFrame(),
                                       swfw::doScript("stop();"), swfw::showFrame()}),
                swfw::placeObject2(namedPlace(1, 1, "c"), version), swfw::doScript(c.script),
                swfw::showFrame()};
            EXPECT_EQ(playedFrames(tags, 3, version), c.expected)
                << "SWF " << version << ": " << c.script;
        }
    }
}

// A goto changes the frame at once, and queues the target frame's scripts
// after the action list that asked for it; the frames jumped over run none. A
// goto to the frame a clip is on runs nothing again. Labels match in any
// letter case; _level0 is the root; gotoAndPlay plays on from the target.
TEST(Avm1FrameOrder, GotosFromScriptsQueueOnlyTheTargetFrame) {
    struct Case {
        const char* script;
        const char* expected;
    };
    const Case cases[] = {
        {"stop(); c.onEnterFrame = function() { trace('ef ' + this._currentframe);"
         " this.gotoAndStop(3); trace('after ' + this._currentframe); delete this.onEnterFrame; };",
         "--\nc f1\n--\nef 2\nafter 3\nc f2\nc f3\n--\n"},
        {"stop(); c.gotoAndStop('2'); trace(c._currentframe);", "--\nc f1\n2\nc f2\n--\n--\n"},
        {"stop(); c.gotoAndStop(2); trace('x'); c.gotoAndStop(2); trace(c._currentframe);",
         "--\nc f1\nx\n2\nc f2\n--\n--\n"},
        {"stop(); c.gotoAndPlay(3); trace(c._currentframe);", "--\nc f1\n3\nc f3\n--\nc f4\n--\n"},
        {"stop(); c.nextFrame(); trace(c._currentframe); c.nextFrame(); c.prevFrame();"
         " trace(c._currentframe);",
         "--\nc f1\n2\n2\nc f2\nc f3\nc f2\n--\n--\n"},
        {"stop(); trace('a'); c.gotoAndStop(4); trace('b');", "--\nc f1\na\nb\nc f4\n--\n--\n"},
        {"stop(); c.stop(); _level0.gotoAndStop(2); trace(_currentframe);",
         "--\nc f1\n2\nroot f2\n--\n--\n"},
        {"stop(); c.stop(); gotoAndStop('F2'); trace(_currentframe);",
         "--\nc f1\n2\nroot f2\n--\n--\n"},
        {"stop(); c.stop(); gotoAndPlay(2); trace('same list ' + _currentframe);",
         "--\nc f1\nsame list 2\nroot f2\n--\nroot f3\n--\n"},
    };
    for (int version : {5, 6, 7}) {
        for (const Case& c : cases) {
            if (version < 6 && std::string(c.script).find("onEnterFrame") != std::string::npos)
                continue;
            const swfw::TagList tags = {
                swfw::defineSprite(1,
                                   {swfw::doScript("trace('c f1');"), swfw::showFrame(),
                                    swfw::doScript("trace('c f2');"), swfw::showFrame(),
                                    swfw::doScript("trace('c f3');"), swfw::showFrame(),
                                    swfw::doScript("trace('c f4'); stop();"), swfw::showFrame()}),
                swfw::placeObject2(namedPlace(1, 1, "c"), version),
                swfw::doScript(c.script),
                swfw::showFrame(),
                swfw::frameLabel("f2"),
                swfw::doScript("trace('root f2');"),
                swfw::showFrame(),
                swfw::doScript("trace('root f3'); stop();"),
                swfw::showFrame()};
            EXPECT_EQ(playedFrames(tags, 3, version), c.expected)
                << "SWF " << version << ": " << c.script;
        }
    }
}

swfw::Bytes targetPath(const std::string& t) {
    swfw::Bytes b(t.begin(), t.end());
    b.push_back(0);
    return b;
}

// A clip's frame script that sends its parent to a frame without the clip:
// through a timeline action under tellTarget the rest of the list still runs,
// through a method call it stops there. Either way the parent's new frame
// script runs after the clip's list.
TEST(Avm1FrameOrder, AScriptWhoseGotoRemovesItsClipRunsOnOnlyAfterTimelineActions) {
    struct Case {
        swfw::Actions goTo;
        bool runsOn;
    };
    auto told = [](const std::string& path, const swfw::Actions& inner) {
        swfw::Actions a;
        a.op(0x8B, targetPath(path)).append(inner).op(0x8B, targetPath(""));
        return a;
    };
    swfw::Actions frame2;
    frame2.gotoFrame(1);
    swfw::Actions next;
    next.nextFrame();
    swfw::Actions label;
    label.gotoLabel("two");
    swfw::Actions method;
    method.pushNumber(2).pushNumber(1).pushString("_parent").getVariable().pushString(
        "gotoAndStop");
    method.op(0x52).pop();
    const std::vector<Case> cases = {
        {told("_parent", frame2), true}, {told("..", frame2), true},     {told("/", frame2), true},
        {told("_root", next), true},     {told("_level0", label), true}, {method, false},
    };
    for (int version : {5, 6, 7}) {
        for (size_t i = 0; i < cases.size(); ++i) {
            swfw::Actions a;
            a.pushString("start").trace().append(cases[i].goTo).pushString("after").trace();
            const swfw::TagList tags = {
                swfw::defineSprite(1, {swfw::doAction(a), swfw::showFrame()}),
                swfw::placeObject2(namedPlace(1, 1, "c"), version),
                swfw::doScript("stop(); trace('root f1');"),
                swfw::showFrame(),
                swfw::frameLabel("two"),
                swfw::removeObject2(1),
                swfw::doScript("trace('root f2');"),
                swfw::showFrame()};
            EXPECT_EQ(playedFrames(tags, 2, version),
                      cases[i].runsOn ? "--\nstart\nafter\nroot f1\nroot f2\n--\n"
                                      : "--\nstart\nroot f1\nroot f2\n--\n")
                << "SWF " << version << " case " << i;
        }
    }
}

// Event methods came with SWF 6: a SWF 5 clip hears its onClipEvent blocks
// and none of the functions scripts store under the event names; from SWF 6
// it hears both, the block first. The root hears its enterFrame before its
// frame removes the clip, which then hears onUnload.
TEST(Avm1FrameOrder, EventMethodsAreHeardFromSwf6OnAfterTheClipEvents) {
    namespace E = swfw::ClipEvent;
    for (int version : {5, 6, 7}) {
        swfw::Place c = namedPlace(1, 1, "c");
        c.clipActions = {tracing(E::EnterFrame, "block ef")};
        const swfw::TagList tags = {
            swfw::defineSprite(1, {swfw::doScript("trace('c f1');"), swfw::showFrame()}),
            swfw::placeObject2(c, version),
            swfw::doScript("c.onEnterFrame = function() { trace('method ef'); };"
                           "this.onEnterFrame = function() { trace('root ef'); };"
                           "c.onUnload = function() { trace('method unload'); };"),
            swfw::showFrame(),
            swfw::showFrame(),
            swfw::removeObject2(1),
            swfw::doScript("trace(typeof c); stop();"),
            swfw::showFrame()};
        const std::string expected = version < 6 ? "--\nc f1\n--\nblock ef\n--\nundefined\n"
                                                 : "--\nc f1\n--\nblock ef\nmethod ef\nroot ef\n"
                                                   "--\nroot ef\nmethod unload\nmovieclip\n";
        EXPECT_EQ(playedFrames(tags, 3, version), expected) << "SWF " << version;
    }
}

// A clip the timeline removes while it has an unload handler stays under its
// name until the next frame, so a new clip of that name placed in the same
// frame is reached by the name only then; without a handler the new clip is
// reached at once.
TEST(Avm1FrameOrder, AnUnloadingClipKeepsItsNameForTheRestOfTheFrame) {
    namespace E = swfw::ClipEvent;
    for (int version : {5, 6, 7}) {
        for (bool handler : {true, false}) {
            swfw::Place old = namedPlace(1, 1, "clip");
            old.matrix = swfw::Matrix::translate(200, 0);
            if (handler) old.clipActions = {tracing(E::Unload, "unload")};
            swfw::Place fresh = namedPlace(1, 2, "clip");
            fresh.matrix = swfw::Matrix::translate(600, 0);
            const swfw::TagList tags = {swfw::defineSprite(1, {swfw::showFrame()}),
                                        swfw::placeObject2(old, version),
                                        swfw::doScript("trace(clip._x);"),
                                        swfw::showFrame(),
                                        swfw::removeObject2(1),
                                        swfw::placeObject2(fresh, version),
                                        swfw::doScript("trace(clip._x);"),
                                        swfw::showFrame(),
                                        swfw::doScript("trace(clip._x); stop();"),
                                        swfw::showFrame()};
            EXPECT_EQ(playedFrames(tags, 3, version),
                      handler ? "--\n10\n--\nunload\n10\n--\n30\n" : "--\n10\n--\n30\n--\n30\n")
                << "SWF " << version << (handler ? " with" : " without") << " unload";
        }
    }
}

// A clip a script attaches has built its first frame when attachMovie
// returns; that frame's script is queued after the list that attached it, and
// a goto made meanwhile queues its target frame's script after it. Attached and
// duplicated clips play from the next frame, newest first. A clip a script
// removes or replaces while it has an unload handler hears it after the list
// and keeps its name until then. A reference to a removed clip moves nothing
// and reaches the next clip made under its name.
TEST(Avm1FrameOrder, AttachedClipsQueueTheirFirstFrameAfterTheAttachingList) {
    struct Case {
        const char* script;
        const char* expected;
    };
    const Case cases[] = {
        {"var s = attachMovie('S', 's', 1); trace('after attach ' + s._currentframe);"
         "s.onEnterFrame = function() { trace('s ef ' + this._currentframe); };",
         "--\nafter attach 1\ns f1 s\n--\ns ef 2\ns f2 s\n--\ns ef 1\ns f1 s\n"},
        {"var s = attachMovie('S', 's', 1); s.gotoAndStop(2); trace('after goto');",
         "--\nafter goto\ns f1 s\ns f2 s\n--\n--\n"},
        {"var s = attachMovie('S', 's', 1); var t = s.duplicateMovieClip('t', 2);"
         "trace('dup ' + t._currentframe);",
         "--\ndup 1\ns f1 s\ns f1 t\n--\ns f2 t\ns f2 s\n--\ns f1 t\ns f1 s\n"},
        {"var s = attachMovie('S', 's', 1); s.onUnload = function() { trace('s unload'); };"
         "s.removeMovieClip(); trace('removed ' + typeof s);",
         "--\nremoved movieclip\ns unload\n--\n--\n"},
        {"var s = attachMovie('S', 's', 1); s.onUnload = function() { trace('s unload'); };"
         "attachMovie('S', 'r', 1); trace('replaced ' + s._name + ' ' + r._name);",
         "--\nreplaced s r\ns unload\ns f1 r\n--\ns f2 r\n--\ns f1 r\n"},
        {"var s = attachMovie('S', 's', 1); s.removeMovieClip(); s.gotoAndStop(2);"
         "trace('gone ' + typeof s._currentframe); attachMovie('S', 's', 3); s.gotoAndStop(2);"
         "trace('again ' + s._currentframe + ' ' + s.getDepth());",
         "--\ngone undefined\nagain 2 3\ns f1 s\ns f2 s\n--\n--\n"},
    };
    for (int version : {6, 7, 8}) {
        for (const Case& c : cases) {
            const swfw::TagList tags = {
                swfw::defineSprite(1,
                                   {swfw::doScript("trace('s f1 ' + _name);"), swfw::showFrame(),
                                    swfw::doScript("trace('s f2 ' + _name);"), swfw::showFrame()}),
                swfw::exportAssets({{1, "S"}}), swfw::doScript(std::string("stop(); ") + c.script),
                swfw::showFrame()};
            EXPECT_EQ(playedFrames(tags, 3, version), c.expected)
                << "SWF " << version << ": " << c.script;
        }
    }
}

}  // namespace
}  // namespace swf
