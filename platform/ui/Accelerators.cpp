/*
 * Matches key messages against an accelerator table and turns a table entry into a Qt shortcut.
 * Both functions branch on FVIRTKEY: with it the key is a virtual key with its modifiers, without
 * it a character. The scan stops at the first match, so an earlier entry hides a later one for the
 * same key and modifiers.
 */
#include "platform/ui/Accelerators.h"

namespace lyr {

std::optional<UINT> FindAccelerator(const AccelTable& table, const KeyMsg& msg) {
    const bool bKeyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    const bool bChar = msg.message == WM_CHAR;
    if (!bKeyDown && !bChar) return std::nullopt;
    for (const ACCEL& accel : table) {
        const bool bAlt = (accel.fVirt & FALT) != 0;
        if (accel.fVirt & FVIRTKEY) {
            if (!bKeyDown || accel.key != msg.nChar) continue;
            if (((accel.fVirt & FSHIFT) != 0) != msg.bShift) continue;
            if (((accel.fVirt & FCONTROL) != 0) != msg.bControl) continue;
            if (bAlt != msg.bAlt) continue;
            return accel.cmd;
        }
        // FSHIFT and FCONTROL play no part for a character entry; only Alt has to agree.
        if (bChar && accel.key == msg.nChar && bAlt == msg.bAlt) return accel.cmd;
    }
    return std::nullopt;
}

QKeySequence KeySequenceOf(const ACCEL& accel) {
    Qt::KeyboardModifiers modifiers;
    if (accel.fVirt & FALT) modifiers |= Qt::AltModifier;
    if (accel.fVirt & FVIRTKEY) {
        const QKeyCombination key = QtKeyFromVirtual(accel.key);
        if (key.key() == Qt::Key_unknown) return {};
        if (accel.fVirt & FSHIFT) modifiers |= Qt::ShiftModifier;
        if (accel.fVirt & FCONTROL) modifiers |= Qt::ControlModifier;
        return QKeySequence(QKeyCombination(key.keyboardModifiers() | modifiers, key.key()));
    }
    // Qt's keys of Latin-1 characters are their upper-case codes.
    if (accel.key <= ' ' || accel.key > 0xFF) return {};
    // An entry for 'a' (0x61) becomes 0x41, Qt::Key_A, the same shortcut as one for 'A'.
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(QChar(accel.key).toUpper().unicode())));
}

}  // namespace lyr
