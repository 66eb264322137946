// The player window's keys for a focused text field: editing keys by the
// platform's shortcuts, the characters typed otherwise, and a press reaching
// the field through the widget after the key listeners heard it.

#include "swf/player/text_keys.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include "fixtures.h"
#include "swf/player/flash_widget.h"
#include "swf/player/player.h"
#include "swf/timeline/stage.h"

namespace swf {
namespace {

TEST(TextKeys, PressesBecomeEditingKeysOrText) {
    using T = TextControl;
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
        std::optional<TextControl> code;
        const char* typed;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, "a", std::nullopt, "a"},
        {Qt::Key_A, Qt::ShiftModifier, "A", std::nullopt, "A"},
        {Qt::Key_A, Qt::ControlModifier, "\x01", T::SelectAll, ""},
        {Qt::Key_C, Qt::ControlModifier, "\x03", T::Copy, ""},
        {Qt::Key_X, Qt::ControlModifier, "\x18", T::Cut, ""},
        {Qt::Key_V, Qt::ControlModifier, "\x16", T::Paste, ""},
        {Qt::Key_B, Qt::ControlModifier, "\x02", std::nullopt, ""},
        {Qt::Key_Left, Qt::NoModifier, "", T::MoveLeft, ""},
        {Qt::Key_Right, Qt::ShiftModifier, "", T::SelectRight, ""},
        {Qt::Key_Left, Qt::ControlModifier, "", T::MoveLeftWord, ""},
        {Qt::Key_Home, Qt::NoModifier, "", T::MoveLineStart, ""},
        {Qt::Key_End, Qt::ShiftModifier, "", T::SelectLineEnd, ""},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", T::Backspace, ""},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", T::Delete, ""},
        {Qt::Key_Return, Qt::NoModifier, "\r", T::Enter, ""},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", T::Enter, ""},
        {Qt::Key_Tab, Qt::NoModifier, "\t", std::nullopt, ""},
        {Qt::Key_Space, Qt::NoModifier, " ", std::nullopt, " "},
        {Qt::Key_Shift, Qt::ShiftModifier, "", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const QKeyEvent e(QEvent::KeyPress, c.key, c.mods, QString::fromUtf8(c.text));
        EXPECT_EQ(textControlFor(e), c.code) << std::hex << c.key << " " << c.mods;
        EXPECT_EQ(typedText(e).toStdString(), c.typed) << std::hex << c.key << " " << c.mods;
    }
}

// An input field "tf" that a frame script focuses; the window's key presses
// edit it, Key listeners first, and Tab moves the focus on to "tf2".
TEST(TextKeys, TheWindowTypesIntoTheFocusedField) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.swf"));
    {
        swfw::EditText e;
        e.id = 1;
        e.bounds = {0, 2000, 0, 400};
        e.readOnly = false;
        swfw::Place a = swfw::Place::add(1, 1);
        a.name = std::string("tf");
        swfw::Place b = swfw::Place::add(2, 1, swfw::Matrix::translate(0, 1000));
        b.name = std::string("tf2");
        const auto bytes = test::movieBytes(
            {swfw::defineEditText(e), swfw::placeObject2(a), swfw::placeObject2(b),
             swfw::doScript(
                 "stop(); Selection.setFocus(tf);"
                 "tf.onChanged = function(f) { trace('changed ' + f.text); };"
                 "tf2.onSetFocus = function(o) { trace('tf2 after ' + o._name); };"
                 "Key.addListener({onKeyDown: function() { trace('key ' + Key.getCode()); }});"),
             swfw::showFrame()},
            8, swfw::Compression::None, 10);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    FlashWidget w;
    w.resize(200, 100);
    w.setMovie(path);
    ASSERT_TRUE(w.hasPlayableMovie());
    w.play();
    std::string log;
    w.player()->stage()->setTraceHandler([&log](const std::string& line) { log += line + "\n"; });
    w.player()->runFrame();
    QTest::keyClicks(&w, QStringLiteral("hi"));
    QTest::keyClick(&w, Qt::Key_Backspace);
    // The system's clipboard: Paste takes from it, Copy puts the selection there.
    QGuiApplication::clipboard()->setText(QStringLiteral("yo"));
    QTest::keyClick(&w, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "hyo");
    QTest::keyClick(&w, Qt::Key_Tab);
    // (Ctrl, 17, goes down before each shortcut's letter.)
    EXPECT_EQ(
        log,
        "key 72\nchanged h\nkey 73\nchanged hi\nkey 8\nchanged h\nkey 17\nkey 86\nchanged hyo\n"
        "key 17\nkey 65\nkey 17\nkey 67\nkey 9\ntf2 after tf\n");
}

}  // namespace
}  // namespace swf
