#pragma once
// Test support: action lists written as text, one token per action, so a
// table of cases states each script in a line:
//   'text'  push a string (no quote inside)    12, -0.5, NaN, Infinity  push a number
//   true false undefined null                  push those values
//   rN  push register N    storeN  StoreRegister N
//   an action's name in lower case (add2, getmember, instanceof, ...)
// An unknown word fails the test that uses it.

#include <gtest/gtest.h>

#include <QHash>
#include <QString>
#include <cmath>
#include <limits>
#include <utility>

#include "action_builder.h"

namespace swf::avm1::testing {

inline const QHash<QString, std::uint8_t>& actionNames() {
    static const std::pair<const char*, std::uint8_t> table[] = {
        {"nextframe", 0x04}, {"prevframe", 0x05}, {"play", 0x06}, {"stop", 0x07}, {"add", 0x0A},
        {"subtract", 0x0B}, {"multiply", 0x0C}, {"divide", 0x0D}, {"equals", 0x0E}, {"less", 0x0F},
        {"and", 0x10}, {"or", 0x11}, {"not", 0x12}, {"stringequals", 0x13}, {"stringlength", 0x14},
        {"stringextract", 0x15}, {"pop", 0x17}, {"tointeger", 0x18}, {"getvariable", 0x1C},
        {"setvariable", 0x1D}, {"settarget2", 0x20}, {"stringadd", 0x21}, {"getproperty", 0x22},
        {"setproperty", 0x23}, {"trace", 0x26}, {"stringless", 0x29}, {"throw", 0x2A},
        {"castop", 0x2B}, {"implementsop", 0x2C}, {"mbstringlength", 0x31}, {"chartoascii", 0x32},
        {"asciitochar", 0x33}, {"mbstringextract", 0x35}, {"mbchartoascii", 0x36},
        {"mbasciitochar", 0x37}, {"delete", 0x3A}, {"delete2", 0x3B}, {"definelocal", 0x3C},
        {"callfunction", 0x3D}, {"return", 0x3E}, {"modulo", 0x3F}, {"newobject", 0x40},
        {"definelocal2", 0x41}, {"initarray", 0x42}, {"initobject", 0x43}, {"typeof", 0x44},
        {"targetpath", 0x45}, {"enumerate", 0x46}, {"add2", 0x47}, {"less2", 0x48},
        {"equals2", 0x49}, {"tonumber", 0x4A}, {"tostring", 0x4B}, {"pushduplicate", 0x4C},
        {"stackswap", 0x4D}, {"getmember", 0x4E}, {"setmember", 0x4F}, {"increment", 0x50},
        {"decrement", 0x51}, {"callmethod", 0x52}, {"newmethod", 0x53}, {"instanceof", 0x54},
        {"enumerate2", 0x55}, {"bitand", 0x60}, {"bitor", 0x61}, {"bitxor", 0x62},
        {"bitlshift", 0x63}, {"bitrshift", 0x64}, {"biturshift", 0x65}, {"strictequals", 0x66},
        {"greater", 0x67}, {"stringgreater", 0x68}, {"extends", 0x69},
    };
    static const QHash<QString, std::uint8_t> names = [] {
        QHash<QString, std::uint8_t> h;
        for (const auto& [name, code] : table) h.insert(QString::fromLatin1(name), code);
        return h;
    }();
    return names;
}

inline ActionBuilder actions(const QString& text) {
    ActionBuilder b;
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n) {
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        if (text[i] == u'\'') {
            const int close = static_cast<int>(text.indexOf(u'\'', i + 1));
            EXPECT_GE(close, 0) << "unclosed string in: " << text.toStdString();
            if (close < 0) return b;
            b.pushString(text.mid(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        int end = i;
        while (end < n && !text[end].isSpace()) ++end;
        const QString word = text.mid(i, end - i);
        i = end;
        bool isNumber = false;
        const double d = word.toDouble(&isNumber);
        if (isNumber) b.pushNumber(d);
        else if (word == u"NaN") b.pushNumber(std::numeric_limits<double>::quiet_NaN());
        else if (word == u"Infinity") b.pushNumber(std::numeric_limits<double>::infinity());
        else if (word == u"-Infinity") b.pushNumber(-std::numeric_limits<double>::infinity());
        else if (word == u"true" || word == u"false") b.pushBool(word == u"true");
        else if (word == u"undefined") b.pushUndefined();
        else if (word == u"null") b.pushNull();
        else if (word.size() > 1 && word[0] == u'r' && word[1].isDigit()) b.pushRegister(word.mid(1).toInt());
        else if (word.startsWith(u"store")) b.storeRegister(word.mid(5).toInt());
        else if (actionNames().contains(word)) b.op(static_cast<ActionBuilder::Op>(actionNames().value(word)));
        else ADD_FAILURE() << "unknown action word " << word.toStdString();
    }
    return b;
}

}  // namespace swf::avm1::testing
