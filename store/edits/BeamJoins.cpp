/*
 * Ties a stem into a beam group with a neighbouring chord, forward or backward. Both joins search
 * the surrounding chords for a partner stem, take over its voice, find the "beam" record that
 * leads its group, and raise the member count; EmfRenumberBeam then walks the group and rewrites
 * counts, positions and across-bar marks. Without a partner the stem starts a group of its own.
 * Adding or removing records shifts what lies behind them, so the code keeps offsets only in front
 * of an edit and opens the staff again where it needs a fresh view.
 */
#include "store/edits/BeamJoins.h"

#include <cstdlib>
#include <vector>

#include "store/edits/BeamRecords.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/ChordStaffRow.h"
#include "store/edits/StaffEditRow.h"

namespace lyr {

using namespace layout;

namespace {

constexpr int kUp = rec::stem::kStemUp;
constexpr int kDown = rec::stem::kStemDown;
// Byte 19 of a "beam" that note input starts.
constexpr int kNewBeamValue = 2;
// The stem's beam-across-bar byte when its backward beam found no partner.
constexpr int kOpenBackward = 0xF0;

std::vector<int> StemsOf(const ChordStaffRow& walk, int chord) {
    std::vector<int> stems;
    for (int stem = walk.FirstStem(chord); stem >= 0; stem = walk.NextStem(stem)) stems.push_back(stem);
    return stems;
}

// For callers that hold only a read-only view of the block and no EditStaff.
int ByteOf(const StaffStreamView& view, int offset, RecordField field) {
    return GetField(view.Stream().subspan(static_cast<std::size_t>(offset)), field);
}

// Voices of the chord's beamed stems other than `stem`.
unsigned ExcludedVoices(const EditStaff& s, int chord, int stem) {
    // Builds a bit mask with one bit per voice: beamed stems in voices 0 and 2 give 0x05. Those
    // voices already belong to other stems of this chord, so the search must not join their
    // groups.
    unsigned voices = 0;
    for (int other : StemsOf({s.row, s.block, s.view}, chord)) {
        if (other == stem || s.Field(other, rec::stem::kBeamCounts) == 0) continue;
        voices |= 1u << (s.Field(other, rec::stem::kVoice) & rec::stem::kVoiceMask);
    }
    return voices;
}

// The last stem at or before `offset`.
int StemBefore(const EditStaff& s, int offset) {
    // A beam record follows its stem, so calling this with a beam's offset yields the stem that
    // carries it.
    int stem = -1;
    for (int at = 0; at >= 0 && at <= offset; at = s.view.NextRecord(at)) {
        if (s.TypeAt(at) == kTypeStem) stem = at;
    }
    return stem;
}

// The "beam" of the group the stem at `stem` belongs to, or -1.
int MainBeamOf(const EditStaff& s, int stem) {
    int id = -1;
    // Looks only through the records attached to the stem. Tuplet and tie records may stand in
    // between and are passed over; anything else means the stem has no beam. A member record gives
    // just an id, which the second loop resolves to the leading "beam".
    for (int at = s.view.NextRecord(stem); at >= 0; at = s.view.NextRecord(at)) {
        const int type = s.TypeAt(at);
        if (type == kTypeBeam) return at;
        if (type == kTypeBeaMember) {
            id = s.Field(at, rec::beaMember::kBeamId);
            break;
        }
        if (type != kTypeTupl && type != kTypeTupMember && type != kTypeTieb && type != kTypeTieEnd) break;
    }
    // Id 0 names no group: members written without one lead nowhere.
    if (id <= 0) return -1;
    for (int at = 0; at >= 0; at = s.view.NextRecord(at)) {
        if (s.TypeAt(at) == kTypeBeam && s.Field(at, rec::beam::kBeamId) == id) return at;
    }
    return -1;
}

// The stem's box widened by 10 on one side, cut to the quarter at its free end.
CShortRect OwnBeamBox(const EditStaff& s, int stem, bool toTheLeft) {
    CShortRect box = s.BoxAt(stem);
    if (toTheLeft) {
        box.left = static_cast<std::int16_t>(box.left - 10);
    } else {
        box.right = static_cast<std::int16_t>(box.right + 10);
    }
    // For a stem box from 0 to 40, an up stem keeps 0 to 10 and a down stem keeps 30 to 40.
    const int quarter = (box.bottom - box.top) / 4;
    if (s.Field(stem, rec::stem::kStemBits) & kUp) {
        box.bottom = static_cast<std::int16_t>(box.top + quarter);
    } else {
        box.top = static_cast<std::int16_t>(box.bottom - quarter);
    }
    return box;
}

// Turns an existing "beam" record into a new group with a fresh id and this stem as its one
// member. The caller must have put the record in place already.
void StartOwnGroup(const EditStaff& s, int stem, int beam, bool toTheLeft) {
    WriteRect16(s.Record(beam), rec::hdr::kBoxOffset, OwnBeamBox(s, stem, toTheLeft));
    s.SetRecordField(beam, rec::beam::kBeamId, EmfNextId());
    s.SetRecordField(beam, rec::beam::kMemberCount, 1);
    s.SetRecordField(beam, rec::beam::kValue, kNewBeamValue);
}

// The partner of the stem in the chords after (or before) its own; -1 when none.
int FindPartner(const EditStaff& s, int stem, bool forward, bool barlineStop) {
    int previous = -1;
    const int chord = s.ElementOf(stem, &previous);
    if (!IsChordRecordType(s.TypeAt(chord))) return -1;
    const unsigned excluded = ExcludedVoices(s, chord, stem);
    // The elements are collected into a list first so that the search can step backward as easily
    // as forward.
    std::vector<int> elements;
    for (int at = 0; at >= 0; at = s.view.NextElement(at)) elements.push_back(at);
    std::size_t i = 0;
    while (i < elements.size() && elements[i] != chord) ++i;
    if (i == elements.size()) return -1;
    for (;;) {
        if (forward) {
            if (++i >= elements.size()) return -1;
        } else {
            // Tests before it decrements, so the unsigned index stops at the first element instead
            // of wrapping around.
            if (i-- == 0) return -1;
        }
        const int element = elements[i];
        const int type = s.TypeAt(element);
        if (type == kTypeSend || type == kTypeSbeg || (type == kTypeBarl && barlineStop)) return -1;
        // Other elements, including barlines when barlineStop is off, are passed over. A chord
        // without a fitting stem doesn't end the search either; the next chord is tried.
        if (type != kTypeVrte) continue;
        const int partner = EmfPickBeamPartner(s.block, element, stem, excluded);
        if (partner >= 0) return partner;
    }
}

void TakeVoice(const EditStaff& s, int stem, int partner) {
    EmfSetStemVoice(s.block, s.Record(stem).data(), s.Field(partner, rec::stem::kVoice) & rec::stem::kVoiceMask);
}

// The byte has two halves, 0x0F towards the next member and 0xF0 towards the previous one. Only
// the masked half changes: 0x0F with mask 0xF0 switched on becomes 0xFF.
void SetBeamAcrossBar(const EditStaff& s, int stem, int mask, bool on) {
    const int value = s.Field(stem, rec::stem::kBeamAcrossBar);
    s.SetRecordField(stem, rec::stem::kBeamAcrossBar, on ? value | mask : value & ~mask);
}

}  // namespace

int EmfPickBeamPartner(std::span<const std::uint8_t> staffBlock, int chord, int newStem, unsigned excludedVoices) {
    const StaffStreamView view(staffBlock);
    if (!view || view.TypeAt(newStem) != kTypeStem) return -1;
    // The walk only reads; the row is not needed.
    const ChordStaffRow walk{CursorRow({}, -1), {}, view};
    const int newBits = ByteOf(view, newStem, rec::stem::kStemBits);
    const int newEnd = view.BoxAt(newStem).bottom;
    int best = -1;
    int bestDistance = 0;
    for (int stem : StemsOf(walk, chord)) {
        if (stem == newStem || ByteOf(view, stem, rec::stem::kBeamCounts) == 0) continue;
        const int bits = ByteOf(view, stem, rec::stem::kStemBits);
        const bool up = (bits & kUp) && (newBits & kUp);
        const bool down = (bits & kDown) && (newBits & kDown);
        // Both stems must share a direction, and the candidate must already be beamed in a voice
        // that isn't excluded.
        if (!up && !down) continue;
        if (excludedVoices & (1u << (ByteOf(view, stem, rec::stem::kVoice) & rec::stem::kVoiceMask))) continue;
        const CShortRect box = view.BoxAt(stem);
        const int distance = std::abs((up ? box.bottom : box.top) - newEnd);
        // The closest candidate wins, and on a tie the first one stays. With newEnd 40 and up
        // stems ending at 30 and 44, the distances are 10 and 4, so the second is taken.
        if (best < 0 || distance < bestDistance) {
            best = stem;
            bestDistance = distance;
        }
    }
    return best;
}

int EmfJoinBeamForward(ScoreData data, int row, int beam, int stem, int barlineStop) {
    EditStaff s = OpenEditStaff(data, row);
    if (!s || s.TypeAt(stem) != kTypeStem || s.TypeAt(beam) != kTypeBeam || beam < stem) return kEditFailed;
    const int partner = FindPartner(s, stem, true, barlineStop != 0);
    if (partner < 0) {
        StartOwnGroup(s, stem, beam, false);
        return 0;
    }
    TakeVoice(s, stem, partner);
    const int main = MainBeamOf(s, partner);
    // The partner has no group to enter, or is already led by this beam; only the voice has
    // changed.
    if (main < 0 || main == beam) return 1;
    const int id = s.Field(main, rec::beam::kBeamId);
    const int count = s.Field(main, rec::beam::kMemberCount);
    // The edits below happen behind main, so its offset stays valid for the count and the
    // renumbering. A group of 3 ends up with count 4.
    if (main < beam) {
        // The group starts before the new stem: it becomes a member.
        EmfRemoveBeamOrTuplet(data, row, stem, beam, kTypeBeam);
        EmfAddBeamOrTuplet(data, row, stem, kTypeBeaMember, id, count + 1, 0, 0);
        OpenEditStaff(data, row).SetRecordField(main, rec::beam::kMemberCount, count + 1);
        EmfRenumberBeam(data, row, main);
        return 1;
    }
    // The new stem stands in front of the group: its "beam" leads it now.
    s.SetRecordField(beam, rec::beam::kBeamId, id);
    s.SetRecordField(beam, rec::beam::kMemberCount, count + 1);
    s.SetRecordField(beam, rec::beam::kValue, s.Field(main, rec::beam::kValue));
    // The old leader is demoted: its "beam" is swapped for a member record on the same stem. This
    // happens behind the new beam, whose offset therefore still holds for the renumbering.
    const int mainStem = StemBefore(s, main);
    if (EmfRemoveBeamOrTuplet(data, row, mainStem, main, kTypeBeam) == 1) {
        EmfAddBeamOrTuplet(data, row, mainStem, kTypeBeaMember, id, count + 1, 0, 0);
    }
    EmfRenumberBeam(data, row, beam);
    return 1;
}

int EmfJoinBeamBackward(ScoreData data, int row, int beam, int stem, int barlineStop) {
    EditStaff s = OpenEditStaff(data, row);
    if (!s || s.TypeAt(stem) != kTypeStem || s.TypeAt(beam) != kTypeBeaMember || beam < stem) return kEditFailed;
    const int partner = FindPartner(s, stem, false, barlineStop != 0);
    if (partner < 0) {
        // A member record can't lead a group, so it is replaced by a "beam" before the stem starts
        // its own.
        EmfRemoveBeamOrTuplet(data, row, stem, beam, kTypeBeaMember);
        const int own = EmfAddBeamOrTuplet(data, row, stem, kTypeBeam, 0, 0, 0, 3);
        if (own == kEditFailed) return kEditFailed;
        // The swap changed the block, so the staff is opened again before writing to it.
        s = OpenEditStaff(data, row);
        StartOwnGroup(s, stem, own, true);
        s.SetRecordField(stem, rec::stem::kBeamAcrossBar, kOpenBackward);
        return 0;
    }
    TakeVoice(s, stem, partner);
    const int main = MainBeamOf(s, partner);
    if (main < 0) return 1;
    const int count = s.Field(main, rec::beam::kMemberCount);
    // The member record already exists and is filled in place. No record moves, so s and main
    // remain usable.
    EmfSetBeamOrTupletFields(s.block, beam, kTypeBeaMember, s.Field(main, rec::beam::kBeamId), count + 1, 0, 0);
    s.SetRecordField(main, rec::beam::kMemberCount, count + 1);
    EmfRenumberBeam(data, row, main);
    return 1;
}

int EmfRenumberBeam(ScoreData data, int row, int beam) {
    const EditStaff s = OpenEditStaff(data, row);
    if (!s || s.TypeAt(beam) != kTypeBeam) return kEditFailed;
    const int id = s.Field(beam, rec::beam::kBeamId);
    const int count = s.Field(beam, rec::beam::kMemberCount);
    int member = StemBefore(s, beam);
    if (member >= 0) {
        // The beam's box starts at the left edge of its leading stem, which may have changed when
        // a new leader took over.
        CShortRect box = s.BoxAt(beam);
        box.left = s.BoxAt(member).left;
        WriteRect16(s.Record(beam), rec::hdr::kBoxOffset, box);
    }
    int stem = member;
    int position = 0;
    bool barline = false;
    // The leader has position 0, so a count of 3 looks for members 1 and 2 and then stops.
    // Reaching the staff's end first also stops it, with the count left as it was.
    for (int at = s.view.NextRecord(beam); at >= 0 && position + 1 < count; at = s.view.NextRecord(at)) {
        const int type = s.TypeAt(at);
        if (type == kTypeSend) break;
        if (type == kTypeBarl) barline = true;
        if (type == kTypeStem) stem = at;
        // Members of other groups in between are ignored, though barlines among them still count
        // for this group.
        if (type != kTypeBeaMember || s.Field(at, rec::beaMember::kBeamId) != id || stem < 0) continue;
        ++position;
        s.SetRecordField(at, rec::beaMember::kMemberCount, count);
        s.SetRecordField(at, rec::beaMember::kPosition, position);
        // A barline between two members marks both sides of the crossing: the earlier stem's
        // forward half and this stem's backward half. Without one, both halves are cleared.
        if (member >= 0) SetBeamAcrossBar(s, member, 0x0F, barline);
        SetBeamAcrossBar(s, stem, 0xF0, barline);
        barline = false;
        // An inner member needs beams on both sides, so an empty half is filled from the other:
        // 0x20 and 0x02 both become 0x22. The last member is left one-sided.
        if (position + 1 < count) {
            const int counts = s.Field(stem, rec::stem::kBeamCounts);
            if ((counts & 0x0F) == 0) s.SetRecordField(stem, rec::stem::kBeamCounts, counts | (counts >> 4));
            if ((counts & 0xF0) == 0) s.SetRecordField(stem, rec::stem::kBeamCounts, counts | (counts << 4));
        }
        member = stem;
    }
    return 1;
}

}  // namespace lyr
