#pragma once
// Voice MIDI settings of a part table given directly (the score part block
// from its staff table on), as the structure dialogs edit their copy of it.
// Sharing between voices on the same port and channel stays inside the table.
// 0 for arguments out of range or a missing table.

#include <cstdint>
#include <span>

namespace lyr {

// The program, through the voice's instrument while it comes from there.
int EmfPartProgramOf(int part, int voice, std::span<std::uint8_t> instruments, std::span<std::uint8_t> partTable);
// Program := value for the voice (255: the voices in use), no longer from the instrument.
int EmfSetPartProgramOf(int part, int voice, int program, std::span<std::uint8_t> partTable);
// 1 when the voice plays on the drum channel 9.
int EmfIsDrumVoiceOf(int part, int voice, std::span<std::uint8_t> partTable);
// Program and transposition come from the instrument again.
int EmfUseInstrumentDefaultsOf(int part, int voice, std::span<std::uint8_t> partTable);
// The target part's four voices take the ports and channels of the source
// part's voices; a voice that comes onto a pair takes the settings of a voice
// already on it.
int EmfCopyVoiceChannelsOf(int sourcePart, int targetPart, std::span<std::uint8_t> partTable);

}  // namespace lyr
