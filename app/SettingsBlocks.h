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
#include "platform/ui/WinDefs.h"

namespace lyr {

template <std::size_t N>
struct SettingsBlock {
    static constexpr std::size_t kSize = N;
    std::array<std::uint8_t, N> bytes{};

    std::span<std::uint8_t> Span() { return bytes; }
    std::span<const std::uint8_t> Span() const { return bytes; }

    // Fields outside the block read as 0 and are not written.
    std::uint8_t Byte(std::size_t at) const { return at < N ? bytes[at] : 0; }
    std::uint16_t Word(std::size_t at) const {
        return at + 1 < N ? static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8) : 0;
    }
    std::int16_t Short(std::size_t at) const { return static_cast<std::int16_t>(Word(at)); }
    std::uint32_t DWord(std::size_t at) const {
        if (at + 3 >= N) return 0;
        return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    }
    void SetByte(std::size_t at, std::uint8_t value) {
        if (at < N) bytes[at] = value;
    }
    void SetWord(std::size_t at, std::uint16_t value) {
        if (at + 1 >= N) return;
        bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
        bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    void SetDWord(std::size_t at, std::uint32_t value) {
        if (at + 3 >= N) return;
        for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
};

// Application (28 bytes).
namespace appblock {
inline constexpr std::size_t kSize = 28;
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
inline constexpr std::uint32_t kFlatBars = 0x100;
inline constexpr std::uint32_t kPartNameAfterFiles = 0x200;
inline constexpr std::uint32_t kMidiThru = 0x400;
inline constexpr std::uint32_t kMidiDocumentOption = 0x800;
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

// VOVView (176 bytes): options of score views.
namespace vovviewblock {
inline constexpr std::size_t kSize = 176;
inline constexpr std::size_t kFlags = 0;            // 16-bit
inline constexpr std::size_t kMeasureNumbers = 2;   // 0 none, 1 each staff start, 2 every measure
inline constexpr std::size_t kColours = 4;          // 25 COLORREFs, entry n at 4 + 4n
inline constexpr int kColourCount = 25;
inline constexpr std::size_t kControllers = 104;    // low nibble display mode, high nibble lane kind
inline constexpr std::size_t kLaneHeights = 105;    // low nibble velocity lane, high nibble tempo lane
inline constexpr std::size_t kChordDisplay = 106;
inline constexpr std::size_t kGuitarChordSize = 107;  // percent
inline constexpr std::size_t kPageNumbers = 108;    // 16-bit
inline constexpr std::size_t kChordFont = 110;      // LOGFONT, 60 bytes
inline constexpr std::size_t kChordFontSize = 60;
inline constexpr std::size_t kChordColour = 170;    // COLORREF
inline constexpr std::size_t kRehearsalLetters = 174;  // bit 0

inline constexpr std::size_t ColourAt(int entry) { return kColours + 4 * static_cast<std::size_t>(entry); }

// Flag bits.
inline constexpr std::uint16_t kMaximizeWindows = 0x20;
inline constexpr std::uint16_t kDrawFrames = 0x2000;  // lasts one run
}  // namespace vovviewblock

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

// DrumSet (25 bytes): a MIDI note per drum slot; a first byte of 0xFF is "not set".
namespace drumsetblock {
inline constexpr std::size_t kSize = 25;
inline constexpr std::uint8_t kNotSet = 0xFF;
}  // namespace drumsetblock

// Transp (8 bytes): a 16-bit flag word and five signed option bytes at 2 to 6;
// flag 0x8000 is "not set".
namespace transpblock {
inline constexpr std::size_t kSize = 8;
inline constexpr std::size_t kFlags = 0;
inline constexpr std::uint16_t kNotSet = 0x8000;
}  // namespace transpblock

using ApplicationBlock = SettingsBlock<appblock::kSize>;
using ImageDocumentBlock = SettingsBlock<imagedocblock::kSize>;
using ImageViewBlock = SettingsBlock<imageviewblock::kSize>;
using VovViewBlock = SettingsBlock<vovviewblock::kSize>;
using ScannerBlock = SettingsBlock<scannerblock::kSize>;
using MidiViewBlock = SettingsBlock<midiviewblock::kSize>;
using VdkBlock = SettingsBlock<vdkblock::kSize>;
using DrumSetBlock = SettingsBlock<drumsetblock::kSize>;
using TranspBlock = SettingsBlock<transpblock::kSize>;

// The blocks in force (process-wide, user-interface thread only).
ApplicationBlock& ApplicationSettings();
ImageDocumentBlock& ImageDocumentSettings();
ImageViewBlock& ImageViewSettings();
VovViewBlock& VovViewSettings();
ScannerBlock& ScannerSettings();
MidiViewBlock& MidiViewSettings();
VdkBlock& VdkSettings();
DrumSetBlock& DrumSetSettings();
TranspBlock& TranspSettings();

// The Application block's flag word.
std::uint32_t ApplicationFlags();
void SetApplicationFlags(std::uint32_t flags);

// The General MIDI notes of the 25 drum slots.
inline constexpr std::array<std::uint8_t, drumsetblock::kSize> kDefaultDrumSet = {
    36, 61, 60, 63, 35, 37, 38, 42, 46, 44, 45, 69, 49, 51, 53, 74, 54, 55, 56, 76, 57, 75, 59, 79, 81};
// Fills the block with them.
void DrumSet_SetDefaults(DrumSetBlock& block);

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
