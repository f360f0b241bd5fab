/*
 * Passes the shell's palette calls on to the manager it refers to, which must outlive this object;
 * only ResetToolFlags converts, taking a nonzero value as true.
 */
#include "app/PaletteShellCalls.h"

#include "document/palettes/PaletteManager.h"

namespace lyr {

void PaletteShellCalls::SaveToolState() { m_manager.SaveToolState(); }
void PaletteShellCalls::SetToolBits(std::uint32_t mask, std::uint32_t bits) { m_manager.SetToolBits(mask, bits); }
void PaletteShellCalls::ResetToolFlags(int value) { m_manager.ResetToolFlags(value != 0); }
void PaletteShellCalls::RestoreToolState() { m_manager.RestoreToolState(); }
void PaletteShellCalls::RefreshCursor(int value) { m_manager.RefreshCursor(value); }

}  // namespace lyr
