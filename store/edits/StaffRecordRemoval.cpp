/*
 * Removes records from a staff's stream, either the selected ones or the stems of chosen voices,
 * and counts the bytes that went. StaffRemoval walks by offset and remembers the last note and
 * chord, so that a tie or stem finds its owner; each removal closes the gap, and the walk resumes
 * at that offset or at the chord. Bytes are changed in the given block while the hooks and
 * neighbour counts use row 0, so row 0 has to stand on the same staff. The scope version repeats
 * this for the staves it visits.
 */
#include "store/edits/StaffRecordRemoval.h"

#include <cstring>
#include <vector>

#include "store/blocks/BlockFields.h"
#include "store/blocks/ScopeWalk.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/StaffEditRow.h"
#include "store/hooks/StoreHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;

namespace {

// Closes `n` bytes at `offset` of the stream; the header words follow.
int RemoveStreamBytes(std::span<std::uint8_t> staffBlock, int offset, int n) {
    const StaffStreamView view(staffBlock);
    const int used = view.Used();
    // Nothing is touched unless the whole range lies inside the used bytes; an empty range answers
    // 0.
    if (!view || offset < 0 || n <= 0 || offset + n > used) return 0;
    std::uint8_t* stream = staffBlock.data() + staff::kStream;
    // The ranges may overlap, hence memmove. With 200 bytes used, removing 20 at 40 moves bytes 60
    // to 199 down to 40 and zeroes 180 to 199; used falls to 180 and free grows by 20.
    std::memmove(stream + offset, stream + offset + n, static_cast<std::size_t>(used - offset - n));
    std::memset(stream + used - n, 0, static_cast<std::size_t>(n));
    fld::SetU16(staffBlock, staff::kUsed, static_cast<std::uint16_t>(used - n));
    fld::SetU16(staffBlock, staff::kSendOffset, static_cast<std::uint16_t>(view.SendOffset() - n));
    fld::SetU16(staffBlock, staff::kFree, static_cast<std::uint16_t>(fld::U16(staffBlock, staff::kFree) + n));
    return n;
}

// This list overrules the selection: Visit asks it before the removal cases, so a selected barline
// or key signature stays.
bool NeverRemoved(std::uint32_t t) {
    return t == tag::kBarl || t == tag::kBeam || t == tag::kBeaMember || t == tag::kKysg || t == tag::kSbeg ||
           t == tag::kSend || t == tag::kTmsg;
}

// Records that go on their own: notes, staff directions, tuplets, dynamics,
// tempo words, repeat signs and every mark from "tril" on.
bool RemovedAlone(std::uint32_t t, int type) {
    return t == tag::kNote || t == tag::kStdr || t == tag::kTupl || t == tag::kTupMember || t == tag::kDyns ||
           t == tag::kTemp || t == tag::kRepe || (type >= kTypeTril && type <= kTypeCreEnd);
}

class StaffRemoval {
public:
    StaffRemoval(ScoreData data, std::span<std::uint8_t> block, bool selection, const VoiceMask* mask)
        : m_data(data), m_block(block), m_selection(selection), m_mask(mask) {}

    int Run(int* needsRelayout) {
        for (int at = 0;;) {
            // Made anew for each step, because a removal changes the used length and the send
            // offset.
            const StaffStreamView view(m_block);
            if (!view || at > view.SendOffset() || view.LengthAt(at) == 0) break;  // a broken stream ends the walk
            at = Visit(view, at, needsRelayout);
        }
        // Done once after the walk, when the stream is final, rather than for each stem.
        if (m_neighbours) EmfUpdateNeighbourCounts(m_data, kEditRow);
        return m_removed;
    }

private:
    std::span<std::uint8_t> Record(int at) const { return m_block.subspan(staff::kStream + static_cast<std::size_t>(at)); }

    // Removes a record or group; the walk goes on at the same offset.
    int Remove(int at, int n) {
        const int removed = RemoveStreamBytes(m_block, at, n);
        m_removed += removed;
        // After a removal the following record stands at the same offset; if nothing went, the
        // walk must step over the record or it would not end.
        return removed > 0 ? at : at + StaffStreamView(m_block).LengthAt(at);
    }

