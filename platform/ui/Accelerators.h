#pragma once
// Accelerator tables: keys that run commands. The table is plain data so the
// code can scan it (a view asks whether a key belongs to an accelerator
// before it takes the key itself); the main frame makes its entries the
// shortcuts of its command actions.

#include <QKeySequence>

#include <optional>
#include <vector>

#include "platform/ui/VirtualKeys.h"

namespace lyr {

inline constexpr BYTE FVIRTKEY = 0x01;  // key is a virtual key, else a character
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt = FVIRTKEY;
    WORD key = 0;
    WORD cmd = 0;
    friend bool operator==(const ACCEL&, const ACCEL&) = default;
};

using AccelTable = std::vector<ACCEL>;

// The command of the first entry that `msg` matches: a virtual-key entry
// matches a key-down message of that key with exactly its Shift, Ctrl and
// Alt state; a character entry matches WM_CHAR of that character (with its
// Alt state).
std::optional<UINT> FindAccelerator(const AccelTable& table, const KeyMsg& msg);

// The shortcut of an entry: a virtual key with its Shift, Ctrl and Alt, or a
// character (with Alt); empty for keys Qt has no name for.
QKeySequence KeySequenceOf(const ACCEL& accel);

}  // namespace lyr
