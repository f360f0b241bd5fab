/*
 * Moves the stem under a point into another voice of its chord, then brings ties and sound into
 * line. The stem already in that voice takes the old one, so the two trade places. Once all voice
 * bytes are written, each stem's ties are given its voice, and the staff is rendered from the
 * chord on. Everything works on the edit row, whose cursor must stand on a staff, and record
 * offsets are kept across the steps.
 */
#include "midi/playback/render/GroupVoice.h"

#include <vector>

#include "midi/playback/render/StaffFromRender.h"
#include "model/score/EMFScore.h"
#include "model/score/OpenScores.h"
#include "model/score/ScorePos.h"
#include "notation/edit/records/HitTesting.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/records/VoiceAtPoint.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {
// Its own namespace: the unity build shares file-local names.
namespace groupvoice {
namespace {

// Fills the low 16 bits of the result, where a chord's offset would stand.
constexpr std::int32_t kNoChord = 0xFFFF;
constexpr int kVoiceMask = rec::stem::kVoiceMask;
constexpr int kExplicit = rec::stem::kExplicitVoice;

int ByteAt(const StaffStreamView& view, int at, RecordField field) {
    return GetField(view.Stream().subspan(static_cast<std::size_t>(at)), field);
}

// The stems of the chord at `chord`: as many as its stem count, never past
// the staff's last record.
std::vector<int> ChordStems(const StaffStreamView& view, int chord) {
    std::vector<int> stems;
    // The low nibble holds the stem count. Grace chords are read through the same field.
    const int count = ByteAt(view, chord, rec::vrte::kStemCount) & 0x0F;
    for (int at = view.NextRecord(chord); at >= 0 && static_cast<int>(stems.size()) < count; at = view.NextRecord(at)) {
        const int type = view.TypeAt(at);
        if (type == kTypeSend || type < 0) break;
        if (type == kTypeStem) stems.push_back(at);
    }
    return stems;
}

// Writes the whole byte, so the caller has to pass the explicit flag along with the voice.
void SetVoiceByte(ScoreData data, int stem, int voice) {
    const std::span<std::uint8_t> block = EmfCurrentStaffBlock(data, kEditRow);
    EmfSetStemVoice(block, block.data() + layout::staff::kStream + stem, voice);
}

}  // namespace
}  // namespace groupvoice

using namespace groupvoice;

std::int32_t ScoreMidi_SetGroupVoice(ScoreHeader header, ScoreData data, std::int32_t pagePoint, int voice) {
    const int depth = EmfCursorDepth(data, kEditRow);
    // The depth goes above the no-chord value: depth 2 returns 0x2FFFF.
    if (depth != layout::kDepthStaff) return static_cast<std::int32_t>(static_cast<std::uint32_t>(depth) << 16) | kNoChord;
    if (voice < 1 || voice > 4) return kNoChord;
    const int hit = EmfHitTestChord(data, kEditRow, pagePoint);
    if (hit == kChordWalkFailed) return kNoChord;
    const int chord = EmfCurChordOffset(data, kEditRow);
    StaffStreamView view = EmfStaffStreamView(data, kEditRow);
    // Both offsets are checked by record type before their bytes are read as a chord and a stem.
    if (!view || chord < 0 || (view.TypeAt(chord) != kTypeVrte && view.TypeAt(chord) != kTypeGrcn) ||
        view.TypeAt(hit) != kTypeStem) {
        return kNoChord;
    }
    const int number = voice - 1;
    // Has to be read before the write below, as it is the voice handed to the other stem.
    const int old = ByteAt(view, hit, rec::stem::kVoice) & kVoiceMask;
    SetVoiceByte(data, hit, number | kExplicit);
    // The stem that sounded in the voice takes the old one: the two swap.
    view = EmfStaffStreamView(data, kEditRow);
    const std::vector<int> stems = ChordStems(view, chord);
    std::vector<bool> swapped(stems.size(), false);
    for (std::size_t i = 0; i < stems.size(); ++i) {
        const int stem = stems[i];
        const int byte = ByteAt(view, stem, rec::stem::kVoice);
        // The hit stem now has the wanted voice too and must be passed over, or it would get its
        // old one back.
        if (stem == hit || (byte & ~kExplicit) != number) continue;
        // The other stem keeps its explicit flag as it was. Moving a stem from voice 0 with
        // `voice` 3 writes 2 into it and 0 into the stem that had 2.
        SetVoiceByte(data, stem, (byte & kExplicit) | old);
        swapped[i] = true;
    }
    // The ties follow once every stem has its voice: a tie moves the stems
    // at both its ends.
    for (std::size_t i = 0; i < stems.size(); ++i) ScoreMidi_RevoiceTies(data, stems[i], swapped[i] ? old : number);
    ScoreMidi_RenderStaffFrom(header, data, kEditRow, chord, nullptr, 0);
    return chord;
}

// `voice` only names the ties to pass over, those that have it already; the voice given to the
// others is read from the stem itself. Without an open score object for the data nothing is done,
// while the stems' change of voice and the rendering go ahead.
int ScoreMidi_RevoiceTies(ScoreData data, int stem, int voice) {
    if (EmfCursorDepth(data, kEditRow) != layout::kDepthStaff) return 0;
    CEMFScore* score = GetScoreOfData(data);
    StaffStreamView view = EmfStaffStreamView(data, kEditRow);
    if (score == nullptr || !view || view.TypeAt(stem) != kTypeStem) return 0;
    const int own = ByteAt(view, stem, rec::stem::kVoice) & kVoiceMask;
    const int notes = (ByteAt(view, stem, rec::stem::kStemBits) >> 4) & 0x0F;
    const CShortRect staff = ReadRect16(EmfCurrentStaffBlock(data, kEditRow), layout::staff::kRect);
    int revoiced = 0;
    int note = 0;
    bool tieStarts = false;
    for (int at = view.NextRecord(stem); at >= 0; at = view.NextRecord(at)) {
        const int type = view.TypeAt(at);
        if (type == kTypeNote) {
            if (++note > notes) break;
            // Holds for the records after this note until the next one, so a tie is judged by the
            // note it follows. The high nibble tells whether one starts there.
            tieStarts = (ByteAt(view, at, rec::note::kTies) & 0xF0) != 0;
            continue;
        }
        if (type < 0 || type == kTypeSend || type == kTypeStem || type == kTypeVrte || type == kTypeGrcn ||
            type == kTypeBarl) {
            break;
        }
        if (type != kTypeTieb || !tieStarts || ByteAt(view, at, rec::curve::kVoice) == voice) continue;
        // The tie is found again by its first curve point, as a click on it would.
        const int x = ByteAt(view, at, CurvePointX(0)) + staff.left + 5;
        const int y = ByteAt(view, at, CurvePointY(0)) + staff.top + 5;
        int found = -1;
        {
            // The inner block ends `keep` before SetVoiceAtPoint does its own work on the score.
            CScorePos keep(score, kEditRow, 0);
            score->SelectContext();
            POINT point{x, y};
            found = HitTestSymbol(*score, kEditRow, &point);
        }
        // Another symbol may lie at the same point; anything but a tie is left alone and not
        // counted.
        if (found < 0 || RowTag(*score, kEditRow, found) != tag::kTieb) continue;
        if (SetVoiceAtPoint(*score, x, y, own) != 0) ++revoiced;
        // The view is taken afresh after the edit, but `at` is carried on, so the walk counts on
        // the tie's record keeping its offset.
        view = EmfStaffStreamView(data, kEditRow);
    }
    return revoiced;
}

}  // namespace lyr
