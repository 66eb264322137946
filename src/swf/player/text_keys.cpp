#include "swf/player/text_keys.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace swf {

std::optional<TextControl> textControlFor(const QKeyEvent& event) {
    using T = TextControl;
    using K = QKeySequence;
    static const struct {
        K::StandardKey key;
        TextControl code;
    } shortcuts[] = {
        {K::SelectAll, T::SelectAll},
        {K::Copy, T::Copy},
        {K::Cut, T::Cut},
        {K::Paste, T::Paste},
        {K::SelectPreviousChar, T::SelectLeft},
        {K::SelectNextChar, T::SelectRight},
        {K::SelectPreviousWord, T::SelectLeftWord},
        {K::SelectNextWord, T::SelectRightWord},
        {K::SelectStartOfLine, T::SelectLineStart},
        {K::SelectEndOfLine, T::SelectLineEnd},
        {K::SelectStartOfDocument, T::SelectTextStart},
        {K::SelectEndOfDocument, T::SelectTextEnd},
        {K::SelectPreviousLine, T::SelectUp},
        {K::SelectNextLine, T::SelectDown},
        {K::MoveToPreviousChar, T::MoveLeft},
        {K::MoveToNextChar, T::MoveRight},
        {K::MoveToPreviousWord, T::MoveLeftWord},
        {K::MoveToNextWord, T::MoveRightWord},
        {K::MoveToStartOfLine, T::MoveLineStart},
        {K::MoveToEndOfLine, T::MoveLineEnd},
        {K::MoveToStartOfDocument, T::MoveTextStart},
        {K::MoveToEndOfDocument, T::MoveTextEnd},
        {K::MoveToPreviousLine, T::MoveUp},
        {K::MoveToNextLine, T::MoveDown},
        {K::DeleteStartOfWord, T::BackspaceWord},
        {K::DeleteEndOfWord, T::DeleteWord},
        {K::Backspace, T::Backspace},
        {K::Delete, T::Delete},
        {K::InsertParagraphSeparator, T::Enter},
    };
    for (const auto& s : shortcuts)
        if (event.matches(s.key)) return s.code;
    // The plain keys, whatever the platform binds them to besides.
    switch (event.key()) {
        case Qt::Key_Backspace:
            return T::Backspace;
        case Qt::Key_Delete:
            return T::Delete;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return T::Enter;
        case Qt::Key_Home:
            return T::MoveLineStart;
        case Qt::Key_End:
            return T::MoveLineEnd;
        default:
            return std::nullopt;
    }
}

QString typedText(const QKeyEvent& event) {
    if (textControlFor(event)) return {};
    // Ctrl shortcuts type nothing (AltGr, which some layouts report as
    // Ctrl+Alt, does).
    const Qt::KeyboardModifiers mods = event.modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) return {};
    QString out;
    for (const QChar c : event.text())
        if (!c.isNull() && c.unicode() >= 0x20 && c.unicode() != 0x7f) out.append(c);
    return out;
}

}  // namespace swf