    // Answers the offset the walk goes on from.
    int Visit(const StaffStreamView& view, int at, int* needsRelayout) {
        const int next = at + view.LengthAt(at);
        const std::uint32_t t = view.TagAt(at);
        const int type = view.TypeAt(at);
        auto record = Record(at);
        if (t == tag::kNote) m_note = at;
        if (t == tag::kVrte || t == tag::kGrcn) m_chord = at;
        // Without a selection just stems and chords are looked at, so other records go only as
        // part of a stem or chord group.
        const bool candidate = m_selection ? (GetField(record, rec::hdr::kFlags) & rec::hdr::kRecordSelected) != 0
                                           : t == tag::kStem || t == tag::kVrte || t == tag::kGrcn;
        if (!candidate || NeverRemoved(t)) return next;
        if (t == tag::kClef) {
            return (GetField(record, rec::clef::kKind) & rec::clef::kNotAtStaffStart) ? Remove(at, view.LengthAt(at))
                                                                                       : next;
        }
        if (t == tag::kVrte || t == tag::kGrcn) {
            // A chord is not removed here but with its last stem, in RemoveStem; being selected by
            // itself only costs it the mark.
            SetField(record, rec::hdr::kFlags, GetField(record, rec::hdr::kFlags) & ~rec::hdr::kRecordSelected);
            return next;
        }
        if (t == tag::kStem) return RemoveStem(view, at, needsRelayout);
        if (t == tag::kTieb || t == tag::kTieEnd) {
            if (m_note >= 0) {
                // A tie's start clears the high half of the note's tie field and its end the low
                // half: 0x21 becomes 0x01 or 0x20.
                auto note = Record(m_note);
                const int ties = GetField(note, rec::note::kTies);
                SetField(note, rec::note::kTies, t == tag::kTieb ? ties & 0x0F : ties & 0xF0);
            }
            return Remove(at, view.LengthAt(at));
        }
        if (t == tag::kArpg) {
            SavedCursor saved;
            // Row 0's position is kept around the call, so the walk's caller finds it unchanged
            // whatever the call does with the row.
            EmfSaveCursor(m_data, kEditRow, saved);
            ScoreObjectCalls().ClearArpeggioStemMarks(m_data, 0, at);
            EmfRestoreCursor(m_data, kEditRow, saved);
            return Remove(at, StaffStreamView(m_block).LengthAt(at));
        }
        return RemovedAlone(t, type) ? Remove(at, view.LengthAt(at)) : next;
    }

    int RemoveStem(const StaffStreamView& view, int at, int* needsRelayout) {
        auto stem = Record(at);
        const int voice = GetField(stem, rec::stem::kVoice) & 3;
        // The mask counts only without a selection; a voice with a zero entry, or no mask at all,
        // keeps its stems.
        if (!m_selection && (!m_mask || (*m_mask)[static_cast<std::size_t>(voice)] == 0)) {
            return at + view.LengthAt(at);
        }
        const std::size_t counter = staff::kVoiceCounters + 2 * static_cast<std::size_t>(voice);
        if (const int n = fld::U16(m_block, counter); n > 0) fld::SetU16(m_block, counter, static_cast<std::uint16_t>(n - 1));
        const int bits = GetField(stem, rec::stem::kStemBits);
        const int duration = GetField(stem, rec::stem::kDuration);
        // The flag is set to 1 and not cleared here, so it can gather the answer over several
        // staves if the caller clears it first.
        if ((bits & 0xF0) == 0 && ((duration & 0x0F) == 1 || (duration & 0x80)) && needsRelayout) *needsRelayout = 1;

        const int chord = m_chord;
        CursorRow row(m_data, kEditRow);
        row.SetCurEntry(cursor::kCurElement, chord);
        row.SetCurEntry(cursor::kCurStem, at);
        row.SetCurrentRecord(chord >= 0 ? chord : at);

        const int groupLength = EmfStemGroupLength(view.Stream(), at);
        // Looked up before the group goes, since its notes tell whether a neighbouring staff is
        // involved.
        for (int n = at; n < at + groupLength && n >= 0; n = view.NextRecord(n)) {
            if (view.TagAt(n) == tag::kNote &&
                (view.Stream()[static_cast<std::size_t>(n) + 10] & (rec::note::kOnStaffBelow | rec::note::kOnStaffAbove))) {
                m_neighbours = true;
            }
        }
        if (chord < 0) return Remove(at, groupLength);

        auto chordRecord = Record(chord);
        const int stems = GetField(chordRecord, rec::vrte::kStemCount) & 0x0F;
        EmfRemoveStemTie(m_data, kEditRow, at);
        const int before = m_removed;
        if (stems > 1) {
            // The chord lies before the stem, so its bytes stay in place and chordRecord still
            // names it after the removal.
            Remove(at, EmfStemGroupLength(StaffStreamView(m_block).Stream(), at));
            const int count = GetField(chordRecord, rec::vrte::kStemCount);
            // Only the low half counts stems and the high half is kept: 0x13 becomes 0x12.
            SetField(chordRecord, rec::vrte::kStemCount, (count & 0xF0) | ((count & 0x0F) - 1));
            if (chord > 0) NotationLayoutCalls().LayoutChord(m_data, chord, kLayoutAfterEdit);
        } else {
            // This comes before the removal because the arpeggio is searched for between chord and
            // stem, and those records go with the chord group.
            if (GetField(stem, rec::stem::kArpeggio) & rec::stem::kCoveredByArpeggio) DetachArpeggio(chord, at);
            Remove(chord, EmfChordGroupLength(StaffStreamView(m_block).Stream(), chord));
        }
        // If nothing went, going back to the chord would meet the same stem again without end.
        if (m_removed == before) return at + StaffStreamView(m_block).LengthAt(at);
        // Both ways the walk goes on from the chord's place.
        return chord;
    }

