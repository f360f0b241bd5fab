#pragma once
// The bits of the score documents' options in the "VOVDocument" block
// (DocumentSettings()): the option commands switch them, and the layout and
// the import read them.

#include <cstddef>
#include <cstdint>

namespace lyr {

// Where the options live in the "VOVDocument" block.
namespace docoption {
inline constexpr std::size_t kStackingByte = 36;  // accidental stacking rule: command id - 32772
inline constexpr std::size_t kLayoutWord = 38;
inline constexpr std::size_t kPlaybackWord = 44;
// kLayoutWord
inline constexpr std::uint16_t kTupletStyleMask = 0x7;
inline constexpr std::uint16_t kDynamicsSystem = 0x10;
inline constexpr std::uint16_t kCrossStaffSolid = 0x20;
inline constexpr std::uint16_t kSoundOnInsert = 0x80;
inline constexpr std::uint16_t kBreakBarlines = 0x100;
// kPlaybackWord
inline constexpr std::uint16_t kTrillsUp = 0x1;
inline constexpr std::uint16_t kLockToTimeSignature = 0x2;
inline constexpr std::uint16_t kGraceBeforeBeat = 0x4;
inline constexpr std::uint16_t kOverlapNotes = 0x8;
inline constexpr std::uint16_t kAlignJoinedVoices = 0x10;
inline constexpr std::uint16_t kAlignLyricsLeft = 0x20;
inline constexpr std::uint16_t kSwing = 0x40;
inline constexpr std::uint16_t kMelismaUnderline = 0x80;
inline constexpr std::uint16_t kOverlapAccidentals = 0x100;
}  // namespace docoption

}  // namespace lyr
