#pragma once
// The score views' option block ("VOVView", 176 bytes): colours, display
// flags, staff labels, page numbers and the guitar-chord name font. The
// application loads and saves it with the other settings blocks; until then,
// and in tests, it is all zero unless a caller fills it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/SettingsBlock.h"

namespace lyr {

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

// Colour entries.
inline constexpr int kPaperColour = 1;
inline constexpr int kInkColour = 3;
inline constexpr int kAlternateColour = 4;
inline constexpr int kHighlightColour = 13;
inline constexpr int kHiddenColour = 14;        // hidden records without voice colours
inline constexpr int kNoVoiceColour = 16;       // items without a voice, in the voice and instrument modes
inline constexpr int kVoiceColours = 17;        // four entries, voices 0..3
inline constexpr int kHiddenVoiceColours = 21;  // four entries, hidden records of voices 0..3

// Flag bits.
inline constexpr std::uint16_t kColourModeBits = 0x03;  // 0 one colour, 1 voice colours, 2 instrument colours
inline constexpr std::uint16_t kLabelModeBits = 0x0C;  // staff labels: 0 none, 1 numbers, 2 names, 3 abbreviations
inline constexpr std::uint16_t kReplacePalettes = 0x10;  // a palette shown takes the place of the last one
inline constexpr std::uint16_t kMaximizeWindows = 0x20;
inline constexpr std::uint16_t kGreyOtherStaves = 0x40;
inline constexpr std::uint16_t kBlackChordNames = 0x200;
inline constexpr std::uint16_t kDrawFrames = 0x2000;  // lasts one run
}  // namespace vovviewblock

using ViewSettingsBlock = SettingsBlock<vovviewblock::kSize>;

// The block in force (user-interface thread).
ViewSettingsBlock& ViewSettings();

// The chord-symbol font the block's LOGFONT describes (height at 0, weight
// at 16, italic at 20, face at 28), whatever its bytes: the face up to its
// first zero and at most 32 characters, the height as a size of 1 to
// kMaxChordFontPixels pixels, the weight 1 to 1000 (as LOGFONT and QFont
// weigh: 400 normal, 700 bold).
inline constexpr int kMaxChordFontPixels = 1000;
struct ChordFontSpec {
    std::string face;
    int pixelSize = 1;
    int weight = 400;
    bool italic = false;
};
ChordFontSpec ChordFontOf(const ViewSettingsBlock& block);

// The application's option block ("Application", 28 bytes), whose first
// 32-bit word holds the application flags.
inline constexpr std::size_t kApplicationBlockSize = 28;
using ApplicationSettingsBlock = SettingsBlock<kApplicationBlockSize>;
ApplicationSettingsBlock& AppSettingsBlock();
// Tool bars and palettes with flat buttons (raised only under the mouse).
inline constexpr std::uint32_t kAppFlatBars = 0x100;
// Set by the score view before one page drawing that is to leave out the
// title texts and the systems; the drawing clears it.
inline constexpr std::uint32_t kAppSkipPageContentOnce = 0x40;

}  // namespace lyr
