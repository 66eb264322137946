#include "input_events.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace swf::tool {

namespace {

// The Flash key code of a typed character, on the US layout the reference
// player's tests were recorded with: letters by their capital, digits and
// their shifted symbols by the digit, punctuation by its key.
int codeOfChar(QChar ch) {
    const QChar up = ch.toUpper();
    if ((up >= u'A' && up <= u'Z') || (up >= u'0' && up <= u'9') || up == u' ') return up.unicode();
    static const struct {
        char16_t ch;
        int code;
    } keys[] = {{u'!', 49},  {u'@', 50},  {u'#', 51},  {u'$', 52},  {u'%', 53},  {u'^', 54},  {u'&', 55},
                {u'*', 56},  {u'(', 57},  {u')', 48},  {u';', 186}, {u':', 186}, {u'=', 187}, {u'+', 187},
                {u',', 188}, {u'<', 188}, {u'-', 189}, {u'_', 189}, {u'.', 190}, {u'>', 190}, {u'/', 191},
                {u'?', 191}, {u'`', 192}, {u'~', 192}, {u'[', 219}, {u'{', 219}, {u'\\', 220}, {u'|', 220},
                {u']', 221}, {u'}', 221}, {u'\'', 222}, {u'"', 222}};
    for (const auto& k : keys) {
        if (ch == k.ch) return k.code;
    }
    return 0;
}

}  // namespace

int keyCodeFor(const QJsonValue& key, int* charCode) {
    *charCode = 0;
    if (key.isObject()) {
        const QString c = key.toObject().value(QStringLiteral("Char")).toString();
        if (c.isEmpty()) return 0;
        *charCode = c.at(0).unicode();
        return codeOfChar(c.at(0));
    }
    // Named keys, by their DOM names and the older short ones; ascii is the
    // character the key types (Delete types DEL, arrows type nothing).
    static const struct {
        const char* name;
        int code;
        int ascii;
    } names[] = {{"Backspace", 8, 8},   {"Tab", 9, 9},          {"Return", 13, 13},     {"Enter", 13, 13},
                 {"Shift", 16, 0},      {"Control", 17, 0},     {"Alt", 18, 0},         {"Pause", 19, 0},
                 {"CapsLock", 20, 0},   {"Escape", 27, 27},     {"Space", 32, 32},      {" ", 32, 32},
                 {"PageUp", 33, 0},     {"PageDown", 34, 0},    {"End", 35, 0},         {"Home", 36, 0},
                 {"Left", 37, 0},       {"ArrowLeft", 37, 0},   {"Up", 38, 0},          {"ArrowUp", 38, 0},
                 {"Right", 39, 0},      {"ArrowRight", 39, 0},  {"Down", 40, 0},        {"ArrowDown", 40, 0},
                 {"Insert", 45, 0},     {"Delete", 46, 127},    {"NumLock", 144, 0},    {"ScrollLock", 145, 0}};
    const QString s = key.toString();
    for (const auto& n : names) {
        if (s == QLatin1String(n.name)) {
            *charCode = n.ascii;
            return n.code;
        }
    }
    // F1 .. F15 are 112 .. 126.
    if (s.size() >= 2 && s.at(0) == u'F') {
        bool ok = false;
        const int f = s.mid(1).toInt(&ok);
        if (ok && f >= 1 && f <= 15) return 111 + f;
    }
    return 0;
}


std::vector<std::vector<InputEvent>> loadInputEvents(const QString& path, QString* error) {
    std::vector<std::vector<InputEvent>> batches(1);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read %1").arg(path);
        return {};
    }
    QJsonParseError pe;
    QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (!doc.isArray()) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, pe.errorString());
        return {};
    }
    for (const QJsonValue& v : doc.array()) {
        QJsonObject o = v.toObject();
        QString type = o.value(QStringLiteral("type")).toString();
        if (type == QStringLiteral("Wait")) {
            batches.emplace_back();
            continue;
        }
        InputEvent e;
        QJsonArray pos = o.value(QStringLiteral("pos")).toArray();
        if (pos.size() >= 2) {
            e.x = pos[0].toDouble();
            e.y = pos[1].toDouble();
        }
        if (type == QStringLiteral("MouseMove"))
            e.type = InputEvent::Type::MouseMove;
        else if (type == QStringLiteral("MouseDown"))
            e.type = InputEvent::Type::MouseDown;
        else if (type == QStringLiteral("MouseUp"))
            e.type = InputEvent::Type::MouseUp;
        else if (type == QStringLiteral("MouseWheel")) {
            e.type = InputEvent::Type::MouseWheel;
            e.wheel = o.value(QStringLiteral("lines")).toInt();
        } else if (type == QStringLiteral("KeyDown") || type == QStringLiteral("KeyUp")) {
            e.type = type == QStringLiteral("KeyDown") ? InputEvent::Type::KeyDown
                                                       : InputEvent::Type::KeyUp;
            e.keyCode = keyCodeFor(o.value(QStringLiteral("key")), &e.charCode);
        } else if (type == QStringLiteral("TextInput")) {
            // The character as a string ("a", or a surrogate pair) or as a number.
            e.type = InputEvent::Type::TextInput;
            const QJsonValue cp = o.value(QStringLiteral("codepoint"));
            const QList<uint> ucs = cp.toString().toUcs4();
            e.charCode = cp.isString() ? (ucs.isEmpty() ? 0 : int(ucs.front())) : cp.toInt();
        } else if (type == QStringLiteral("TextControl")) {
            e.type = InputEvent::Type::TextControl;
            e.control = textControlNamed(o.value(QStringLiteral("code")).toString().toStdString());
        }
        if (e.type == InputEvent::Type::MouseDown || e.type == InputEvent::Type::MouseUp) {
            const QString btn = o.value(QStringLiteral("btn")).toString(QStringLiteral("Left"));
            e.button = btn == QStringLiteral("Right") ? 2 : btn == QStringLiteral("Middle") ? 4 : 1;
        }
        batches.back().push_back(e);
    }
    return batches;
}

}  // namespace swf::tool
