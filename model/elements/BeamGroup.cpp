/*
 * Resolves a beam or tuplet from its own record or from a stem, and changes the stems and chords
 * under its members. The constructor finds the group record, takes the member count from it and
 * lets CollectMembers fill the list. The later methods reach stems and chords through
 * LastBeforeMembers, which gives for each member the last such record before it. A group that was
 * not resolved keeps an empty list, and those methods then change nothing.
 */
#include "model/elements/ChordElements.h"
#include "model/elements/ElementGroups.h"
#include "model/elements/ElementLayoutHooks.h"
#include "model/score/EMFScore.h"
#include "store/records/RecordLayouts.h"

namespace lyr {

namespace {

constexpr std::uint8_t kStemDirections = rec::stem::kStemDown | rec::stem::kStemUp;
constexpr std::uint8_t kHeadSides = rec::note::kHeadLeft | rec::note::kHeadRight;

// Only the fourth character changes: the letters b, e, a, m give b, e, a, ~.
std::uint32_t MemberTagOf(std::uint32_t tag) { return (tag & 0x00FFFFFFu) | static_cast<std::uint32_t>('~') << 24; }

}  // namespace

CBeamGroup::CBeamGroup(CEMFScore* score, int row, int offset, std::uint32_t tag) {
    m_pScore = score;
    m_nRow = row;
    if (!score || row < 0 || row > 3 || (tag != tag::kBeam && tag != tag::kTupl)) return;
    score->SelectContext();
    const std::uint32_t memberTag = MemberTagOf(tag);
    CScoreElement at(score, row, offset);
    if (!at.GetData()) return;
    if (RecordTag(at.GetData()) == tag::kStem) {
        // From a stem on to the first beam or member after it.
        bool found = false;
        while (!found && at.Next() >= 0) {
            const std::uint32_t here = RecordTag(at.GetData());
            found = here == tag || here == memberTag;
        }
        if (!found) return;
        if (RecordTag(at.GetData()) == memberTag) {
            const int id = GetField(RecordSpanOf(at.GetData()), rec::beaMember::kBeamId);
            // The group record can lie before the stem, so the search for the same id starts over
            // from the front of the staff.
            at.SetOffset(0);
            found = false;
            while (!found && at.FindNext(tag) >= 0) {
                found = GetField(RecordSpanOf(at.GetData()), rec::beam::kBeamId) == id;
            }
            if (!found) return;
        }
    }
    const std::uint8_t* record = at.GetData();
    if (RecordTag(record) != tag) return;
    const int count = GetField(RecordSpanOf(record), rec::beam::kMemberCount);
    if (count == 0) return;
    m_nTag = tag;
    Resize(count);
    Member(0) = at;
    CollectMembers();
}

int CBeamGroup::CollectMembers() { return CollectWith(true); }

int CBeamGroup::LinkMembers() { return LinkWith(true); }

// One walk serves all members: with stems at 100 and 200 and members at 140 and 240, the answer is
// 100 and 200. A member with nothing wanted before it gets -1, as does a detached one.
std::vector<int> CBeamGroup::LastBeforeMembers(std::uint32_t wanted) {
    std::vector<int> found(m_members.size(), -1);
    if (m_members.empty()) return found;
    CScoreElement walk(Member(0).Score(), Member(0).Row(), -1);
    std::size_t next = 0;
    int last = -1;
    while (next < m_members.size() && walk.Next() >= 0) {
        const int here = walk.Offset();
        // Members lie in stream order; a detached one has none.
        while (next < m_members.size() && m_members[next].Offset() <= here) {
            if (m_members[next].Offset() >= 0) found[next] = last;
            ++next;
        }
        if (RecordTag(walk.GetData()) == wanted) last = here;
    }
    return found;
}

int CBeamGroup::FlipStems() {
    int flipped = 0;
    for (const int offset : LastBeforeMembers(tag::kStem)) {
        if (offset < 0) continue;
        CStemElement stem(Member(0).Score(), Member(0).Row(), offset);
        std::uint8_t* record = stem.GetStem();
        if (!record) continue;
        const RECT box = RecordBoxRect(record);
        const bool emptyBox = box.right <= box.left || box.bottom <= box.top;
        // Only a stem with an empty box and a set direction is turned; direction, flag side and
        // head sides change together.
        if (!emptyBox || (record[18] & kStemDirections) == 0) continue;
        record[18] ^= kStemDirections;
        record[29] ^= rec::stem::kFlagSideBit;
        for (std::uint8_t* note = stem.NextNote(0); note; note = stem.NextNote(0x7FFF)) note[10] ^= kHeadSides;
        ++flipped;
    }
    return flipped;
}

int CBeamGroup::RelayoutChords(int mode) {
    int laidOut = 0;
    // A chord that holds two members comes up twice, so it is laid out and counted twice.
    for (const int offset : LastBeforeMembers(tag::kVrte)) {
        if (offset >= 0 && ElementLayout().LayoutChord(Member(0).Score(), offset, mode, Member(0).Row()) != -1) {
            ++laidOut;
        }
    }
    return laidOut;
}

// Answers for the last stem found, or -1 when no member has one.
int CBeamGroup::SetStemsHidden(int mode) {
    int result = -1;
    for (const int offset : LastBeforeMembers(tag::kStem)) {
        if (offset >= 0) result = CStemElement(Member(0).Score(), Member(0).Row(), offset).SetHidden(mode);
    }
    return result;
}

}  // namespace lyr
