#pragma once
// The small accidental styles of trills and ornaments, chosen by the
// accidental key of the palette (128 sharp, 32 flat, 8 natural) or the
// plain mode 0x40.

#include <cstdint>

namespace lyr {

class CEMFScore;

// Trill style (byte 18 bits 0-2): 2 sharp, 4 flat, 6 natural, 1 otherwise.
int TrillStyleCode(int mode, int key);
// Ornament style (bits 1-3 of the ornament byte): 2 sharp, 4 flat, 8 natural, 0 otherwise.
int OrnamentStyleCode(int mode, int key);
// The ornament byte with bits 1-3 replaced by the style code.
std::uint8_t OrnamentStyleByte(std::uint8_t byte, int mode, int key);

// The trill under the page point of row 0 and its end take the style; the
// staff's MIDI rendering is refreshed. End offset << 16 | start offset; -1
// when there is no trill or no end with its id after it (nothing changes).
std::int32_t SetTrillStyle(CEMFScore& score, int mode, int key, int x, int y);
// The ornament of the chord under the page point on its stem nearest the
// point (turn, else mordent, else inverted mordent) takes the style. The
// stem's offset; -1 when nothing was changed.
int SetOrnamentStyle(CEMFScore& score, int mode, int key, int x, int y);

}  // namespace lyr
