#pragma once
// Key signatures: a walk along the staff positions of the clef's sharps or
// flats, each accidental just right of the one before; the naturals that
// cancel a key at a barline; the key and time changes at a barline.
//
// A key value holds the accidental count in its low byte, 0x100 for sharps,
// 0x200 for flats; a negative value is a cancellation of that many.

#include <array>
#include <cstdint>
#include <span>

#include "recognition/localizer/PageDriverTypes.h"
#include "recognition/localizer/StaveParams.h"
#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;
struct PageStaveTable;

inline constexpr int kKeySharps = 0x100;
inline constexpr int kKeyFlats = 0x200;

// Staff positions (128 the bottom line, 136 the top line) of the seven
// accidentals, sharps and flats, for treble, mezzo-soprano, alto, tenor and bass.
// The seventh flat (F) stands a step below the fifth (G): in the treble's
// lowest space, and in the space below the bass staff.
using KeyPositionRow = std::array<std::uint8_t, 8>;
inline constexpr std::array<KeyPositionRow, 10> kKeyPositionTable = {{
    {136, 133, 137, 134, 131, 135, 132, 0},
    {132, 135, 131, 134, 130, 133, 129, 0},
    {133, 130, 134, 131, 135, 132, 136, 0},
    {129, 132, 128, 131, 134, 137, 133, 0},
    {135, 132, 136, 133, 137, 134, 131, 0},
    {131, 134, 130, 133, 129, 132, 128, 0},
    {130, 134, 131, 135, 132, 136, 133, 0},
    {133, 136, 132, 135, 131, 134, 130, 0},
    {134, 131, 135, 132, 129, 133, 130, 0},
    {130, 133, 129, 132, 128, 131, 127, 0},
}};

// A sign test of page analysis: non-zero when the accidental is at the
// staff position in the box of the page's run images, the box then holding it.
using KeySignTest = std::int16_t (*)(const AnalysisPage&, CShortRect&, std::int16_t, std::span<std::int16_t>);
// The C-clef rows' other place for a key's accidental (engravers differ):
// an octave up from a position of at most 130, down from one of at least
// 134, or 0 for the positions between.
int KeyOctavePosition(int position);

// Tests one position and, with `retries` (the C-clef rows), once more at
// its octave position, from the box as it was.
bool FindKeyAccidental(KeySignTest test, const AnalysisPage& runs, CShortRect& box, int position, bool retries,
                       std::span<std::int16_t> buffer);

// Whether a time signature starts at the box's left edge: it vetoes an
// accidental read there.
bool TimeSignatureHere(const PageStaveTable& staves, const AnalysisPage& runs, const CShortRect& box,
                       std::span<std::int16_t> buffer);

// Whether a time signature read right of the box `from` starts at the sign
// `sign`: its first digit, taken for a further accidental of a key.
bool TimeSignatureStartsAt(const PageStaveTable& staves, const AnalysisPage& runs, CShortRect from,
                           const CShortRect& sign, std::span<std::int16_t> buffer);

// The sharps row of a clef code (the flats row follows it), or -1 for a
// clef without key signatures.
int KeySharpsRow(int clef);

// `record[0]` holds the box after which the key is searched on the table's
// current stave; on success `record[0 … n-1]` the accidentals' boxes. Mode 1
// at a staff start, 0 inside a staff, 2 inside a staff after the naturals
// cancelling the old key (where, as at a staff start, signs the sign-by-sign
// tests miss are also read as a group).
int RecognizeKeySignature(const PageStaveTable& staves, const AnalysisPage& runs, int mode, int clef,
                          CShortRect* record, std::span<std::int16_t> buffer);
// The accidentals found along one row, their boxes into `found`.
int MatchKeyAccidentals(const PageStaveTable& staves, const AnalysisPage& runs, const CShortRect& search,
                        CShortRect* found, int row, std::span<std::int16_t> buffer, bool inMeasure);
// The number of accidentals of `key` cancelled by naturals right of the
// box's right edge on the table's current stave, the box then holding the
// naturals; `boxList` the staff's candidate boxes sorted by left edge. The
// first `kept` accidentals of the key stay and are not cancelled.
int FindKeyCancellation(const PageStaveTable& staves, const AnalysisPage& runs, int clef, int key, CShortRect& box,
                        const std::uint16_t* boxList, std::span<std::int16_t> buffer, int kept = 0);

// The key value from the sharps' and the flats' readings (counts and the
// first accidentals' left edges): when both found some, the one that starts
// further left, the sharps unless they start u or more right of the flats.
int ChooseKeyReading(int ns, int sharpsLeft, int nf, int flatsLeft, int u);
// Whether a cancellation `nat` and a key `k` read at a barline change the key
// `current`. A key of the other kind without naturals (as some engravers
// print a change from sharps to flats), or two or more of the same kind
// fewer than the key in force, counts when `clearOfNotes`: no note head
// stands at its last accidental, whose accidental it would be; a single
// accidental of the same kind counts `atStaffEnd` too (a courtesy key
// behind the system's last barline).
bool KeyChanged(int current, int k, int nat, bool clearOfNotes = false, bool atStaffEnd = false);

}  // namespace lyr
