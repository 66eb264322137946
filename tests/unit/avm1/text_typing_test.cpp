// A reader typing into input fields: characters and editing keys go to the
// focused field, which must be an input field that can be selected; maxChars,
// restrict, multiline and password rule what goes in; the bound variable
// follows; onChanged is told once per edit, afterwards, the field's own first
// and then its listeners; the view scrolls to the caret; a press of the mouse
// puts the focus (and the caret) in the field under it, or takes it away.
// Letters of the box font are 10 px wide, lines 20 px high.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "played_trace.h"
#include "swfw/swfw.h"
#include "text_script.h"

namespace swf {
namespace {

using testing::boxFont;

// A 100 x 30 px input field "tf" at the stage's origin (or `at` pixels
// right); frame 1 runs `script`, frame 2 traces "end", the text and the
// selection.
swfw::TagList typingMovie(const std::string& script, const std::string& text = "",
                          bool multiline = false, int height = 600) {
    swfw::EditText e;
    e.id = 2;
    e.bounds = {0, 2000, 0, height};
    e.fontId = 1;
    e.fontHeight = 400;
    e.useOutlines = true;
    e.readOnly = false;
    e.multiline = multiline;
    if (!text.empty()) e.initialText = text;
    swfw::Place place = swfw::Place::add(1, 2);
    place.name = std::string("tf");
    return {swfw::defineFont2(boxFont(1, "Box", false, false)),
            swfw::defineEditText(e),
            swfw::placeObject2(place),
            swfw::doScript(script),
            swfw::showFrame(),
            swfw::doScript("trace('end ' + tf.text + ' ' + Selection.getBeginIndex() + ' ' + "
                           "Selection.getEndIndex()); stop();"),
            swfw::showFrame()};
}

using Events = std::function<void(Player&)>;

std::string typed(const swfw::TagList& tags, const Events& events) {
    std::string log;
    auto player = testing::startPlayer(tags, 8, &log);
    if (!player) return "not loaded";
    player->runFrame();
    events(*player);
    player->runFrame();
    return log;
}

Events chars(const std::string& s) {
    return [s](Player& p) {
        for (char c : s) p.textInput(char32_t(static_cast<unsigned char>(c)));
    };
}

Events keys(std::vector<TextControl> codes) {
    return [codes](Player& p) {
        for (TextControl c : codes) p.textControl(c);
    };
}

Events both(Events a, Events b) {
    return [a, b](Player& p) {
        a(p);
        b(p);
    };
}

const char* const kChanged =
    "Selection.setFocus(tf); tf.onChanged = function(f) { trace('changed ' + f.text + ' ' + "
    "Selection.getCaretIndex()); };";

struct TypingCase {
    const char* name;
    std::string script;
    std::string text;
    Events events;
    std::string traced;
    bool multiline = false;
};

TEST(TextTyping, ReadersEditTheFocusedInputField) {
    using T = TextControl;
    const std::string focus = kChanged;
    const TypingCase cases[] = {
        {"typed at the caret", focus, "", chars("ab"), "changed a 1\nchanged ab 2\nend ab 2 2\n"},
        {"the focus selects all, typing replaces it", focus, "xyz", chars("q"),
         "changed q 1\nend q 1 1\n"},
        {"no focus takes nothing", "", "", chars("ab"), "end  -1 -1\n"},
        {"listeners after the field",
         focus + "tf.addListener({onChanged: function(f) { trace('heard ' + f._name); }});", "",
         chars("a"), "changed a 1\nheard tf\nend a 1 1\n"},
        {"maxChars", focus + "tf.maxChars = 2;", "", chars("abc"),
         "changed a 1\nchanged ab 2\nend ab 2 2\n"},
        {"restrict", focus + "tf.restrict = '0-9';", "", chars("a1"), "changed 1 1\nend 1 1 1\n"},
        {"restrict takes the other case", focus + "tf.restrict = 'A-Z';", "", chars("a"),
         "changed A 1\nend A 1 1\n"},
        {"password reads back the text", focus + "tf.password = true;", "", chars("pw"),
         "changed p 1\nchanged pw 2\nend pw 2 2\n"},
        {"the variable follows",
         focus + "tf.variable = 'v'; tf.onChanged = function() { trace('v=' + v); };", "",
         chars("k"), "v=k\nend k 1 1\n"},
        {"dynamic fields take no text", focus + "tf.type = 'dynamic';", "ab", chars("x"),
         "end ab 0 2\n"},
        {"unselectable fields take no text", focus + "tf.selectable = false;", "ab", chars("x"),
         "end ab 0 2\n"},
        {"dynamic fields take moves and Copy, no edits", focus + "tf.type = 'dynamic';", "ab",
         keys({T::Copy, T::MoveTextEnd, T::Paste, T::Backspace, T::SelectLeft}), "end ab 1 2\n"},
        {"unselectable fields take no moves", focus + "tf.selectable = false;", "ab",
         keys({T::MoveTextEnd}), "end ab 0 2\n"},
        {"control characters are no text", focus, "", chars("\r\t\b"), "end  0 0\n"},
        {"backspace and delete", focus, "abcd",
         keys({T::MoveTextEnd, T::Backspace, T::MoveTextStart, T::Delete}),
         "changed abc 3\nchanged bc 0\nend bc 0 0\n"},
        {"backspace at the start changes nothing", focus, "ab",
         keys({T::MoveTextStart, T::Backspace}), "end ab 0 0\n"},
        {"arrows move the caret", focus, "abc", both(keys({T::MoveLeft, T::MoveRight}), chars("X")),
         "changed aXbc 2\nend aXbc 2 2\n"},
        {"select then type", focus, "abc",
         both(keys({T::MoveTextEnd, T::SelectLeft, T::SelectLeft}), chars("Z")),
         "changed aZ 2\nend aZ 2 2\n"},
        {"enter: single line", focus, "ab", keys({T::MoveTextEnd, T::Enter}), "end ab 2 2\n"},
        {"enter: multiline", focus, "ab", keys({T::MoveTextEnd, T::Enter}),
         "changed ab\n 3\nend ab\n 3 3\n", true},
        {"cut and paste", focus, "abc",
         keys({T::MoveTextStart, T::SelectRight, T::Cut, T::MoveTextEnd, T::Paste}),
         "changed bc 0\nchanged bca 3\nend bca 3 3\n"},
        {"paste from System.setClipboard", focus + "System.setClipboard('hey');", "",
         keys({T::Paste}), "changed hey 3\nend hey 3 3\n"},
        {"a long paste is cut to maxChars",
         focus + "var s = ''; var i = 0; while (i < 2000) { s = s + 'xyzxyzxyz '; i = i + 1; } "
                 "System.setClipboard(s);"
                 "tf.maxChars = 5;",
         "", keys({T::Paste, T::Paste}), "changed xyzxy 5\nend xyzxy 5 5\n"},
        {"System.setClipboard takes any value as a string", focus + "System.setClipboard(12);", "",
         keys({T::Paste}), "changed 12 2\nend 12 2 2\n"},
        {"copy changes nothing", focus, "abc", keys({T::Copy, T::MoveTextEnd, T::Paste}),
         "changed abcabc 6\nend abcabc 6 6\n"},
        {"End of a wrapped line", focus + "tf.wordWrap = true; Selection.setSelection(2, 2);",
         "aaaa bbbb cccc", keys({T::MoveLineEnd}), "end aaaa bbbb cccc 9 9\n", true},
        {"Down a wrapped line", focus + "tf.wordWrap = true; Selection.setSelection(2, 2);",
         "aaaa bbbb cccc", keys({T::MoveDown}), "end aaaa bbbb cccc 12 12\n", true},
        {"select all", focus, "abc", keys({T::MoveTextEnd, T::SelectAll}), "end abc 0 3\n"},
        {"html fields take text", focus + "tf.html = true;", "", chars("h"),
         "changed h 1\nend h 1 1\n"},
        {"Tab into the field selects its text",
         "tf.onChanged = function(f) { trace('changed ' + f.text); };", "abc",
         both([](Player& p) { p.keyDown(9, 9), p.keyUp(9, 9); }, chars("z")),
         "changed z\nend z 1 1\n"},
        {"Tab skips fields that are not input", "tf.type = 'dynamic';", "abc",
         [](Player& p) { p.keyDown(9, 9), p.keyUp(9, 9); }, "end abc -1 -1\n"},
    };
    for (const TypingCase& c : cases)
        EXPECT_EQ(typed(typingMovie(c.script, c.text, c.multiline), c.events), c.traced) << c.name;
}

// Key listeners hear the key before the field takes its character, and
// Key.getCode / getAscii still answer for it in onChanged.
TEST(TextTyping, KeyListenersHearTheKeyBeforeTheEdit) {
    const std::string script =
        std::string(kChanged) +
        "tf.onChanged = function(f) { trace('changed ' + f.text + ' ' + Key.getCode() + ' ' + "
        "Key.getAscii()); };"
        "Key.addListener({onKeyDown: function() { trace('down [' + tf.text + ']'); }});";
    const Events events = [](Player& p) {
        p.keyDown(65, 'a');
        p.textInput(U'a');
        p.keyUp(65, 'a');
    };
    EXPECT_EQ(typed(typingMovie(script), events), "down []\nchanged a 65 97\nend a 1 1\n");
}

// The view follows the caret: down a line at a time in a box one line high,
// back up to it, and right in a single line longer than its box.
TEST(TextTyping, TheViewScrollsToTheCaret) {
    using T = TextControl;
    const std::string script =
        "Selection.setFocus(tf); tf.onChanged = function(f) { trace(f.scroll + ' ' + f.hscroll); "
        "};";
    EXPECT_EQ(typed(typingMovie(script, "ab", true, 500),
                    keys({T::MoveTextEnd, T::Enter, T::Enter, T::MoveTextStart})),
              "2 0\n3 0\nend ab\n\n 0 0\n");
    EXPECT_EQ(typed(typingMovie(script, "ab", true, 500),
                    both(keys({T::MoveTextEnd, T::Enter, T::MoveTextStart}), chars("x"))),
              "2 0\n1 0\nend xab\n 1 1\n");
    // 96 px inside the gutters: the caret after the eleventh letter stands
    // at 112 px, 14 past the right gutter.
    EXPECT_EQ(typed(typingMovie(script, "abcdefghij"), both(keys({T::MoveTextEnd}), chars("kl"))),
              "1 14\n1 24\nend abcdefghijkl 12 12\n");
}

// A press of the mouse on a field gives it the focus with the caret at the
// nearest edge between letters; a press elsewhere takes the focus away.
TEST(TextTyping, APressFocusesTheFieldUnderIt) {
    const std::string script =
        "tf.onSetFocus = function(o) { trace('set ' + o); };"
        "tf.onKillFocus = function(n) { trace('kill ' + n); };"
        "Selection.addListener({onSetFocus: function(o, n) { trace('sel ' + o + ' ' + n); }});";
    const struct {
        double x, y;  // stage pixels
        const char* traced;
    } cases[] = {
        {35, 10, "set null\nsel null _level0.tf\nend abcdef 3 3\nkill null\nsel _level0.tf null\n"},
        {1, 10, "set null\nsel null _level0.tf\nend abcdef 0 0\nkill null\nsel _level0.tf null\n"},
        {99, 29, "set null\nsel null _level0.tf\nend abcdef 6 6\nkill null\nsel _level0.tf null\n"},
        {150, 10, "end abcdef -1 -1\n"},
    };
    for (const auto& c : cases) {
        std::string log;
        auto player = testing::startPlayer(typingMovie(script, "abcdef"), 8, &log);
        ASSERT_TRUE(player);
        player->runFrame();
        log.clear();
        player->stage()->mouseDown(c.x * 20, c.y * 20);
        player->stage()->mouseUp(c.x * 20, c.y * 20);
        player->runFrame();
        // A press outside the field.
        player->stage()->mouseDown(3000, 200);
        player->stage()->mouseUp(3000, 200);
        EXPECT_EQ(log, c.traced) << c.x;
    }
}

// Moving the mouse with the button held after a press in a field selects
// from where it went down to under the pointer, past the field's ends too;
// once the button is up, moving selects nothing more.
TEST(TextTyping, DraggingSelects) {
    const struct {
        double from, to;  // stage pixels across the middle of the field
        const char* traced;
    } cases[] = {
        {15, 45, "end abcdef 1 4\n"},  {45, 15, "end abcdef 1 4\n"}, {25, 300, "end abcdef 2 6\n"},
        {25, -50, "end abcdef 0 2\n"}, {25, 25, "end abcdef 2 2\n"},
    };
    for (const auto& c : cases) {
        std::string log;
        auto player = testing::startPlayer(typingMovie("", "abcdef"), 8, &log);
        ASSERT_TRUE(player);
        player->runFrame();
        player->stage()->mouseMove(c.from * 20, 200);
        player->stage()->mouseDown(c.from * 20, 200);
        player->stage()->mouseMove(c.to * 20, 200);
        player->stage()->mouseUp(c.to * 20, 200);
        player->stage()->mouseMove(c.from * 20, 200);
        player->runFrame();
        EXPECT_EQ(log, c.traced) << c.from << " " << c.to;
    }
}

// A scroll the reader caused tells onScroller, after onChanged for the
// edit that caused it.
TEST(TextTyping, ScrollingToTheCaretTellsOnScroller) {
    using T = TextControl;
    const std::string script =
        std::string(kChanged) + "tf.onScroller = function(f) { trace('scroller ' + f.scroll); };";
    EXPECT_EQ(typed(typingMovie(script, "ab", true, 500),
                    keys({T::MoveTextEnd, T::Enter, T::MoveTextStart, T::Delete})),
              "changed ab\n 3\nscroller 2\nscroller 1\nchanged b\n 0\nend b\n 0 0\n");
}

// The wheel scrolls the field under the pointer by its lines, up for
// positive ones, within 1..maxscroll, unless mouseWheelEnabled is off; each
// scroll tells onScroller.
TEST(TextTyping, TheWheelScrollsTheFieldUnderThePointer) {
    const struct {
        const char* script;
        double x;  // stage pixels
        std::vector<int> wheel;
        const char* traced;
    } cases[] = {
        {"", 50, {-2, -5, 10, 1}, "scroller 3\nscroller 4\nscroller 1\nend 1\n"},
        {"", 150, {-2}, "end 1\n"},
        {"tf.mouseWheelEnabled = false;", 50, {-2}, "end 1\n"},
    };
    for (const auto& c : cases) {
        std::string log;
        auto tags =
            typingMovie(std::string(c.script) +
                            "tf.onScroller = function(f) { trace('scroller ' + f.scroll); };",
                        "a\rb\rc\rd", true, 500);
        tags[5] = swfw::doScript("trace('end ' + tf.scroll); stop();");
        auto player = testing::startPlayer(tags, 8, &log);
        ASSERT_TRUE(player);
        player->runFrame();
        player->stage()->mouseMove(c.x * 20, 200);
        for (int lines : c.wheel) player->stage()->mouseWheel(lines);
        player->runFrame();
        EXPECT_EQ(log, c.traced) << c.script << c.x;
    }
}

// While a field has the focus its selection is drawn, the selected letters
// white on black, and the caret where nothing is selected; the field losing
// the focus draws neither. The box font's letters fill the left half of
// their 10 px advance: "ab" covers 2..7 and 12..17 px, the caret after it
// stands at 22 px.
TEST(TextTyping, TheFocusedFieldShowsItsSelectionOrCaret) {
    const struct {
        const char* script;
        int letter, gap;  // grey levels at a letter and the gap after it
        bool dark;  // dark at the text's end (21..22 px): the caret, or the highlight up to it
    } cases[] = {
        {"", 0, 255, false},
        {"Selection.setFocus(tf);", 255, 0, true},
        {"Selection.setFocus(tf); Selection.setSelection(2, 2);", 0, 255, true},
        {"Selection.setFocus(tf); Selection.setFocus(null);", 0, 255, false},
        {"Selection.setFocus(tf); tf.type = 'dynamic'; Selection.setSelection(2, 2);", 0, 255,
         false},
        {"Selection.setFocus(tf); Selection.setSelection(2, 2); tf.type = 'dynamic';", 0, 255,
         false},
        {"Selection.setFocus(tf); Selection.setSelection(2, 2); tf.selectable = false;", 0, 255,
         false},
    };
    for (const auto& c : cases) {
        std::string log;
        auto player =
            testing::startPlayer(typingMovie(std::string(c.script) + "stop();", "ab"), 8, &log);
        ASSERT_TRUE(player);
        player->runFrame();
        const QImage img = player->renderImage(QSize(550, 400));
        auto grey = [&](int x) { return qGray(img.pixel(x, 10)); };
        EXPECT_NEAR(grey(4), c.letter, 60) << c.script;
        EXPECT_NEAR(grey(9), c.gap, 60) << c.script;
        EXPECT_EQ(std::min(grey(21), grey(22)) < 100, c.dark) << c.script;
        EXPECT_GT(grey(24), 200) << c.script;
    }
}

// After a last new paragraph (in " b" and a new paragraph) the caret stands at the start of the
// empty line below: 2 px in, from 22 px down.
TEST(TextTyping, TheCaretAfterALastNewParagraph) {
    std::string log;
    auto player = testing::startPlayer(
        typingMovie("Selection.setFocus(tf); Selection.setSelection(3, 3); stop();", " b\r", true,
                    1200),
        8, &log);
    ASSERT_TRUE(player);
    player->runFrame();
    const QImage img = player->renderImage(QSize(550, 400));
    auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 100; };
    EXPECT_TRUE(dark(1, 30) || dark(2, 30));
    EXPECT_FALSE(dark(1, 10) || dark(2, 10) || dark(3, 10));
}

// A clip that acts as a button over the field takes the press for itself:
// the field gets no focus where the clip covers it (its left half).
TEST(TextTyping, AButtonOverTheFieldTakesThePress) {
    const std::string script =
        "tf.onSetFocus = function() { trace('focus'); };"
        "_root.createEmptyMovieClip('cover', 10); cover.beginFill(0xff0000); cover.moveTo(0, 0);"
        "cover.lineTo(50, 0); cover.lineTo(50, 30); cover.lineTo(0, 30); cover.endFill();"
        "cover.onPress = function() { trace('press'); };";
    const std::pair<double, const char*> cases[] = {{25, "press\nend abcdef -1 -1\n"},
                                                    {75, "focus\nend abcdef 6 6\n"}};
    for (const auto& [x, traced] : cases) {
        std::string log;
        auto player = testing::startPlayer(typingMovie(script, "abcdef"), 8, &log);
        ASSERT_TRUE(player);
        player->runFrame();
        player->stage()->mouseMove(x * 20, 200);
        player->stage()->mouseDown(x * 20, 200);
        player->stage()->mouseUp(x * 20, 200);
        player->runFrame();
        EXPECT_EQ(log, traced) << x;
    }
}

// Tab walks the field and a clip acting as a button below it; the clip
// gaining the keyboard focus hears onRollOver after the focus moved, and
// onRollOut once it loses it.
TEST(TextTyping, ButtonsTabbedToRollOver) {
    const std::string script =
        "_root.createEmptyMovieClip('m', 10); m.beginFill(0); m.moveTo(0, 100); m.lineTo(40, 100);"
        "m.lineTo(40, 140); m.lineTo(0, 140); m.endFill(); m.onPress = function() {};"
        "m.onRollOver = function() { trace('over'); }; m.onRollOut = function() { trace('out'); };"
        "Selection.addListener({onSetFocus: function(o, n) { trace('sel ' + n); }});";
    const Events tabs = [](Player& p) {
        for (int i = 0; i < 3; ++i) {
            p.keyDown(9, 9);
            p.keyUp(9, 9);
        }
    };
    EXPECT_EQ(typed(typingMovie(script, "ab"), tabs),
              "sel _level0.tf\nsel _level0.m\nover\nsel _level0.tf\nout\nend ab 0 2\n");
}

// Enter and Space work the button Tab focused as a click does: onPress as
// the key goes down (once, however long it is held), onRelease as it comes
// up, after the button's own onKeyDown / onKeyUp; other keys do neither, and
// a key let go once the focus moved on releases nothing.
TEST(TextTyping, EnterAndSpaceClickTheFocusedButton) {
    const std::string script =
        "_root.createEmptyMovieClip('m', 10); m.beginFill(0); m.moveTo(0, 100); m.lineTo(40, 100);"
        "m.lineTo(40, 140); m.lineTo(0, 140); m.endFill();"
        "m.onPress = function() { trace('press'); }; m.onRelease = function() { trace('release'); "
        "};"
        "m.onKeyDown = function() { trace('down ' + Key.getCode()); };"
        "m.onKeyUp = function() { trace('up ' + Key.getCode()); };"
        "Selection.setFocus(m);";
    const struct {
        std::vector<std::pair<int, bool>> keys;  // code, down
        const char* traced;
    } cases[] = {
        {{{13, true}, {13, false}}, "down 13\npress\nup 13\nrelease\n"},
        {{{32, true}, {32, true}, {32, false}}, "down 32\npress\ndown 32\nup 32\nrelease\n"},
        {{{65, true}, {65, false}}, "down 65\nup 65\n"},
        {{{13, true}, {9, true}, {9, false}, {13, false}}, "down 13\npress\ndown 9\n"},
    };
    for (const auto& c : cases) {
        std::string log;
        auto player = testing::startPlayer(typingMovie(script, "ab"), 8, &log);
        ASSERT_TRUE(player);
        player->runFrame();
        for (const auto& [code, down] : c.keys) {
            if (down)
                player->stage()->keyDown(code, code == 65 ? 'a' : code);
            else
                player->stage()->keyUp(code, code == 65 ? 'a' : code);
        }
        EXPECT_EQ(log, c.traced) << c.keys.size();
    }
}

// A double click in the focused field selects the word under it.
TEST(TextTyping, ADoubleClickSelectsAWord) {
    std::string log;
    auto player = testing::startPlayer(typingMovie("", "one two"), 8, &log);
    ASSERT_TRUE(player);
    player->runFrame();
    const QRectF area(0, 0, 550, 400);
    player->mouseDown(QPointF(55, 10), area);
    player->mouseUp(QPointF(55, 10), area);
    player->mouseDown(QPointF(55, 10), area);
    player->mouseDoubleClick(QPointF(55, 10), area);
    player->mouseMove(QPointF(5, 10), area);
    player->mouseUp(QPointF(5, 10), area);
    player->runFrame();
    EXPECT_EQ(log, "end one two 4 7\n");
}

}  // namespace
}  // namespace swf
