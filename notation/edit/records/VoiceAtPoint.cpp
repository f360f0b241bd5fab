/*
 * Assigns voices to the symbol under a page point. One entry hit-tests any symbol and picks the
 * write path by its record tag: spanner group, paired records, or a stem through the MIDI hooks.
 * The other looks only for a stem box and writes the voice byte directly. Voices count from 0 in
 * the first entry and in the tie helper, but from 1 in the stem setters, hence the `voice + 1`
 * where they meet.
 */
#include "notation/edit/records/VoiceAtPoint.h"

#include "model/elements/ElementGroups.h"
#include "model/score/EMFScore.h"
#include "model/score/ScorePos.h"
#include "notation/edit/records/ChordLookups.h"
#include "notation/edit/records/EditOperationHooks.h"
#include "notation/edit/records/HitTesting.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/layout/StaffGeometry.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

// The stem record of row 0's staff whose box holds the staff point; -1 when none.
int StemAtStaffPoint(CEMFScore& score, int x, int y) {
    const StaffStreamView view = RowStream(score, 0);
    // Box edges count as inside, and the first matching stem in stream order wins where boxes
    // overlap.
    for (int at = 0; view && at >= 0 && at != view.SendOffset(); at = view.NextRecord(at)) {
        if (view.TagAt(at) != tag::kStem) continue;
        const CShortRect box = view.BoxAt(at);
        if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom) return at;
    }
    return -1;
}

// Stored voice byte of an explicit voice 1..4.
int ExplicitVoiceByte(int voice) { return ((voice - 1) & rec::stem::kVoiceMask) | rec::stem::kExplicitVoice; }

// Takes voice 1..4. The write goes through the staff block so that the staff's voice counters
// follow the change; setting the byte in the record alone would leave them behind.
void SetStemVoice(CEMFScore& score, int stem, int voice) {
    const RecordSpan record = RowRecord(score, 0, stem);
    if (record.empty()) return;
    EmfSetStemVoice(EmfCurrentStaffBlock(score.GetData(), kEditRow), record.data(), ExplicitVoiceByte(voice));
}

// The stems at both ends of the tie at `tie` get `voice` (0..3) when theirs differs.
void VoiceTieStems(CEMFScore& score, int tie, int voice) {
    const RecordSpan record = RowRecord(score, 0, tie);
    if (record.empty()) return;
    const RECT box = BoxRect(record);
    // The first stem is looked for 5 units left of the tie's box, at the height of its top.
    const int first = StemAtStaffPoint(score, box.left - 5, box.top);
    int firstWidth = 0;
    if (first >= 0) {
        const RECT stem = BoxRect(RowRecord(score, 0, first));
        firstWidth = stem.right - stem.left;
        if ((StemVoiceByte(RowRecord(score, 0, first)) & rec::stem::kVoiceMask) != voice)
            SetStemVoice(score, first, voice + 1);
    }
    // The second probe lies half the first stem's width past the tie: a right edge at 200 and a
    // width of 12 give x = 206. Without a first stem the width is 0.
    const int second = StemAtStaffPoint(score, box.right + firstWidth / 2, box.bottom);
    // Both probes can land on one stem, which is then handled once.
    if (second >= 0 && second != first &&
        (StemVoiceByte(RowRecord(score, 0, second)) & rec::stem::kVoiceMask) != voice)
        SetStemVoice(score, second, voice + 1);
}

}  // namespace

int SetVoiceAtPoint(CEMFScore& score, int x, int y, int voice) {
    int hit = -1;
    POINT point{x, y};
    {
        CScorePos keep(&score, 0, 0);
        score.SelectContext();
        // Row 0 is put back at the end of this block, before the hit offset is used to read its
        // record.
        hit = HitTestSymbol(score, 0, &point);
    }
    if (hit < 0) return 0;
    const std::uint32_t tag = RowTag(score, 0, hit);
    const int stored = voice == kVoiceNone ? -1 : voice;
    if (tag == tag::kAll8 || tag == tag::kCres) {
        CSpannerGroup group(tag, &score, 0, hit);
        return group.SetVoice(stored) ? 1 : 0;
    }
    if (tag == tag::kDyna) return SetWordOfPairAtPoint(score, hit, kTypeDyna, stored);
    if (tag == tag::kTril) return SetWordOfPairAtPoint(score, hit, kTypeTril, stored);
    if (tag == tag::kSlur) return SetWordOfPairAtPoint(score, hit, kTypeSlur, stored);
    if (tag == tag::kTieb) {
        const int set = SetWordOfPairAtPoint(score, hit, kTypeTieb, stored);
        // kVoiceNone must not reach the stems: as 4 it would be passed on as voice 5, outside the
        // range SetStemVoice takes.
        if (set && voice != kVoiceNone) VoiceTieStems(score, hit, voice);
        return set;
    }
    if (tag == tag::kStem) {
        // Score playback moves the stem with its chord's voices and ties.
        if (voice != kVoiceNone) ScoreMidiCalls().SetGroupVoice(score.GetData(), PackStaffPoint(x, y), hit, voice + 1);
        return 1;
    }
    return 0;
}

bool SetStemVoiceAtPoint(CEMFScore& score, int x, int y, int voice) {
    // Checked up front because ExplicitVoiceByte masks its argument and would fold a voice out of
    // range into another one.
    if (voice < 1 || voice > 4) return false;
    CScorePos keep(&score, 0, 0);
    CStaffGeometry geometry;
    if (!geometry.Init(&score, 0, nullptr)) return false;
    // Stem boxes are in staff coordinates, so the staff's page position is taken off: page x 340
    // with the staff's left at 100 gives 240.
    const int stem = StemAtStaffPoint(score, x - geometry.m_nLeft, y - geometry.m_nTop);
    if (stem < 0) return false;
    SetStemVoice(score, stem, voice);
    return true;
}

}  // namespace lyr
