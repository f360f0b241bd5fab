/*
 * Edits the stems, chords and beams that are selected, one staff of the part at a time, with the
 * staff at hand in row 0. Records lie one behind another in a stream, so inserting or removing one
 * shifts the offsets of those behind it. The operations therefore work from the back to the front,
 * correct offsets by a running shift, or collect them again after each change. Once a staff's
 * records have changed, the staff is rendered or its chords laid out again, and the edits are
 * added to a total over the staves.
 */
#include "notation/edit/operations/StemOperations.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <vector>

#include "model/elements/ChordElements.h"
#include "model/elements/ElementLayoutHooks.h"
#include "model/score/DocumentSettings.h"
#include "notation/edit/records/BeamAtStem.h"
#include "notation/edit/layout/BeamLayout.h"
#include "notation/edit/records/RecordOrder.h"
#include "notation/edit/operations/StemPasses.h"
#include "notation/edit/records/StemWalks.h"
#include "notation/layout/ChordLayout.h"
#include "notation/layout/SymbolLookup.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/BeamJoins.h"
#include "store/edits/BeamRecords.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr std::uint8_t kAlignJoinedVoices = 0x10;  // VOVDocument word 44

// A selected system makes each of its records count as chosen, whatever the record's own selection
// mark says.
bool Chosen(CEMFScore& score, int offset, const StaffMarks& marks) {
    return marks.systemSelected || IsRecordSelected(RowRecord(score, 0, offset));
}

// Id and member count of a beam or member record.
int BeamId(CEMFScore& score, int record) {
    // Heads and members keep the id in different fields, so the tag has to be looked at first. The
    // record passed must be one of the two, as any other tag would be read as a member.
    const RecordSpan r = RowRecord(score, 0, record);
    return RecordTag(r.data()) == tag::kBeam ? GetField(r, rec::beam::kBeamId) : GetField(r, rec::beaMember::kBeamId);
}
int BeamMembers(CEMFScore& score, int record) {
    const RecordSpan r = RowRecord(score, 0, record);
    return RecordTag(r.data()) == tag::kBeam ? GetField(r, rec::beam::kMemberCount)
                                             : GetField(r, rec::beaMember::kMemberCount);
}

// Lays out the chords of row 0's staff that are selected (all of them with
// `all`), reshaping the slurs over them.
void RelayoutStaffChords(CEMFScore& score, bool all, int mode) {
    score.SelectContext();
    CursorRow(score.GetData(), kEditRow).SetCurrentRecord(0);
    RelayoutRowChords(&score, all ? 1 : 0, mode, 0);
}

}  // namespace

// ---- Flip ----

int FlipSelectedStems(CEMFScore& score) {
    int total = 0;
    bool failed = false;
    ForEachStaffOfPart(score, [&](const StaffMarks& marks) {
        if (!marks.Chosen() || failed) return;
        int flipped = 0;
        // Offset of the flipped stem as long as it is the only one and has no beam, else -1. A
        // second flip or a beamed stem resets it.
        int lone = -1;
        int remembered = 0;
        for (const StemAt& stem : RowStems(score)) {
            RecordSpan record = RowRecord(score, 0, stem.offset);
            if (!Chosen(score, stem.offset, marks) || StemNoteCount(record) == 0) continue;
            CStemElement handle(&score, 0, stem.offset);
            if (!handle.FlipStem(0)) continue;
            ++flipped;
            // The span is fetched again after FlipStem, so the flag side and stem bits used below
            // are those after the flip.
            record = RowRecord(score, 0, stem.offset);
            remembered = GetField(record, rec::stem::kFlagSide);
            const int beam = BeamRecordBehind(score, stem.offset);
            if (beam < 0) {
                SetField(record, rec::stem::kFlagSide, remembered & ~rec::stem::kFlagSideBit);
                lone = flipped == 1 ? stem.offset : -1;
                continue;
            }
            lone = -1;
            // A beam with fewer than two members is treated like no beam: the flag side bit is
            // cleared and no beam is laid out.
            if (BeamMembers(score, beam) < 2) {
                SetField(record, rec::stem::kFlagSide, remembered & ~rec::stem::kFlagSideBit);
                continue;
            }
            // In a real beam the bit is toggled for each flipped stem, and the beam is then laid
            // out by the stem's new direction. This happens once per flipped stem, so a beam with
            // three chosen stems is laid out three times.
            SetField(record, rec::stem::kFlagSide, remembered ^ rec::stem::kFlagSideBit);
            const bool up = (StemBits(record) & rec::stem::kStemUp) != 0;
            CScorePos keep(&score, 0, 0);
            LayoutBeamOfStem(score, 0, stem.offset, up ? kBeamFlipHanging : kBeamFlipRising);
        }
        if (flipped == 0) return;
        // A lone unbeamed stem has its bit toggled from the value held in `remembered`, which
        // replaces the clearing done in the loop. If the bit was set after the flip it ends clear,
        // and the other way round. When several stems are flipped, the unbeamed ones keep the
        // cleared bit.
        if (flipped == 1 && lone >= 0) SetField(RowRecord(score, 0, lone), rec::stem::kFlagSide, remembered ^ rec::stem::kFlagSideBit);
        RelayoutStaffChords(score, marks.systemSelected, 0);
        RenderRowStaff(score);
        total += flipped;
    });
    return failed ? -1 : total;
}

