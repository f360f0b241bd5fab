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
        if (bChar && accel.key == msg.nChar && bAlt == msg.bAlt) return accel.cmd;
    }
    return std::nullopt;
}

}  // namespace lyr
