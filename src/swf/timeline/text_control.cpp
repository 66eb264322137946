#include "text_control.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace swf {

std::optional<TextControl> textControlNamed(std::string_view name) {
    // Compared without case, spaces, dashes or underscores, so "move_left",
    // "Move Left" and "MoveLeft" are one name.
    std::string key;
    for (char c : name) {
        if (c == ' ' || c == '-' || c == '_') continue;
        key.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    }
    using T = TextControl;
    static const struct {
        const char* name;
        TextControl code;
    } names[] = {
        {"moveleft", T::MoveLeft},
        {"left", T::MoveLeft},
        {"arrowleft", T::MoveLeft},
        {"moveright", T::MoveRight},
        {"right", T::MoveRight},
        {"arrowright", T::MoveRight},
        {"moveleftword", T::MoveLeftWord},
        {"moveprevword", T::MoveLeftWord},
        {"moverightword", T::MoveRightWord},
        {"movenextword", T::MoveRightWord},
        {"moveleftline", T::MoveLineStart},
        {"movelinestart", T::MoveLineStart},
        {"movestartofline", T::MoveLineStart},
        {"home", T::MoveLineStart},
        {"moverightline", T::MoveLineEnd},
        {"movelineend", T::MoveLineEnd},
        {"moveendofline", T::MoveLineEnd},
        {"end", T::MoveLineEnd},
        {"moveleftdocument", T::MoveTextStart},
        {"movetextstart", T::MoveTextStart},
        {"movestartofdocument", T::MoveTextStart},
        {"moverightdocument", T::MoveTextEnd},
        {"movetextend", T::MoveTextEnd},
        {"moveendofdocument", T::MoveTextEnd},
        {"moveup", T::MoveUp},
        {"up", T::MoveUp},
        {"arrowup", T::MoveUp},
        {"movedown", T::MoveDown},
        {"down", T::MoveDown},
        {"arrowdown", T::MoveDown},
        {"selectleft", T::SelectLeft},
        {"selectright", T::SelectRight},
        {"selectleftword", T::SelectLeftWord},
        {"selectprevword", T::SelectLeftWord},
        {"selectrightword", T::SelectRightWord},
        {"selectnextword", T::SelectRightWord},
        {"selectleftline", T::SelectLineStart},
        {"selectlinestart", T::SelectLineStart},
        {"selectstartofline", T::SelectLineStart},
        {"selecthome", T::SelectLineStart},
        {"selectrightline", T::SelectLineEnd},
        {"selectlineend", T::SelectLineEnd},
        {"selectendofline", T::SelectLineEnd},
        {"selectend", T::SelectLineEnd},
        {"selectleftdocument", T::SelectTextStart},
        {"selecttextstart", T::SelectTextStart},
        {"selectstartofdocument", T::SelectTextStart},
        {"selectrightdocument", T::SelectTextEnd},
        {"selecttextend", T::SelectTextEnd},
        {"selectendofdocument", T::SelectTextEnd},
        {"selectup", T::SelectUp},
        {"selectdown", T::SelectDown},
        {"selectall", T::SelectAll},
        {"copy", T::Copy},
        {"cut", T::Cut},
        {"paste", T::Paste},
        {"backspace", T::Backspace},
        {"backspaceword", T::BackspaceWord},
        {"deleteprevword", T::BackspaceWord},
        {"delete", T::Delete},
        {"del", T::Delete},
        {"deleteword", T::DeleteWord},
        {"deletenextword", T::DeleteWord},
        {"enter", T::Enter},
        {"return", T::Enter},
        {"newline", T::Enter},
    };
    const auto* hit = std::find_if(std::begin(names), std::end(names),
                                   [&](const auto& n) { return key == n.name; });
    if (hit == std::end(names)) return std::nullopt;
    return hit->code;
}

}  // namespace swf