// ---- Beam Notes ----

namespace {

// Unbeams every stem of the beams the chosen stems belong to.
void RemoveChosenBeams(CEMFScore& score, const StaffMarks& marks) {
    // The ids are gathered before anything is removed, because one chosen stem condemns its whole
    // beam, including stems that are not selected.
    std::set<int> ids;
    for (const StemAt& stem : RowStems(score)) {
        if (!Chosen(score, stem.offset, marks)) continue;
        const int beam = BeamRecordBehind(score, stem.offset);
        if (beam >= 0) ids.insert(BeamId(score, beam));
    }
    if (ids.empty()) return;
    // Removing shifts later offsets: start again after each removal.
    for (bool removed = true; removed;) {
        removed = false;
        for (const StemAt& stem : RowStems(score)) {
            const int beam = BeamRecordBehind(score, stem.offset);
            if (beam >= 0 && ids.count(BeamId(score, beam)) != 0) {
                RemoveBeamAtStem(score, stem.offset);
                removed = true;
                break;
            }
        }
    }
}

// `afterBarline` runs parallel to `stems`, one entry per stem. `pendingBarline` remembers a
// selected barline until the next stem of the group takes it over.
struct BeamGroup {
    std::vector<int> stems;
    std::vector<bool> afterBarline;  // the stem follows a selected barline inside the group
    bool pendingBarline = false;
};

// A fresh beam id for row 0's staff.
int FreshBeamId(CEMFScore& score) {
    const StaffStreamView view = RowStream(score, 0);
    // Starting at 0 makes the first id 1 on a staff without beams. With ids 2 and 5 present the
    // result is 6; gaps are not filled.
    int top = 0;
    for (int at = 0; view && at >= 0 && at != view.SendOffset(); at = view.NextRecord(at)) {
        const std::uint32_t tag = view.TagAt(at);
        if (tag == tag::kBeam || tag == tag::kBeaMember) top = std::max(top, BeamId(score, at));
    }
    return top + 1;
}

// Beams one group of two or more stems (offsets as they stand now); the links made.
int MakeBeam(CEMFScore& score, const BeamGroup& group) {
    const int n = static_cast<int>(group.stems.size());
    const RecordSpan first = RowRecord(score, 0, group.stems.front());
    // The first stem decides the direction for the whole group, so stems that pointed the other
    // way follow it.
    const int direction = (StemBits(first) & rec::stem::kStemUp) ? rec::stem::kStemUp : rec::stem::kStemDown;
    // Last stem first, so that the offsets of the earlier ones stay good.
    for (int i = n - 1; i >= 0; --i) {
        const int stem = group.stems[static_cast<std::size_t>(i)];
        // The first stem gets 0x0F, the last 0xF0 and those between 0xFF; a group of three gets
        // 0x0F, 0xFF, 0xF0. With two stems there is no middle case.
        const int mask = i == 0 ? 0x0F : i == n - 1 ? 0xF0 : 0xFF;
        // A result of 0 means that the change did not take, so the stem's beam is removed and a
        // new one set with the same mask and direction.
        if (ChangeBeamAtStem(score, stem, mask, direction) == 0) {
            RemoveBeamAtStem(score, stem);
            SetBeamAtStem(score, stem, mask, direction);
        }
    }
    // Each earlier stem's record moved the later stems.
    const int id = FreshBeamId(score);
    // The group's offsets were taken before the beam records went in. Each pass adds the size of
    // the record behind its stem, so the third stem is looked for at its old offset plus one head
    // and one member.
    int shift = 0;
    int head = -1;
    for (int i = 0; i < n; ++i) {
        const int stem = group.stems[static_cast<std::size_t>(i)] + shift;
        const int record = BeamRecordBehind(score, stem);
        // Without a beam record the shift for the later stems would be unknown, so the work on
        // this group stops. The caller counts -1 as no links.
        if (record < 0) return -1;
        if (i == 0) head = record;
        score.SelectContext();
        const auto block = EmfCurrentStaffBlock(score.GetData(), kEditRow);
        if (RowTag(score, 0, record) == tag::kBeam) {
            EmfSetBeamOrTupletFields(block, record, kTypeBeam, id, n, 0, 3);
            SetField(RowRecord(score, 0, record), rec::beam::kValue, 1);
        } else {
            // A member carries its place `i` in the group. The head is written with 0 there, and
            // both carry the shared id and the count n.
            EmfSetBeamOrTupletFields(block, record, kTypeBeaMember, id, n, i, 0);
        }
        RecordSpan stemRecord = RowRecord(score, 0, stem);
        if (group.afterBarline[static_cast<std::size_t>(i)]) SetField(stemRecord, rec::stem::kBeamAcrossBar, 0xF0);
        // The last stem is marked when the group crosses a selected barline anywhere, not only
        // right before that stem.
        if (i == n - 1 && std::find(group.afterBarline.begin(), group.afterBarline.end(), true) != group.afterBarline.end())
            SetField(stemRecord, rec::stem::kBeamAcrossBar, 0x0F);
        shift += RowTag(score, 0, record) == tag::kBeam ? kBeamHeadSize : kBeamMemberSize;
    }
    if (head >= 0) EmfRenumberBeam(score.GetData(), kEditRow, head);
    return n - 1;
}

}  // namespace

