#include "platform/ui/VirtualKeys.h"

#include <QKeyEvent>

namespace lyr {

UINT VirtualKeyFromQt(int qtKey, bool bKeypad) {
    if (bKeypad) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return VK_NUMPAD0 + static_cast<UINT>(qtKey - Qt::Key_0);
        switch (qtKey) {
            case Qt::Key_Asterisk: return VK_MULTIPLY;
            case Qt::Key_Plus: return VK_ADD;
            case Qt::Key_Minus: return VK_SUBTRACT;
            case Qt::Key_Period:
            case Qt::Key_Comma: return VK_DECIMAL;
            case Qt::Key_Slash: return VK_DIVIDE;
            case Qt::Key_Enter: return VK_RETURN;
            default: break;  // navigation keys of the keypad: as the main ones
        }
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<UINT>(qtKey);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<UINT>(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(qtKey - Qt::Key_F1);
    switch (qtKey) {
        case Qt::Key_Backspace: return VK_BACK;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Shift: return VK_SHIFT;
        case Qt::Key_Control: return VK_CONTROL;
        case Qt::Key_Alt: return VK_MENU;
        case Qt::Key_Pause: return VK_PAUSE;
        case Qt::Key_CapsLock: return VK_CAPITAL;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_End: return VK_END;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Delete: return VK_DELETE;
        // Qt names the character a punctuation key types; both of a key's
        // characters give the key (US layout).
        case Qt::Key_Semicolon:
        case Qt::Key_Colon: return VK_OEM_1;
        case Qt::Key_Equal:
        case Qt::Key_Plus: return VK_OEM_PLUS;
        case Qt::Key_Comma:
        case Qt::Key_Less: return VK_OEM_COMMA;
        case Qt::Key_Minus:
        case Qt::Key_Underscore: return VK_OEM_MINUS;
        case Qt::Key_Period:
        case Qt::Key_Greater: return VK_OEM_PERIOD;
        case Qt::Key_Slash:
        case Qt::Key_Question: return VK_OEM_2;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde: return VK_OEM_3;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft: return VK_OEM_4;
        case Qt::Key_Backslash:
        case Qt::Key_Bar: return VK_OEM_5;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight: return VK_OEM_6;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl: return VK_OEM_7;
        default: return 0;
    }
}

namespace {

void SetModifiers(KeyMsg& msg, const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods = event.modifiers();
    msg.bShift = mods.testFlag(Qt::ShiftModifier);
    msg.bControl = mods.testFlag(Qt::ControlModifier);
    msg.bAlt = mods.testFlag(Qt::AltModifier);
    msg.bRepeat = event.isAutoRepeat();
}

}  // namespace

KeyMsg KeyDownUpMsg(const QKeyEvent& event, bool bPress) {
    KeyMsg msg;
    SetModifiers(msg, event);
    msg.nChar = VirtualKeyFromQt(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
    if (msg.nChar == 0) return msg;
    if (msg.bAlt) {
        msg.message = bPress ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    } else {
        msg.message = bPress ? WM_KEYDOWN : WM_KEYUP;
    }
    return msg;
}

KeyMsg CharMsg(const QKeyEvent& event) {
    KeyMsg msg;
    SetModifiers(msg, event);
    const QString text = event.text();
    if (text.size() != 1) return msg;
    const char16_t ch = text.at(0).unicode();
    if (ch > 0xFF) return msg;
    msg.message = WM_CHAR;
    msg.nChar = ch;
    return msg;
}

}  // namespace lyr