    // A two-staff arpeggio between the chord and its stem is split off this staff.
    void DetachArpeggio(int chord, int stem) {
        const StaffStreamView view(m_block);
        for (int at = view.NextRecord(chord); at >= 0 && at < stem; at = view.NextRecord(at)) {
            if (view.TagAt(at) == tag::kArpg) {
                ScoreObjectCalls().DetachArpeggioStaff(m_data, 0, at);
                return;
            }
        }
    }

    ScoreData m_data;
    std::span<std::uint8_t> m_block;
    bool m_selection;
    const VoiceMask* m_mask;
    // Offsets of the last note and chord met, -1 until there is one, since 0 is a valid offset.
    int m_note = -1;
    int m_chord = -1;
    int m_removed = 0;
    bool m_neighbours = false;
};

}  // namespace

int EmfDeleteRecordAt(std::span<std::uint8_t> staffBlock, int offset) {
    const StaffStreamView view(staffBlock);
    if (!view || offset < 0 || offset > view.SendOffset()) return 0;
    // Takes the one record without the rest of a chord or stem group; a zero length answers 0.
    return RemoveStreamBytes(staffBlock, offset, view.LengthAt(offset));
}

int EmfDeleteStaffRecords(ScoreData data, std::span<std::uint8_t> staffBlock, int selection,
                          const VoiceMask* voiceMask, int* needsRelayout) {
    if (staffBlock.empty()) return 0;
    StaffRemoval removal(data, staffBlock, selection != 0, voiceMask);
    return static_cast<std::uint16_t>(removal.Run(needsRelayout));
}

int EmfDeleteSelectedRecords(ScoreData data, std::span<std::uint8_t> staffBlock, int* needsRelayout) {
    return EmfDeleteStaffRecords(data, staffBlock, 1, nullptr, needsRelayout);
}

int EmfDeleteStaffVoices(ScoreData data, std::span<std::uint8_t> staffBlock, const VoiceMask& voiceMask) {
    return EmfDeleteStaffRecords(data, staffBlock, 0, &voiceMask, nullptr);
}

int EmfDeleteVoicesInScope(ScoreData data, int scope, std::span<const VoiceMask> masksByPart, int* needsRelayout) {
    int total = 0;
    bool reached = false;
    {
        // The inner block ends the guard before Rebuild, which therefore runs with synchronisation
        // as it was found.
        const MidiSyncOff syncOff;
        reached = VisitStavesOnRowZero(data, scope, [&](int part) {
            // Staves whose part has no mask are skipped and keep their records.
            if (part < 0 || static_cast<std::size_t>(part) >= masksByPart.size()) return;
            total += EmfDeleteStaffRecords(data, EmfCurrentStaffBlock(data, kEditRow), 0,
                                           &masksByPart[static_cast<std::size_t>(part)], needsRelayout);
        });
    }
    // A scope that reached no staff leaves the MIDI data alone; kScopeFromSystem is rebuilt at
    // part depth.
    if (!reached) return 0;
    // A single staff is rendered again by its own edits.
    if (scope != kDepthStaff) ScoreMidiCalls().Rebuild(data, 0, scope == kScopeFromSystem ? kDepthPart : scope);
    return total;
}

}  // namespace lyr