// On each staff the old beams of the chosen stems go first, since removing them moves records and
// the group offsets are collected afterwards. The result counts links, so a beam of four notes
// adds 3.
int BeamSelectedNotes(CEMFScore& score) {
    score.SelectContext();
    // Sync stays off while beams are taken apart and rebuilt. The returns further down leave only
    // the per-staff lambda, so the call that turns it on again is reached whichever way a staff
    // ends.
    ScoreMidiCalls().EnableSync(0);
    int total = 0;
    ForEachStaffOfPart(score, [&](const StaffMarks& marks) {
        if (!marks.Chosen()) return;
        RemoveChosenBeams(score, marks);
        // Collect the groups first, then beam them from the last one back.
        std::vector<BeamGroup> done;
        // Index 0 collects stems of kVrte chords and index 1 those of kGrcn chords. Keeping them
        // apart lets a group carry on past chords of the other kind.
        BeamGroup open[2];
        auto close = [&](int kind) {
            if (open[kind].stems.size() >= 2) done.push_back(open[kind]);
            open[kind] = BeamGroup{};
        };
        const StaffStreamView view = RowStream(score, 0);
        int kind = 0;
        for (int at = 0; view && at >= 0 && at != view.SendOffset(); at = view.NextRecord(at)) {
            const std::uint32_t tag = view.TagAt(at);
            if (tag == tag::kVrte || tag == tag::kGrcn) {
                kind = tag == tag::kGrcn ? 1 : 0;
            } else if (tag == tag::kStem) {
                // A stem that is not chosen is skipped without closing the group. If only the
                // first and third of three flagged stems are selected, those two are beamed
                // together.
                if (!Chosen(score, at, marks)) continue;
                // A stem without flags cannot be beamed, so it ends the group of its own kind; the
                // other kind's group stays open.
                if (StemFlagCount(RowRecord(score, 0, at)) < 1) {
                    close(kind);
                    continue;
                }
                BeamGroup& group = open[kind];
                // A barline counts only between two stems of a group. One selected ahead of the
                // group's first stem is dropped here.
                group.afterBarline.push_back(group.pendingBarline && !group.stems.empty());
                group.pendingBarline = false;
                group.stems.push_back(at);
            } else if (tag == tag::kBarl) {
                if (Chosen(score, at, marks)) {
                    // A selected barline lets beams cross it, while one that is not selected
                    // closes the groups of both kinds.
                    open[0].pendingBarline = open[1].pendingBarline = true;
                } else {
                    close(0);
                    close(1);
                }
            }
        }
        close(0);
        close(1);
        if (done.empty()) return;
        std::sort(done.begin(), done.end(),
                  [](const BeamGroup& a, const BeamGroup& b) { return a.stems.front() > b.stems.front(); });
        int links = 0;
        for (const BeamGroup& group : done) links += std::max(0, MakeBeam(score, group));
        if (links == 0) return;
        total += links;
        RenderRowStaff(score);
        ScoreMidiCalls().UpdateCrossMeasureBeams(score.GetData(), 0);
        // Runs after the new beams are in place, so members whose head was lost are taken out
        // before the chords are laid out.
        RepairRowBeams(score);
        RelayoutStaffChords(score, marks.systemSelected, 1);
    });
    score.SelectContext();
    ScoreMidiCalls().EnableSync(1);
    return total;
}

