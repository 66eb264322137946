#include "swf/player/key_codes.h"

#include <Qt>

namespace swf {

namespace {

// A symbol typed with Shift comes from the key of its unshifted form (US
// layout), and Flash names that key: "!" is the key of "1".
int shiftedKeyCode(int k) {
    static const struct {
        int qt;
        int code;
    } keys[] = {{Qt::Key_Exclam, 49},     {Qt::Key_At, 50},          {Qt::Key_NumberSign, 51},
                {Qt::Key_Dollar, 52},     {Qt::Key_Percent, 53},     {Qt::Key_AsciiCircum, 54},
                {Qt::Key_Ampersand, 55},  {Qt::Key_Asterisk, 56},    {Qt::Key_ParenLeft, 57},
                {Qt::Key_ParenRight, 48}, {Qt::Key_Colon, 186},      {Qt::Key_Plus, 187},
                {Qt::Key_Less, 188},      {Qt::Key_Underscore, 189}, {Qt::Key_Greater, 190},
                {Qt::Key_Question, 191},  {Qt::Key_AsciiTilde, 192}, {Qt::Key_BraceLeft, 219},
                {Qt::Key_Bar, 220},       {Qt::Key_BraceRight, 221}, {Qt::Key_QuoteDbl, 222}};
    for (const auto& key : keys) {
        if (key.qt == k) return key.code;
    }
    return 0;
}

}  // namespace

int flashKeyCode(int k) {
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;  // 65..90 in both
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return k;  // 48..57 in both
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 112 + (k - Qt::Key_F1);
    switch (k) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:  // Shift+Tab
            return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
            return 18;
        case Qt::Key_Pause:
            return 19;
        case Qt::Key_CapsLock:
            return 20;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        case Qt::Key_Semicolon:
            return 186;
        case Qt::Key_Equal:
            return 187;
        case Qt::Key_Comma:
            return 188;
        case Qt::Key_Minus:
            return 189;
        case Qt::Key_Period:
            return 190;
        case Qt::Key_Slash:
            return 191;
        case Qt::Key_QuoteLeft:
            return 192;
        case Qt::Key_BracketLeft:
            return 219;
        case Qt::Key_Backslash:
            return 220;
        case Qt::Key_BracketRight:
            return 221;
        case Qt::Key_Apostrophe:
            return 222;
        default:
            return shiftedKeyCode(k);
    }
}

}  // namespace swf
