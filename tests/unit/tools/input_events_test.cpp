// Scripted key input: each key of input.json as the Flash key code and the
// character Key.getCode() / Key.getAscii() report for it.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include "input_events.h"

namespace {

struct KeyCase {
    QJsonValue key;
    int code;
    int ascii;
};

QJsonValue ch(const char* c) { return QJsonObject{{QStringLiteral("Char"), QString::fromUtf8(c)}}; }
QJsonValue named(const char* n) { return QString::fromUtf8(n); }

TEST(InputEvents, KeysMapToFlashCodes) {
    const KeyCase cases[] = {
        {ch("a"), 65, 97},          {ch("Z"), 90, 90},          {ch("7"), 55, 55},
        {ch("!"), 49, 33},          {ch(")"), 48, 41},          {ch(" "), 32, 32},
        {ch(";"), 186, 59},         {ch("?"), 191, 63},         {ch("\""), 222, 34},
        {ch("\\"), 220, 92},        {ch("~"), 192, 126},        {ch("\xc3\xa9"), 0, 0xe9},
        {named("Escape"), 27, 27},  {named("Enter"), 13, 13},   {named("Backspace"), 8, 8},
        {named("ArrowLeft"), 37, 0}, {named("Left"), 37, 0},    {named("ArrowDown"), 40, 0},
        {named("Delete"), 46, 127}, {named("Shift"), 16, 0},    {named("CapsLock"), 20, 0},
        {named("F1"), 112, 0},      {named("F12"), 123, 0},     {named("F16"), 0, 0},
        {named("Nonsense"), 0, 0},  {ch(""), 0, 0},             {QJsonValue(5), 0, 0},
    };
    for (const KeyCase& c : cases) {
        int ascii = -1;
        EXPECT_EQ(swf::tool::keyCodeFor(c.key, &ascii), c.code) << c.key.toVariant().toString().toStdString();
        EXPECT_EQ(ascii, c.ascii) << c.key.toVariant().toString().toStdString();
    }
}

// Typed text and editing keys: the character as a string (a pair of
// surrogates too) or a number; the editing key by any of its names, none
// for a name the player does not know; focus changes of the window pass.
TEST(InputEvents, TextInputAndTextControl) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.json"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"([{"type":"FocusGained"},{"type":"TextInput","codepoint":"a"},
                    {"type":"TextInput","codepoint":"\ud83d\ude00"},{"type":"TextInput","codepoint":233},
                    {"type":"Wait"},{"type":"TextControl","code":"Backspace"},
                    {"type":"TextControl","code":"SelectRightWord"},{"type":"TextControl","code":"Launch"},
                    {"type":"FocusLost"}])");
    }
    QString error;
    const auto batches = swf::tool::loadInputEvents(path, &error);
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(batches.size(), 2u);
    using Type = swf::tool::InputEvent::Type;
    ASSERT_EQ(batches[0].size(), 4u);
    EXPECT_EQ(batches[0][0].type, Type::Other);
    EXPECT_EQ(batches[0][1].type, Type::TextInput);
    EXPECT_EQ(batches[0][1].charCode, 'a');
    EXPECT_EQ(batches[0][2].charCode, 0x1F600);
    EXPECT_EQ(batches[0][3].charCode, 233);
    ASSERT_EQ(batches[1].size(), 4u);
    EXPECT_EQ(batches[1][0].type, Type::TextControl);
    EXPECT_EQ(batches[1][0].control, swf::TextControl::Backspace);
    EXPECT_EQ(batches[1][1].control, swf::TextControl::SelectRightWord);
    EXPECT_EQ(batches[1][2].type, Type::TextControl);
    EXPECT_FALSE(batches[1][2].control.has_value());
    EXPECT_EQ(batches[1][3].type, Type::Other);
}

}  // namespace