// ---- Split Voices ----

int SplitSelectedVoices(CEMFScore& score) {
    int total = 0;
    bool failed = false;
    ForEachStaffOfPart(score, [&](const StaffMarks& marks) {
        if (!marks.Chosen() || failed) return;
        int split = 0;
        auto stems = RowStems(score);
        // From the last stem back: inserting moves only what follows.
        for (auto it = stems.rbegin(); it != stems.rend(); ++it) {
            const StemAt stem = *it;
            RecordSpan record = RowRecord(score, 0, stem.offset);
            if (!Chosen(score, stem.offset, marks) || StemNoteCount(record) != 2) continue;
            const StaffStreamView view = RowStream(score, 0);
            std::vector<int> notes;
            int beam = -1;
            // Looks for the stem's own notes and stops at the next stem, chord, barline or the
            // staff's end. A beam record counts only while no note has been met, because it stands
            // between the stem and its notes.
            for (int at = view.NextRecord(stem.offset); at >= 0 && at != view.SendOffset(); at = view.NextRecord(at)) {
                const std::uint32_t tag = view.TagAt(at);
                if (tag == tag::kNote) notes.push_back(at);
                else if ((tag == tag::kBeam || tag == tag::kBeaMember) && notes.empty()) beam = at;
                else if (tag == tag::kStem || tag == tag::kVrte || tag == tag::kGrcn || tag == tag::kSend ||
                         tag == tag::kBarl)
                    break;
            }
            if (notes.size() != 2) continue;
            const RecordSpan firstNote = RowRecord(score, 0, notes[0]);
            // The top two bits are replaced and the low six kept, which tells the two notes apart.
            // A value of 0xC5 becomes 0x45 in the first note, and in the second it would become
            // 0x85.
            SetField(firstNote, rec::note::kHead, (GetField(firstNote, rec::note::kHead) & 0x3F) | 0x40);
            const RecordSpan secondNote = RowRecord(score, 0, notes[1]);
            SetField(secondNote, rec::note::kHead, (GetField(secondNote, rec::note::kHead) & 0x3F) | 0x80);
            // Copied by value, since reserving space below moves bytes in the stream and a span
            // would no longer show this stem.
            const std::vector<std::uint8_t> stemCopy(record.begin(), record.end());
            std::vector<std::uint8_t> beamCopy;
            if (beam >= 0 && StemBeamFollows(record)) {
                const RecordSpan b = RowRecord(score, 0, beam);
                beamCopy.assign(b.begin(), b.end());
            }
            score.SelectContext();
            const ScoreData data = score.GetData();
            // The beam copy first, then the stem in front of it: stem, beam, second note.
            if (!beamCopy.empty()) {
                // Both insertions go to the same offset, so the one made last ends up in front.
                // That is why the beam copy is placed before the stem copy.
                CursorRow(data, kEditRow).SetCurrentRecord(notes[1]);
                std::uint8_t* space = EmfReserveRecordSpace(data, kEditRow, static_cast<int>(beamCopy.size()));
                if (!space) {
                    failed = true;
                    return;
                }
                std::copy(beamCopy.begin(), beamCopy.end(), space);
            }
            CursorRow(data, kEditRow).SetCurrentRecord(notes[1]);
            std::uint8_t* space = EmfReserveRecordSpace(data, kEditRow, static_cast<int>(stemCopy.size()));
            if (!space) {
                failed = true;
                return;
            }
            std::copy(stemCopy.begin(), stemCopy.end(), space);
            // The copied stem now stands where the second note used to be.
            const int added = notes[1];
            record = RowRecord(score, 0, stem.offset);
            // The low two bits survive in both stems while the rest is set anew. Bits of 0x15
            // become 0x19 in the first stem and stay 0x15 in the copy, so the two voices point in
            // opposite ways.
            const int low = StemBits(record) & 0x03;
            SetField(record, rec::stem::kStemBits, low | 0x18);
            SetField(record, rec::stem::kVoice, StemVoiceByte(record) & ~rec::stem::kExplicitVoice);
            const RecordSpan copy = RowRecord(score, 0, added);
            SetField(copy, rec::stem::kStemBits, (StemBits(copy) & 0x03) | 0x14);
            SetField(copy, rec::stem::kVoice, StemVoiceByte(copy) & ~rec::stem::kExplicitVoice);
            if (stem.chord >= 0) {
                const RecordSpan chord = RowRecord(score, 0, stem.chord);
                const int count = GetField(chord, rec::vrte::kStemCount);
                // The number of stems sits in the low four bits, and the high four are carried
                // over: 0x21 becomes 0x22. The mask keeps the sum from spilling into the high
                // bits.
                SetField(chord, rec::vrte::kStemCount, (count & 0xF0) | (((count & 0x0F) + 1) & 0x0F));
                // The layout call after the loop takes only selected chords, so a chord chosen
                // through its stem alone has to be marked here to be laid out.
                SetRecordSelected(chord, true);
            }
            ++split;
        }
        if (split == 0) return;
        total += split;
        RenderRowStaff(score);
        RelayoutStaffChords(score, false, 1);
    });
    return failed ? -1 : total;
}

