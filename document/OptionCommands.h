#pragma once
// The option commands of the score document: how notes and accidentals
// overlap, how tuplets, melisma and cross-staff voice lines look, barlines
// broken between groups, the tone on insertion, the dynamics scope, the
// playback options score playback keeps (stored copies in the settings), and
// the measure numbering of the score. Options are bits of the "VOVDocument"
// block: per installation, not per score; none marks the document modified.
// The tempo setter the Tempo command and the tempo tool share is here too.

#include <cstddef>
#include <cstdint>

namespace lyr {

class CEMFDoc;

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

// Maps the option commands and their check and radio marks on the document.
void MapOptionCommands(CEMFDoc& doc);

}  // namespace lyr
