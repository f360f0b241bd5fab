#pragma once
// The texts the structure dialogs show for the parts of a score part: the
// names the name cell offers, and the text of a part's row in the System
// Manager's and Re-link Parts' lists.
//
// `partTable` is a copy of a score part's table area (staff table, name and
// MIDI records, as CVoiceTable views it); `instruments` a copy of the score's
// instrument table. A part's name and abbreviation are its own texts or its
// instrument template's.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/score/InstrumentTable.h"
#include "model/score/StaffTable.h"
#include "model/score/StaffTypeTable.h"

namespace lyr {

// The first item of the name list: choosing it adds an instrument template.
inline constexpr std::string_view kAddNewPartItem = "Add New Part...";

// The naming systems the structure dialogs name programs and drum keys in.
inline constexpr int kGeneralMidiNaming = 0;
inline constexpr int kGeneralMidiDrums = 7;

// "Add New Part...", then the name of every part of the part table unless an
// earlier part has the same name (letter case aside) and the same four voice
// templates, then the name of every instrument template.
std::vector<std::string> FillPartNameCombo(std::span<std::uint8_t> partTable, const CInstrumentTable& instruments);

// The index of the item equal to `text` with letter case aside; -1 when none.
int FindPartNameItem(const std::vector<std::string>& items, std::string_view text);

// Re-link Parts' row: "name\tabbreviation".
std::string RelinkRowText(std::span<std::uint8_t> partTable, const CInstrumentTable& instruments, int part);

// What a voice column of the System Manager shows: empty unless the voice has
// notes; then the name of the program the voice plays (its own, or its
// template's while it follows it), a drum-key name when it plays on the drum
// channel.
std::string VoiceProgramText(std::span<std::uint8_t> partTable, const CInstrumentTable& instruments, int part,
                             int voice, bool hasNotes);

// The System Manager's row: "\tname\tabbreviation\tvoice 1\t…\tvoice 4\theight\tspacing",
// the height of the staff type and the staff spacing taken from entry `part`
// of `rowsTable` (the part table's staves, or the system's laid over them).
std::string SystemManagerRowText(std::span<std::uint8_t> partTable, const CInstrumentTable& instruments, int part,
                                 const CStaffTable& rowsTable, const CStaffTypeTable& staffTypes,
                                 const std::array<bool, 4>& voicesWithNotes);

}  // namespace lyr