// ---- Vertical alignment ----

namespace {

// The x range is taken from the chord's stems, not from its own box. `narrowest` is the smallest
// stem box width, which ShouldJoin uses as its measure.
struct ChordExtent {
    int offset = -1;
    bool grace = false;
    bool chosen = false;
    int left = 0, right = 0, narrowest = 0;
    int stems = 0;
};

std::vector<ChordExtent> Extents(CEMFScore& score, const StaffMarks& marks) {
    std::vector<ChordExtent> chords;
    for (const int chord : RowChords(score)) {
        ChordExtent e;
        e.offset = chord;
        e.grace = RowTag(score, 0, chord) == tag::kGrcn;
        // Selecting the chord or any one of its stems is enough to make it chosen.
        bool anySelected = IsRecordSelected(RowRecord(score, 0, chord));
        bool first = true;
        for (const int stem : ChordStems(score, chord)) {
            const RECT box = BoxRect(RowRecord(score, 0, stem));
            const int width = box.right - box.left;
            anySelected = anySelected || IsRecordSelected(RowRecord(score, 0, stem));
            e.left = first ? box.left : std::min(e.left, static_cast<int>(box.left));
            e.right = first ? box.right : std::max(e.right, static_cast<int>(box.right));
            e.narrowest = first ? width : std::min(e.narrowest, width);
            first = false;
            ++e.stems;
        }
        e.chosen = marks.systemSelected || anySelected;
        // A chord without stems has no x range to compare, so it is left out.
        if (e.stems > 0) chords.push_back(e);
    }
    return chords;
}

bool ShouldJoin(const ChordExtent& earlier, const ChordExtent& later, int distance) {
    if (distance <= 0) {
        // Without a given distance the reach comes from the narrower width v, in whole numbers: v
        // = 12 gives d = 3 + 24 = 27. If the earlier chord ends at 100, a later one starting at
        // 120 joins because 93 < 100; one starting at 127 does not.
        const int v = std::min(earlier.narrowest, later.narrowest);
        const int d = v / 4 + 2 * v;
        return later.left - d < earlier.right && earlier.left < d + later.right;
    }
    // A positive distance is the widest gap allowed: with 10, an end at 100 and a start at 108
    // join. Overlapping chords have a negative gap and join too.
    return distance >= later.left - earlier.right;
}

// Joins the chord at `later` into the one at `earlier`; false on a store failure.
bool JoinChords(CEMFScore& score, int earlier, int later) {
    score.SelectContext();
    const ScoreData data = score.GetData();
    const auto block = EmfCurrentStaffBlock(data, kEditRow);
    const StaffStreamView view(block);
    const int earlierEnd = earlier + EmfChordGroupLength(view.Stream(), earlier);
    const int laterEnd = later + EmfChordGroupLength(view.Stream(), later);
    // Empty groups, or groups that overlap, are refused while the stream is still untouched.
    if (earlierEnd <= earlier || laterEnd <= later || earlierEnd > later) return false;
    // Boxes and counts of both chords are read now, since the later chord's record is moved and
    // then deleted below.
    const RECT earlierBox = BoxRect(RowRecord(score, 0, earlier));
    const RECT laterBox = BoxRect(RowRecord(score, 0, later));
    const int earlierCount = GetField(RowRecord(score, 0, earlier), rec::vrte::kStemCount);
    const int laterCount = GetField(RowRecord(score, 0, later), rec::vrte::kStemCount);
    // What stands between the chords goes behind the later chord's stems.
    std::uint8_t* stream = block.data() + layout::staff::kStream;
    // Swaps the records between the chords with the later group. With earlierEnd 200, later 230
    // and laterEnd 300, the 70 bytes of the group move to 200 and the 30 bytes before it to 270.
    if (later > earlierEnd) RotateBlock(stream + earlierEnd, later - earlierEnd, laterEnd - later);
    // The later chord's record now stands at earlierEnd, in front of its stems.
    CursorRow(data, kEditRow).SetCurrentRecord(earlierEnd);
    if (!EmfDeleteRecordBytes(data, kEditRow, CVrteElement::kSize)) return false;
    const RecordSpan joined = RowRecord(score, 0, earlier);
    // The stems of both chords now follow the earlier record, so their low four bits are added and
    // its own high bits kept: 0x21 and 0x32 give 0x23.
    SetField(joined, rec::vrte::kStemCount,
             (earlierCount & 0xF0) | (((earlierCount & 0x0F) + (laterCount & 0x0F)) & 0x0F));
    SetRecordBox(joined, RECT{std::min(earlierBox.left, laterBox.left), std::min(earlierBox.top, laterBox.top),
                              std::max(earlierBox.right, laterBox.right),
                              std::max(earlierBox.bottom, laterBox.bottom)});
    return true;
}

}  // namespace

