/*
 * Converts the sheet's options to and from the settings block: the on/off choices share one flag
 * word, the other values take a byte each.
 */
#include "tools/transpose/TransposeOptions.h"

#include <algorithm>
#include <cstdint>

namespace lyr {

using namespace transpblock;

namespace {

// The sign has to be restored by hand: direction -1 is stored as 0xFF and would otherwise read
// back as 255.
int Signed(const TranspBlock& block, std::size_t at) { return static_cast<std::int8_t>(block.Byte(at)); }
std::uint8_t Low(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

}  // namespace

void TransposeOptions::Load(const TranspBlock& block) {
    const std::uint16_t flags = block.Word(kFlags);
    enharmonic = (flags & kEnharmonic) != 0;
    adjustStems = (flags & kAdjustStems) != 0;
    transposeSymbols = (flags & kTransposeSymbols) != 0;
    askChord = (flags & kAskChord) != 0;
    moveRests = (flags & kMoveRests) != 0;
    mode = Signed(block, kMode);
    direction = Signed(block, kDirection);
    halfSteps = Signed(block, kHalfSteps);
    octaves = Signed(block, kOctaves);
    // Only the upper end is limited: a stored 5 becomes 1, while a negative value stays negative.
    strategy = std::min(Signed(block, kStrategy), 1);
}

// The flag word is replaced as a whole, so bits other than these five are cleared; any nonzero
// option sets its bit, and Load returns it as 1.
void TransposeOptions::Apply(TranspBlock& block) const {
    const std::uint16_t flags = static_cast<std::uint16_t>((enharmonic ? kEnharmonic : 0) | (adjustStems ? kAdjustStems : 0) |
                                                           (transposeSymbols ? kTransposeSymbols : 0) |
                                                           (askChord ? kAskChord : 0) | (moveRests ? kMoveRests : 0));
    block.SetWord(kFlags, flags);
    block.SetByte(kMode, Low(mode));
    block.SetByte(kDirection, Low(direction));
    block.SetByte(kHalfSteps, Low(halfSteps));
    block.SetByte(kOctaves, Low(octaves));
    block.SetByte(kStrategy, Low(strategy));
}

void PackDefaultTransposeOptions(TranspBlock& block) { TransposeOptions{}.Apply(block); }

}  // namespace lyr
