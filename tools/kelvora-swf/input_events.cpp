#include "input_events.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace swf::tool {

namespace {

int keyCodeFor(const QJsonValue& key, int* charCode) {
    *charCode = 0;
    if (key.isObject()) {
        QString c = key.toObject().value(QStringLiteral("Char")).toString();
        if (c.isEmpty()) return 0;
        QChar ch = c.at(0);
        *charCode = ch.unicode();
        QChar up = ch.toUpper();
        if (up.isLetterOrNumber() && up.unicode() < 128) return up.unicode();
        return 0;
    }
    static const struct {
        const char* name;
        int code;
    } names[] = {{"Backspace", 8}, {"Tab", 9},   {"Return", 13}, {"Enter", 13}, {"Shift", 16},
                 {"Control", 17},  {"Alt", 18},  {"Escape", 27}, {"Space", 32}, {"PageUp", 33},
                 {"PageDown", 34}, {"End", 35},  {"Home", 36},   {"Left", 37},  {"Up", 38},
                 {"Right", 39},    {"Down", 40}, {"Insert", 45}, {"Delete", 46}};
    QString s = key.toString();
    for (const auto& n : names) {
        if (s == QLatin1String(n.name)) {
            if (n.code == 32) *charCode = 32;
            if (n.code == 13) *charCode = 13;
            return n.code;
        }
    }
    return 0;
}

}  // namespace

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
            e.type = InputEvent::Type::TextInput;
            e.charCode = o.value(QStringLiteral("codepoint")).toString().isEmpty()
                             ? o.value(QStringLiteral("codepoint")).toInt()
                             : o.value(QStringLiteral("codepoint")).toString().at(0).unicode();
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