int AlignSelectedChords(CEMFScore& score, int distance) {
    int total = 0;
    bool failed = false;
    // This setting decides only whether a joined chord is laid out and its stems sorted. The
    // joining itself is done either way.
    const bool align = (DocumentSettings().Word(44) & kAlignJoinedVoices) != 0;
    ForEachStaffOfPart(score, [&](const StaffMarks& marks) {
        if (!marks.Chosen() || failed) return;
        int joins = 0;
        // Each join moves records: look again from the start after it.
        for (bool joined = true; joined && !failed;) {
            joined = false;
            // Extents are measured afresh each round, so a chord that has just taken in another is
            // compared with its new width. Three chords within reach of each other thus become one
            // in two joins.
            const auto chords = Extents(score, marks);
            for (std::size_t i = 0; i < chords.size() && !joined; ++i) {
                if (!chords[i].chosen) continue;
                for (std::size_t j = i + 1; j < chords.size(); ++j) {
                    if (chords[j].grace != chords[i].grace) continue;
                    if (chords[j].chosen && ShouldJoin(chords[i], chords[j], distance)) {
                        if (!JoinChords(score, chords[i].offset, chords[j].offset)) {
                            // Ends the loops on this staff and makes the remaining staves return
                            // at once, and the result becomes -1.
                            failed = true;
                            break;
                        }
                        if (align) {
                            ElementLayout().LayoutChord(&score, chords[i].offset, 1, 0);
                            SortChordStems(score, chords[i].offset);
                        }
                        ++joins;
                        joined = true;
                    }
                    break;  // only the next chord of the same kind is compared
                }
            }
        }
        if (joins == 0) return;
        total += joins;
        RenderRowStaff(score);
    });
    return failed ? -1 : total;
}

