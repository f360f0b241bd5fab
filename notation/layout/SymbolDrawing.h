#pragma once
// The draw routines of single symbols of the staff stream: clefs, key
// signatures, repeat and navigation signs, tempo words, dynamics, trills,
// hairpins, slurs and ties, pedal lines and arpeggios. Each draws the record at the
// offset of the row's staff in view coordinates through the staff geometry
// (the music font already selected) and answers 1; nothing when the
// record's rectangle is not visible. Codes outside their tables draw nothing.

#include <cstdint>

namespace lyr {

class CEMFScore;
class CStaffGeometry;
class DeviceContext;

int DrawClef(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& geometry);
int DrawKeySignature(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& geometry);
int DrawRepeatSign(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& geometry);
int DrawDynamic(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& geometry);
int DrawTempo(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& geometry);
int DrawTrill(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& geometry);
int DrawHairpin(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& geometry);
// Slurs, tie starts and drawn tie ends.
int DrawCurve(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& geometry);
// A pedal line of style 16 (notched at its change marks) or 32; 0 for another style.
int DrawPedalLine(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& geometry);
// The stems and levels of a beamed group; 0 when the beam has no geometry.
int DrawBeam(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& geometry);
int DrawArpeggio(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& geometry);
// Name and diagram of a guitar chord as the view settings show them, in its
// box raised by a line spacing.
int DrawGuitarChord(CEMFScore* score, int row, DeviceContext* dc, int offset, const CStaffGeometry& geometry);

// The clef glyph and its vertical offset in percent of the staff height;
// an unknown code answers code 1's.
struct ClefGlyph {
    int glyph;
    int offsetPercent;
};
ClefGlyph ClefGlyphOf(int code);

// The staff steps of a key signature's seven accidental places in writing
// order, of sharps or flats, for the clef in force: bass (2, 8, 9),
// mezzo-soprano (3), alto (4) and tenor (5) have rows of their own, any
// other value takes the treble row.
inline constexpr int kKeyAccidentalPlaces = 7;
const std::uint8_t* KeyAccidentalSteps(int clef, bool sharps);

}  // namespace lyr
