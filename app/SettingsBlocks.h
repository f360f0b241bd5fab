#pragma once
// The binary settings blocks: fixed-layout option records shared by the whole
// program, filled at start from their built-in defaults and the profile, and
// written back at exit (SettingsStore.h). Offsets are byte offsets in the
// block and in its stored value; integers are little-endian.
//
// The score documents' block ("VOVDocument", 110 bytes) is the engines'
// DocumentSettings() from model/score/DocumentSettings.h; the others live here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/score/DocumentSettings.h"
#include "model/score/ViewSettings.h"
#include "model/setup/DrumSetSettings.h"
#include "model/setup/TransposeSettings.h"
#include "platform/core/SettingsBlock.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

// Application (28 bytes).
namespace appblock {
inline constexpr std::size_t kSize = kApplicationBlockSize;
inline constexpr std::size_t kFlags = 0;            // 32-bit options and warning answers
inline constexpr std::size_t kOpenFilter = 4;       // File > Open filter index 1..4
inline constexpr std::size_t kRecogFilter = 5;      // recognition file dialog's filter index + 1
inline constexpr std::size_t kStartCount = 6;       // 16-bit
inline constexpr std::size_t kRunningSeconds = 8;   // 32-bit total
inline constexpr std::size_t kThruInputMask = 12;   // bit n: MIDI input device n
inline constexpr std::size_t kMidiInputs = 16;      // MIDI-input availability
inline constexpr std::size_t kUnread20 = 20;        // kept as loaded
inline constexpr std::size_t kConsoleX = 24;        // 16-bit signed
inline constexpr std::size_t kConsoleY = 26;

// Options of the flag word.
inline constexpr std::uint32_t kFlatBars = kAppFlatBars;
inline constexpr std::uint32_t kShowStepKeyboard = 0x80;  // the step-time keyboard while step recording
inline constexpr std::uint32_t kPartNameAfterFiles = 0x200;
inline constexpr std::uint32_t kMidiThru = 0x400;
inline constexpr std::uint32_t kMidiDocumentOption = 0x800;  // new MIDI documents keep linked notes
inline constexpr std::uint32_t kHintBox = 0x2000000;
// The warning bits View > Reset Warnings sets again.
inline constexpr std::uint32_t kResetWarningsMask = 0x047DF0B7;
}  // namespace appblock

// ImageDocument (12 bytes): options of the image document's dialogs.
namespace imagedocblock {
inline constexpr std::size_t kSize = 12;
inline constexpr std::size_t kUnused0 = 0;
inline constexpr std::size_t kDialogOption = 1;
inline constexpr std::size_t kOption2 = 2;
inline constexpr std::size_t kOption3 = 3;
inline constexpr std::size_t kRasterOp = 4;  // 32-bit
inline constexpr std::size_t kValue8 = 8;    // 32-bit
}  // namespace imagedocblock

// ImageView (2 bytes).
namespace imageviewblock {
inline constexpr std::size_t kSize = 2;
inline constexpr std::size_t kOptions = 0;    // bit 0: smart image toolbar
inline constexpr std::size_t kZoomIndex = 1;  // zoom of score and image views
}  // namespace imageviewblock

// Scanner (10 bytes).
namespace scannerblock {
inline constexpr std::size_t kSize = 10;
inline constexpr std::size_t kFlags = 0;          // 16-bit
inline constexpr std::size_t kResolution = 2;     // 16-bit
inline constexpr std::size_t kScanValue4 = 4;     // 16-bit signed, -10 at every load
inline constexpr std::size_t kScanValue6 = 6;     // 16-bit signed
inline constexpr std::size_t kGreyThreshold = 8;
inline constexpr std::size_t kScanValue9 = 9;
inline constexpr std::int16_t kScanValue4AtLoad = -10;
}  // namespace scannerblock

// MIDIView (2 bytes).
namespace midiviewblock {
inline constexpr std::size_t kSize = 2;
inline constexpr std::size_t kControllerOption = 0;
inline constexpr std::size_t kKaraokeDashes = 1;
}  // namespace midiviewblock

// VDK (256 bytes): 128 16-bit key codes by drum slot; a first word of 0xFFFF is "not set".
namespace vdkblock {
inline constexpr std::size_t kSize = 256;
inline constexpr std::uint16_t kNotSet = 0xFFFF;
}  // namespace vdkblock

// DrumSet (25 bytes) is the score tools' DrumSetSettings() from model/setup/DrumSetSettings.h.
// Transp (8 bytes) is the score tools' TranspSettings() from model/setup/TransposeSettings.h.

using ApplicationBlock = SettingsBlock<appblock::kSize>;
using ImageDocumentBlock = SettingsBlock<imagedocblock::kSize>;
using ImageViewBlock = SettingsBlock<imageviewblock::kSize>;
using VovViewBlock = ViewSettingsBlock;
using ScannerBlock = SettingsBlock<scannerblock::kSize>;
using MidiViewBlock = SettingsBlock<midiviewblock::kSize>;
using VdkBlock = SettingsBlock<vdkblock::kSize>;

// The blocks in force (process-wide, user-interface thread only).
ApplicationBlock& ApplicationSettings();
ImageDocumentBlock& ImageDocumentSettings();
ImageViewBlock& ImageViewSettings();
VovViewBlock& VovViewSettings();
ScannerBlock& ScannerSettings();
MidiViewBlock& MidiViewSettings();
VdkBlock& VdkSettings();

// The Application block's flag word.
std::uint32_t ApplicationFlags();
void SetApplicationFlags(std::uint32_t flags);

// The General MIDI notes of the 25 drum slots, and their filling of the block.
inline constexpr const std::array<std::uint8_t, drumsetblock::kSize>& kDefaultDrumSet = kDrumSetDefaultNotes;
inline void DrumSet_SetDefaults(DrumSetBlock& block) { DrumSetDefaults(block); }

// Copies a stored value over a block as the program loads it: as many bytes
// as both hold, so a shorter value leaves the rest of the block as it was
// (its built-in default) and a longer one is cut.
void CopyStoredValue(std::span<const std::uint8_t> stored, std::span<std::uint8_t> block);

// The built-in default of a block (by its string number): zero-fills
// `buffer` and copies as much of the default as fits; answers the default's
// size (0 when there is none).
class RcDataResource {
public:
    RcDataResource() = default;
    RcDataResource(UINT nID, std::span<std::uint8_t> buffer) { Load(nID, buffer); }

    std::size_t Load(UINT nID, std::span<std::uint8_t> buffer);
    void Release();

    const std::uint8_t* Data() const { return m_pData; }
    std::size_t Size() const { return m_nSize; }

private:
    const std::uint8_t* m_pData = nullptr;
    std::size_t m_nSize = 0;
};

}  // namespace lyr