int AlignSelectedStems(CEMFScore& score) {
    // A separate first pass looks for a selected system, so that -1 is returned before any staff
    // has been changed.
    bool anySystem = false;
    ForEachStaffOfPart(score, [&](const StaffMarks& marks) { anySystem = anySystem || marks.systemSelected; });
    if (anySystem) return -1;
    int total = 0;
    ForEachStaffOfPart(score, [&](const StaffMarks& marks) {
        if (!marks.staffMarked) return;
        const auto chords = RowChords(score);
        // From the last chord back, and in a chord from its last stem back.
        for (auto c = chords.rbegin(); c != chords.rend(); ++c) {
            const auto stems = ChordStems(score, *c);
            // Runs from the last stem down to index 1. Stem 0 already stands right behind its
            // chord record, so it has nothing to be split from.
            for (std::size_t i = stems.size(); i-- > 1;) {
                if (!IsRecordSelected(RowRecord(score, 0, stems[i]))) continue;
                const RecordSpan chord = RowRecord(score, 0, *c);
                const std::vector<std::uint8_t> copy(chord.begin(), chord.end());
                const int count = GetField(chord, rec::vrte::kStemCount);
                score.SelectContext();
                const ScoreData data = score.GetData();
                CursorRow(data, kEditRow).SetCurrentRecord(stems[i]);
                std::uint8_t* space = EmfReserveRecordSpace(data, kEditRow, CVrteElement::kSize);
                if (!space) return;
                std::copy(copy.begin(), copy.end(), space);
                // With four stems and stems 2 and 1 selected, the first split leaves 2 and gives 2
                // to the new chord. The next reads the count again, now 2, and leaves 1 and 1.
                const int rest = (count & 0x0F) - static_cast<int>(i);
                SetField(RowRecord(score, 0, *c), rec::vrte::kStemCount, (count & 0xF0) | static_cast<int>(i));
                // The copied chord record stands at the selected stem's old offset, with that stem
                // and those after it behind it.
                SetField(RowRecord(score, 0, stems[i]), rec::vrte::kStemCount, (count & 0xF0) | rest);
                ElementLayout().LayoutChord(&score, *c, 1, 0);
                ElementLayout().LayoutChord(&score, stems[i], 1, 0);
                ++total;
            }
        }
    });
    if (total > 0) {
        score.SelectContext();
        ScoreMidiCalls().Rebuild(score.GetData(), 0, 256);
    }
    return total;
}

int CountSelectedStemChords(CEMFScore& score) {
    int count = 0;
    bool whole = false;
    ForEachStaffOfPart(score, [&](const StaffMarks& marks) {
        if (marks.systemSelected) whole = true;
        if (whole) return;
        int chord = -1;
        for (const StemAt& stem : RowStems(score)) {
            // Stems of one chord follow each other, so comparing with the last counted chord is
            // enough to count it once however many of its stems are selected.
            if (stem.chord == chord || !IsRecordSelected(RowRecord(score, 0, stem.offset))) continue;
            chord = stem.chord;
            ++count;
        }
    });
    // A selected system anywhere in the part overrides what was counted, and INT_MAX stands for
    // everything.
    return whole ? INT_MAX : count;
}

// ---- Beam repair ----

int RepairRowBeams(CEMFScore& score) {
    int removed = 0;
    for (bool again = true; again;) {
        again = false;
        // The heads are gathered again in each round, and a member whose id has no head among them
        // loses its beam. One removal ends the round, as the offsets behind it are then out of
        // date.
        std::set<int> heads;
        for (const StemAt& stem : RowStems(score)) {
            const int beam = BeamRecordBehind(score, stem.offset);
            if (beam >= 0 && RowTag(score, 0, beam) == tag::kBeam) heads.insert(BeamId(score, beam));
        }
        for (const StemAt& stem : RowStems(score)) {
            const int beam = BeamRecordBehind(score, stem.offset);
            if (beam < 0 || RowTag(score, 0, beam) != tag::kBeaMember || heads.count(BeamId(score, beam)) != 0) continue;
            RemoveBeamAtStem(score, stem.offset);
            ++removed;
            again = true;
            break;
        }
    }
    // Counts heads and members together per id. A head left alone counts 1, so its chord is laid
    // out again as one that no longer shares a beam; these chords do not add to the returned
    // number.
    std::map<int, int> members;
    for (const StemAt& stem : RowStems(score)) {
        const int beam = BeamRecordBehind(score, stem.offset);
        if (beam >= 0) ++members[BeamId(score, beam)];
    }
    for (const StemAt& stem : RowStems(score)) {
        const int beam = BeamRecordBehind(score, stem.offset);
        if (beam >= 0 && members[BeamId(score, beam)] < 2 && stem.chord >= 0)
            ElementLayout().LayoutChord(&score, stem.chord, 1, 0);
    }
    return removed;
}

}  // namespace lyr
