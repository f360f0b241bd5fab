/*
 * Walks the current staff once, keeping a source and a destination clef and key in step with the
 * records it meets, and rewrites the notes of selected stems so that they sound the same on the
 * destination side. Each note goes through a pitch number: the source side reads it, the
 * destination side spells it. Chords are laid out again one behind the walk, and stem directions
 * are settled in a second pass that reads the new steps.
 */
#include "tools/transpose/PasteAdapter.h"

#include "model/elements/RecordAccess.h"
#include "model/score/EMFScore.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/layout/ChordLayout.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "tools/transpose/PitchTables.h"
#include "tools/transpose/StaffRecords.h"
#include "tools/transpose/StemDirections.h"

namespace lyr {

using namespace pitch;
using namespace transpose;

namespace {

// The accidental memory has 256 entries, one for each position from 0 to this.
constexpr int kLastPosition = 255;

}  // namespace

PasteAdapter::PasteAdapter(CEMFScore& score, int sourceClef, int sourceKey) : m_score(score) {
    m_source.SetClefKey(sourceClef, sourceKey);
    // The destination starts as clef 1 without accidentals and holds that until the row's own clef
    // and key records replace it.
    m_destination.SetClefKey(1, 0);
}

void PasteAdapter::Run(bool adjustStems, bool useSelection, bool keepSourceKey, int octaveFold) {
    CEMFScore& score = m_score;
    score.SelectContext();
    if (RowStream(score, 0).Used() == 0) return;
    const int unit = StaffUnit(score);
    bool stemSelected = false;
    int previousChord = -1;
    bool previousMarked = false;
    // A chord is laid out only when the next one or the end of the staff is reached, because its
    // notes follow its own record and must all be re-spelled first. Chords without a selected stem
    // are skipped.
    auto layOutPrevious = [&] {
        if (previousChord >= 0 && previousMarked) LayoutChord(&score, previousChord, 1, 0, 0);
    };
    for (int at = 0; at >= 0; at = RowStream(score, 0).NextRecord(at)) {
        const std::uint32_t tag = RowStream(score, 0).TagAt(at);
        const RecordSpan record = RowRecord(score, 0, at);
        if (record.empty()) continue;
        switch (tag) {
            case tag::kClef: {
                const int code = GetField(record, rec::clef::kKind) & rec::clef::kKindMask;
                // Taking a clef also resets the key to 0 on that side, so a key signature has to
                // follow the clef to count.
                if (IsRecordSelected(record) || !useSelection) m_source.SetClefKey(code, 0);
                m_destination.SetClefKey(code, 0);
                break;
            }
            case tag::kKysg: {
                const int count = GetField(record, rec::kysg::kAccidentalCount);
                // Keys are signed counts: three flats become -3, three sharps 3.
                const int key = GetField(record, rec::kysg::kKeyType) == rec::kysg::kFlats ? -count : count;
                m_destination.key = Wrap(key);
                if (!keepSourceKey) m_source.key = Wrap(key);
                // A written accidental holds to its barline, and a new key starts afresh.
                m_accidentals.fill(0);
                break;
            }
            case tag::kBarl: m_accidentals.fill(0); break;
            case tag::kStem:
                // The stem's selection decides for the notes after it; a note's own selection is
                // not looked at.
                stemSelected = IsRecordSelected(record);
                if (stemSelected) previousMarked = true;
                break;
            case tag::kVrte:
            case tag::kGrcn:
                layOutPrevious();
                previousChord = at;
                previousMarked = false;
                break;
            case tag::kSend: layOutPrevious(); break;
            case tag::kNote: {
                if (!stemSelected) break;
                // With the same clef index and key on both sides the spelling could not change, so
                // the note is left alone.
                if (ClefIndex(m_source.clef) == ClefIndex(m_destination.clef) && m_source.key == m_destination.key) break;
                const int old = GetField(record, rec::note::kStep);
                const int byte12 = GetField(record, rec::note::kAccidental);
                std::uint8_t code = static_cast<std::uint8_t>(byte12 & 0xF8);
                // The memory is indexed by the step before re-spelling, so it belongs to the
                // source side. A note without a written accidental takes the one remembered there;
                // a written one replaces it.
                std::uint8_t& remembered = m_accidentals[static_cast<std::size_t>(old)];
                if (code == 0) code = remembered;
                else remembered = code;
                const int sounding = m_source.PastePitch({old, code});
                WrittenNote spelled = m_destination.PasteSpell(sounding);
                if (octaveFold != 0) {
                    // The limits lie 2 * octaveFold positions beyond the staff's 128 to 136: a
                    // fold of 10 gives 108 and 156. The shift is made once, so a very distant note
                    // may remain outside.
                    if (spelled.position < 2 * (64 - octaveFold)) spelled = m_destination.PasteSpell(sounding + 12);
                    else if (spelled.position > 2 * octaveFold + 136) spelled = m_destination.PasteSpell(sounding - 12);
                }
                // A note whose pitch has no place on the staff's positions stays as it was.
                if (spelled.position < 0 || spelled.position > kLastPosition) break;
                SetField(record, rec::note::kStep, spelled.position);
                // The kMarked bits survive only if the new spelling still writes an accidental.
                const int kept = (byte12 & kOtherUses) | (spelled.code != 0 ? (byte12 & kMarked) : 0);
                SetField(record, rec::note::kAccidental, kept | spelled.code);
                const int move = TieMove(unit, old - spelled.position);
                const StaffStreamView view = RowStream(score, 0);
                // Tie records directly after the note move with it; the first record of another
                // kind ends the run.
                for (int tie = view.NextRecord(at); tie >= 0; tie = view.NextRecord(tie)) {
                    const std::uint32_t tieTag = view.TagAt(tie);
                    if (tieTag != tag::kTieb && tieTag != tag::kTieEnd) break;
                    AddToWords(RowRecord(score, 0, tie), {kCurveStart, kCurveFirst, kCurveSecond, kCurveEnd}, move);
                }
                break;
            }
            default: break;
        }
    }
    // This must follow the loop, since directions depend on the rewritten steps.
    if (adjustStems) AdjustSelectedStems();
}

void PasteAdapter::AdjustSelectedStems() {
    CEMFScore& score = m_score;
    StemDirections directions;
    bool selected = false;
    const StaffStreamView view = RowStream(score, 0);
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        const std::uint32_t tag = view.TagAt(at);
        const RecordSpan record = RowRecord(score, 0, at);
        if (tag == tag::kStem) {
            selected = IsRecordSelected(record);
            // Each stem is announced, selected or not, but only selected ones contribute notes and
            // beam groups. Directions are applied after the whole row is read, when the groups are
            // complete.
            directions.BeginStem(at);
        } else if ((tag == tag::kBeam || tag == tag::kBeaMember) && selected) {
            directions.JoinGroup(tag == tag::kBeam ? GetField(record, rec::beam::kBeamId) : GetField(record, rec::beaMember::kBeamId), true);
        } else if (tag == tag::kNote && selected) {
            directions.AddNote(GetField(record, rec::note::kStep));
        }
    }
    directions.Apply(score);
}

void PasteAdaptation::Run(CEMFScore* score, int sourceClef, int sourceKey, int adjustStems, int useSelection,
                          int keepSourceKey, int octaveFold) {
    if (score == nullptr) return;
    // A fresh adapter for each call keeps accidentals, clefs and keys of one paste out of the
    // next.
    PasteAdapter(*score, sourceClef, sourceKey).Run(adjustStems != 0, useSelection != 0, keepSourceKey != 0, octaveFold);
}

}  // namespace lyr
