/*
 * Translates between Qt keys and virtual keys, and builds key messages from Qt key events on top
 * of that. Both directions compute letters, digits and function keys by offset and search two
 * constant tables for the rest. The keypad modifier decides between keys that share a Qt code. A
 * key-down message also carries the character the press types, taken from the character message of
 * the same event.
 */
#include "platform/ui/VirtualKeys.h"

#include <QKeyEvent>

namespace lyr {

namespace {

struct KeyPair {
    int qtKey;
    UINT vk;
};

// Keys of the keypad (with Qt's keypad modifier); its navigation keys are the main ones.
constexpr KeyPair kKeypadKeys[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},      {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
    {Qt::Key_Enter, VK_RETURN},
};

// Other keys. Qt names the character a punctuation key types; both of a
// key's characters give the key (US layout), the unshifted one first.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},      {Qt::Key_Tab, VK_TAB},           {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},       {Qt::Key_Enter, VK_RETURN},      {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},     {Qt::Key_Alt, VK_MENU},          {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},    {Qt::Key_Escape, VK_ESCAPE},     {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},        {Qt::Key_PageDown, VK_NEXT},     {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},           {Qt::Key_Left, VK_LEFT},         {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},         {Qt::Key_Down, VK_DOWN},         {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},       {Qt::Key_Semicolon, VK_OEM_1},   {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},      {Qt::Key_Plus, VK_OEM_PLUS},     {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},      {Qt::Key_Minus, VK_OEM_MINUS},   {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},   {Qt::Key_Greater, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},      {Qt::Key_QuoteLeft, VK_OEM_3},   {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},   {Qt::Key_BraceLeft, VK_OEM_4},   {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},           {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},    {Qt::Key_QuoteDbl, VK_OEM_7},
};

}  // namespace

// Keypad meanings are tried first: Key_Plus gives VK_ADD with bKeypad and VK_OEM_PLUS without. A
// keypad key not found there, such as Home, falls through to the main keys.
UINT VirtualKeyFromQt(int qtKey, bool bKeypad) {
    if (bKeypad) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return VK_NUMPAD0 + static_cast<UINT>(qtKey - Qt::Key_0);
        for (const KeyPair& pair : kKeypadKeys) {
            if (pair.qtKey == qtKey) return pair.vk;
        }
    }
    // Qt's codes for letters and digits are the ASCII codes, as the virtual keys are, so the
    // number passes unchanged.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<UINT>(qtKey);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<UINT>(qtKey);
    // Both numberings run without gaps from F1 to F24: F5 is 4 past F1, giving 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(qtKey - Qt::Key_F1);
    for (const KeyPair& pair : kKeys) {
        if (pair.qtKey == qtKey) return pair.vk;
    }
    return 0;
}

// The reverse lookup answers one Qt key even where several share a virtual key.
QKeyCombination QtKeyFromVirtual(UINT vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return QKeyCombination(static_cast<Qt::Key>(vk));
    if (vk >= VK_F1 && vk <= VK_F1 + 23) return QKeyCombination(static_cast<Qt::Key>(Qt::Key_F1 + (vk - VK_F1)));
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) {
        return QKeyCombination(Qt::KeypadModifier, static_cast<Qt::Key>(Qt::Key_0 + (vk - VK_NUMPAD0)));
    }
    // The first match wins, so table order matters: VK_OEM_PLUS gives Key_Equal, not Key_Plus.
    // Searching the main keys before the keypad makes VK_RETURN the main Return key, without the
    // keypad modifier.
    for (const KeyPair& pair : kKeys) {
        if (pair.vk == vk) return QKeyCombination(static_cast<Qt::Key>(pair.qtKey));
    }
    for (const KeyPair& pair : kKeypadKeys) {
        if (pair.vk == vk) return QKeyCombination(Qt::KeypadModifier, static_cast<Qt::Key>(pair.qtKey));
    }
    return QKeyCombination(Qt::Key_unknown);
}

namespace {

// Runs before the early returns of both builders, so even a message numbered 0 has its modifiers
// filled in.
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
    // The message number stays 0, which tells callers there is nothing to offer.
    if (msg.nChar == 0) return msg;
    if (msg.bAlt) {
        msg.message = bPress ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    } else {
        msg.message = bPress ? WM_KEYDOWN : WM_KEYUP;
    }
    // nChar names the key and nTyped the character: the A key gives 0x41 in nChar with or without
    // Shift, while nTyped is 'a' or 'A'. A press that types no single Latin-1 character leaves 0.
    if (bPress) msg.nTyped = CharMsg(event).nChar;
    return msg;
}

KeyMsg CharMsg(const QKeyEvent& event) {
    KeyMsg msg;
    SetModifiers(msg, event);
    const QString text = event.text();
    // Empty text (an arrow key) and text of several UTF-16 units have no single character code.
    if (text.size() != 1) return msg;
    const char16_t ch = text.at(0).unicode();
    // Latin-1 matches the first 256 Unicode values, so é (0xE9) passes and the euro sign (0x20AC)
    // does not.
    if (ch > 0xFF) return msg;
    msg.message = WM_CHAR;
    msg.nChar = ch;
    return msg;
}

}  // namespace lyr
