#pragma once
// Keys in the numbering the program's key tables and accelerators use
// (virtual-key codes), and the key messages the pre-translation hooks see.

#include <QKeyCombination>

#include "platform/ui/WinDefs.h"

class QKeyEvent;

namespace lyr {

class CWnd;

inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
inline constexpr UINT VK_MENU = 0x12;
inline constexpr UINT VK_PAUSE = 0x13;
inline constexpr UINT VK_CAPITAL = 0x14;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_INSERT = 0x2D;
inline constexpr UINT VK_DELETE = 0x2E;
// '0'..'9' and 'A'..'Z' are their ASCII codes.
inline constexpr UINT VK_NUMPAD0 = 0x60;  // ..VK_NUMPAD9 0x69
inline constexpr UINT VK_MULTIPLY = 0x6A;
inline constexpr UINT VK_ADD = 0x6B;
inline constexpr UINT VK_SUBTRACT = 0x6D;
inline constexpr UINT VK_DECIMAL = 0x6E;
inline constexpr UINT VK_DIVIDE = 0x6F;
inline constexpr UINT VK_F1 = 0x70;  // ..VK_F24 0x87
inline constexpr UINT VK_OEM_1 = 0xBA;       // ;:
inline constexpr UINT VK_OEM_PLUS = 0xBB;    // =+
inline constexpr UINT VK_OEM_COMMA = 0xBC;   // ,<
inline constexpr UINT VK_OEM_MINUS = 0xBD;   // -_
inline constexpr UINT VK_OEM_PERIOD = 0xBE;  // .>
inline constexpr UINT VK_OEM_2 = 0xBF;       // /?
inline constexpr UINT VK_OEM_3 = 0xC0;       // `~
inline constexpr UINT VK_OEM_4 = 0xDB;       // [{
inline constexpr UINT VK_OEM_5 = 0xDC;       // \|
inline constexpr UINT VK_OEM_6 = 0xDD;       // ]}
inline constexpr UINT VK_OEM_7 = 0xDE;       // '"

// The virtual key of a Qt key (with the keypad modifier telling keypad keys
// apart); 0 for keys without one.
UINT VirtualKeyFromQt(int qtKey, bool bKeypad);
// The Qt key of a virtual key (keypad keys with the keypad modifier);
// Qt::Key_unknown for keys without one.
QKeyCombination QtKeyFromVirtual(UINT vk);

// One key message: WM_KEYDOWN/WM_KEYUP (WM_SYSKEYDOWN/WM_SYSKEYUP while Alt
// is held) with a virtual key, or WM_CHAR with a character code (Latin-1).
// A window whose buttons stand for keys hands their clicks on as WM_COMMAND
// with the command id in nChar.
struct KeyMsg {
    UINT message = 0;
    UINT nChar = 0;
    bool bShift = false;
    bool bControl = false;
    bool bAlt = false;
    bool bRepeat = false;
    // A key-down's translation: the Latin-1 character it types, 0 for none
    // (what TranslateMessage would post as WM_CHAR).
    UINT nTyped = 0;
    // The window of ours that receives it (nullptr for foreign widgets).
    CWnd* pWnd = nullptr;
};

// The key-down/up message of a Qt key event (message 0 for keys without a virtual key).
KeyMsg KeyDownUpMsg(const QKeyEvent& event, bool bPress);
// The WM_CHAR message of a key press that types a Latin-1 character (message 0 otherwise).
KeyMsg CharMsg(const QKeyEvent& event);

}  // namespace lyr
