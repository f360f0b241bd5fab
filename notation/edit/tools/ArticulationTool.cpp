/*
 * Puts articulation marks, tremolos, bowings and trills on the selected stems of a page, and takes
 * marks off again. A click finds the active tool and edit mode first, then either applies or
 * removes; the run without a point erases many kinds of marks at once. All of these go through one
 * page walk, which holds the undo step and tells the work on each staff whether its page or system
 * is selected as a whole. Most marks are bits inside the stem record, while trills, slurs and
 * dynamics are records of their own, so adding or deleting them shifts the stream and the loops
 * must correct their offsets.
 */
#include "notation/edit/tools/ArticulationTool.h"

#include <algorithm>
#include <array>

#include "model/score/DocumentSettings.h"
#include "model/score/EMFScore.h"
#include "model/score/ScorePos.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/records/RowWalks.h"
#include "notation/edit/records/StemWalks.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "notation/edit/operations/TieLinking.h"
#include "notation/layout/ChordLayout.h"
#include "store/edits/MarksAtPoint.h"
#include "store/edits/RecordsAtPoint.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace artic {

// The order in which the current tool is looked for.
constexpr std::array<int, 15> kSearchOrder = {tool::kStaccato, tool::kTenuto, tool::kAccent,  tool::kSoftAccent, tool::kFermata,
                                              tool::kMordent,  tool::kInvertedMordent, 16443, 16444, 16445,
                                              16446,     tool::kTrill,    tool::kLegato, tool::kDownBow, tool::kUpBow};

constexpr bool IsTremolo(int tool) { return tool >= tool::kFirstTremolo && tool <= tool::kLastTremolo; }

// Where a mark lives in the stem: the byte, the bits it owns, its value above
// and below, and the byte its playback style goes to with the settings byte
// it comes from (0: none).
struct StemMark {
    int tool;
    int byte;
    std::uint8_t mask, above, below;
    int styleByte;
    std::size_t settingsByte;
};
// Each mark owns two bits: the upper one says it is present, the lower one that it is below. Byte
// 21 holds four such pairs, so staccato above (0x80) and tenuto below (0x30) give 0xB0. The two
// accents share style byte 35, so the one applied last sets it.
constexpr std::array<StemMark, 7> kStemMarks = {{
    {tool::kStaccato, 21, 0xC0, 0x80, 0xC0, 32, markdefaults::kStaccato},
    {tool::kTenuto, 21, 0x30, 0x20, 0x30, 33, markdefaults::kTenuto},
    {tool::kAccent, 21, 0x0C, 0x08, 0x0C, 35, markdefaults::kAccent},
    {tool::kSoftAccent, 21, 0x03, 0x02, 0x03, 35, markdefaults::kAccent},
    {tool::kFermata, 25, 0x03, 0x02, 0x03, 34, markdefaults::kFermata},
    {tool::kMordent, 22, 0xC0, 0x80, 0xC0, 0, 0},
    {tool::kInvertedMordent, 23, 0xC0, 0x80, 0xC0, 0, 0},
}};
// A null answer means the tool is not a plain stem mark, and the callers go on to test for their
// other kinds.
const StemMark* StemMarkOf(int tool) {
    for (const StemMark& mark : kStemMarks) {
        if (mark.tool == tool) return &mark;
    }
    return nullptr;
}

// Style byte 35 is the highest one written, so a stem record must have at least 36 bytes.
constexpr int kStemBytes = 36;
constexpr int kSelected = 0x01;
constexpr std::uint8_t kPageSelected = 0x80;
constexpr int kPageFlag = 8;
constexpr int kSystemFlag = 4;
constexpr int kTrillKind = 1;
constexpr std::size_t kTrillStyleSetting = 98;
// Re-runs of a deletion at one offset before the walk moves on (the stream closes up).
constexpr int kRetriesAtOffset = 16;

// A value above 15 means that some bit of the upper half of the byte is set.
bool HasNotes(const std::uint8_t* stem) { return stem[rec::stem::kStemBits.offset] > 15; }
// Any page or system flag chooses the record, otherwise its own selection bit decides.
bool Chosen(const std::uint8_t* record, int flags) { return flags != 0 || (record[5] & kSelected) != 0; }
bool Within(std::uint32_t tag, std::uint32_t first, std::uint32_t second) { return tag == first || tag == second; }
}  // namespace artic

int ArticulationTool::Run() { return EraseMarks(); }

// FindTool has to run first, as it sets the edit mode tested here. Removal ignores the point and
// works on the selection.
int ArticulationTool::Run(int x, int y) {
    FindTool();
    return m_editMode == editmode::kDeleteGroup ? RemoveMark() : ApplyAt(x, y);
}

int ArticulationTool::FindTool() {
    m_editMode = ToolState().ToolState() & (editmode::kInsert | editmode::kChange | editmode::kDeleteGroup);
    // The tool is cleared before the early return, so a tool from an earlier run cannot linger.
    m_tool = 0;
    if (m_editMode == 0) return 0;
    for (int tool : artic::kSearchOrder) {
        if (IsToolOn(tool)) {
            m_tool = tool;
            break;
        }
    }
    // Slurs can only be removed here, so in the other modes this tool counts as none.
    if (m_tool == tool::kLegato && m_editMode != editmode::kDeleteGroup) m_tool = 0;
    return m_tool;
}

// Runs the given work on each staff of the page inside one undo step and combines the answers. The
// step is closed with that result, so the work must return nonzero when it changed something. The
// inner block ends the life of `keep` before the step is closed.
template <class PerStaff>
int ArticulationTool::WalkPage(PerStaff perStaff) {
    m_score.SelectContext();
    m_score.BeginUndoStep(undo::kScore);
    int changed = 0;
    {
        CScorePos keep(&m_score, m_row, 0);
        const bool wholePage = HasFlag(LevelFlags(m_score, m_row, layout::kLevelPage), artic::kPageSelected);
        int flags = wholePage ? artic::kPageFlag : 0;
        ForEachSystemOfPage(m_score, m_row, [&](int) {
            // The system flag holds for one system and is cleared after it, while the page flag
            // stays. On a selected page, a selected system gives 8 | 4 = 12 and the next
            // unselected one 8.
            if (HasFlag(LevelFlags(m_score, m_row, layout::kLevelSystem), kSystemSelected)) flags |= artic::kSystemFlag;
            ForEachStaffOfSystem(m_score, m_row, [&](int) {
                // The geometry is set for each staff anew, because InsertTrill takes its origin
                // and line spacing from it.
                m_geometry.Init(&m_score, m_row, nullptr);
                // The call stands on the right of |=, so every staff is worked on even after one
                // has reported a change.
                changed |= perStaff(flags);
            });
            flags &= ~artic::kSystemFlag;
        });
    }
    m_score.EndUndoStep(changed);
    return changed;
}

// Every stem of a chord ("vrte") of the row's staff, selected or reached by
// the flags, that carries notes.
template <class PerStem>
int ArticulationTool::ForSelectedStems(int flags, PerStem perStem) {
    int answer = 0;
    // The stems are gathered before any is touched, so that records inserted by the work cannot
    // disturb the walk.
    std::vector<StemAt> stems;
    {
        m_score.SelectContext();
        const StaffStreamView view = RowStream(m_score, m_row);
        int chord = -1;
        for (int at = 0; view && at >= 0 && at != view.SendOffset(); at = view.NextRecord(at)) {
            const std::uint32_t tag = view.TagAt(at);
            // Each stem belongs to the last chord seen. A stem before the first chord keeps -1,
            // which ApplyToStem and RemoveFromStem refuse.
            if (tag == tag::kVrte || tag == tag::kGrcn) chord = at;
            if (tag == tag::kStem) stems.push_back(StemAt{at, chord, false});
        }
    }
    // A mark changes no record's length, so the offsets stay good; a trill
    // goes in before its chord, so the rest are taken again after it.
    for (std::size_t i = 0; i < stems.size(); ++i) {
        // The record is fetched again for each stem, since an insertion for an earlier one may
        // have moved it.
        const std::uint8_t* stem = CScoreElement(&m_score, m_row, stems[i].offset).GetIf(tag::kStem, artic::kStemBytes);
        if (!stem || !artic::Chosen(stem, flags) || !artic::HasNotes(stem)) continue;
        const int before = m_score.GetData() ? RowStream(m_score, m_row).SendOffset() : 0;
        answer |= perStem(stems[i].chord, stems[i].offset);
        // The end record's shift is the number of bytes added. If it moves from 900 to 940, a
        // later stem at 500 is now at 540, and its chord moves by the same 40.
        const int grown = RowStream(m_score, m_row).SendOffset() - before;
        if (grown != 0) {
            for (std::size_t j = i + 1; j < stems.size(); ++j) {
                stems[j].offset += grown;
                stems[j].chord += grown;
            }
        }
    }
    return answer;
}

int ArticulationTool::ApplyAt(int x, int y) {
    if (FindTool() == 0) return 0;
    if (m_tool == tool::kTrill || m_tool == tool::kLegato) {
        m_placement = 1;
    } else {
        m_score.SelectContext();
        CScoreElement chord(&m_score, m_row, 0);
        const POINT local = chord.ToStaffCoords(x, y);
        // The click must hit a chord, but that chord only decides the placement. The mark itself
        // goes to the selected stems.
        if (chord.FindAt(local.x, local.y, tag::kVrte) < 0) return 0;
        const RECT box = BoxOf(chord.GetData());
        if (artic::IsTremolo(m_tool)) {
            m_placement = 0;
        } else {
            // y grows downwards: for a box from 20 to 60 the middle is 40, so a click at 30 gives
            // 1 (above) and one at 40 gives 2 (below).
            m_placement = local.y < (box.top + box.bottom) / 2 ? 1 : 2;
        }
    }
    return WalkPage([&](int flags) {
        return ForSelectedStems(flags, [&](int chord, int stem) { return ApplyToStem(chord, stem); });
    });
}

// Lays the chord out again after its stem's bits have changed, so callers use it only when a byte
// really differs.
void ArticulationTool::Relayout(int chord, int stem) {
    m_score.SelectContext();
    EmfSetChordNote(m_score.GetData(), m_row, chord, stem, -1);
    LayoutChord(&m_score, chord, 1, m_row, 0);
}

// Writes the current tool's mark into the stem, or inserts a trill. The answer is 1 even if the
// mark was already there, but the layout is redone only after a real change.
int ArticulationTool::ApplyToStem(int chord, int stem) {
    if (stem <= 0 || chord <= 0) return 0;
    m_score.SelectContext();
    if (!CScoreElement(&m_score, m_row, chord).GetIf(tag::kVrte, TypeSize(kTypeVrte))) return 0;
    std::uint8_t* record = CScoreElement(&m_score, m_row, stem).GetIf(tag::kStem, artic::kStemBytes);
    if (!record) return 0;
    const bool below = m_placement == 2;
    bool changed = false;
    // Replaces only the masked bits: with 0x20 in the byte, mask 0xC0 and value 0xC0 give 0xE0.
    // The value itself is not masked, so it must lie within the mask. `changed` collects over
    // several writes.
    const auto write = [&](int byte, std::uint8_t mask, std::uint8_t value) {
        const auto now = static_cast<std::uint8_t>((record[byte] & ~mask) | value);
        changed |= now != record[byte];
        record[byte] = now;
    };
    if (const artic::StemMark* mark = artic::StemMarkOf(m_tool)) {
        write(mark->byte, mark->mask, below ? mark->below : mark->above);
        if (mark->styleByte) {
            // The playback style fills its whole byte and is taken from the document's settings
            // each time the mark is applied.
            write(mark->styleByte, 0xFF, DocumentSettings().Byte(mark->settingsByte));
        }
    } else if (artic::IsTremolo(m_tool)) {
        const int value = record[rec::stem::kDuration.offset] & rec::stem::kValueMask;
        // Stems with these two values take no tremolo; RemoveFromStem makes the same test.
        if (value == 1 || value == 2) return 0;
        // The tremolo is stored as the tool's distance from kInvertedMordent, which must fit into
        // the three masked bits.
        write(26, 0x07, static_cast<std::uint8_t>(m_tool - tool::kInvertedMordent));
    } else if (m_tool == tool::kDownBow || m_tool == tool::kUpBow) {
        const std::uint8_t bit = m_tool == tool::kDownBow ? 0x80 : 0x40;
        // The bowings exclude each other, because the mask clears both bits before one is set. A
        // down-bow on 0x42 gives 0x82, which leaves the fermata bits alone.
        if (!(record[25] & bit)) write(25, 0xC0, bit);
    } else if (m_tool == tool::kTrill) {
        if (m_editMode != editmode::kInsert && m_editMode != editmode::kChange) return 0;
        return InsertTrill(chord, stem);
    } else {
        return 0;
    }
    if (changed) Relayout(chord, stem);
    return 1;
}

int ArticulationTool::InsertTrill(int chord, int stem) {
    m_score.SelectContext();
    const std::uint8_t* stemRecord = CScoreElement(&m_score, m_row, stem).GetData();
    const std::uint8_t* chordRecord = CScoreElement(&m_score, m_row, chord).GetData();
    if (!stemRecord || !chordRecord) return 0;
    // Both boxes are copied before the insertion, since the record pointers may no longer be valid
    // after it.
    const RECT stemBox = BoxOf(stemRecord);
    const RECT chordBox = BoxOf(chordRecord);
    const int spacing = m_geometry.m_nSpacing;
    const int x = (stemBox.left + stemBox.right) / 2 + m_geometry.m_nLeft;
    // The trill sits one spacing above the higher of the chord's top and a line one spacing above
    // the staff's origin. With spacing 8 and origin 300, a chord top of -20 gives 300 - 20 - 8 =
    // 272, and a top of 10 gives 300 - 8 - 8 = 284.
    const int y = std::min(-spacing, static_cast<int>(chordBox.top)) + m_geometry.m_nTop - spacing;
    const CShortRect at{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y)};
    const std::int32_t span = EmfInsertMark(m_score.GetData(), at, kTypeTril, artic::kTrillKind, false, false, 0);
    if (span == -1) return 0;
    // The low 16 bits of the span are the offset of the new trill record, and -1 has already been
    // ruled out as failure.
    if (std::uint8_t* trill = CScoreElement(&m_score, m_row, span & 0xFFFF).GetData()) {
        trill[6] = trill[7] = 0;
        trill[19] = DocumentSettings().Byte(artic::kTrillStyleSetting);
    }
    LayoutTrill(m_score, span);
    return 1;
}

// Clears the bits that ApplyToStem sets for a table mark or a tremolo. The playback style byte is
// left, and the layout is redone only if a bit was set.
int ArticulationTool::RemoveFromStem(int chord, int stem) {
    if (stem <= 0 || chord <= 0) return 0;
    m_score.SelectContext();
    if (!CScoreElement(&m_score, m_row, chord).GetIf(tag::kVrte, TypeSize(kTypeVrte))) return 0;
    std::uint8_t* record = CScoreElement(&m_score, m_row, stem).GetIf(tag::kStem, artic::kStemBytes);
    if (!record) return 0;
    bool changed = false;
    const auto clear = [&](int byte, std::uint8_t mask) {
        // The old bits are tested before they are cleared, otherwise `changed` would stay false.
        changed |= (record[byte] & mask) != 0;
        record[byte] &= static_cast<std::uint8_t>(~mask);
    };
    if (const artic::StemMark* mark = artic::StemMarkOf(m_tool)) {
        clear(mark->byte, mark->mask);
    } else if (artic::IsTremolo(m_tool)) {
        const int value = record[rec::stem::kDuration.offset] & rec::stem::kValueMask;
        if (value == 1 || value == 2) return 0;
        clear(26, 0x07);
    } else {
        return 0;
    }
    if (changed) Relayout(chord, stem);
    return 1;
}

// Deletes the mark record at the offset after putting the cursor on the staff's row. The store's
// answer becomes 1 for success and 0 for a refusal, which the retry loops rely on.
int ArticulationTool::DeleteMarkRecord(int offset, int type) {
    m_score.SelectContext();
    CursorRow(m_score.GetData(), m_row);
    return EmfDeleteMarkAtPoint(m_score.GetData(), MarkAtOffset(offset), type, 0) >= 0 ? 1 : 0;
}
int ArticulationTool::DeleteTrill(int offset) { return DeleteMarkRecord(offset, kTypeTril); }
int ArticulationTool::DeleteSlur(int offset) { return DeleteMarkRecord(offset, kTypeSlur); }
int ArticulationTool::DeleteDynamic(int offset) {
    m_score.SelectContext();
    const std::uint8_t* record = CScoreElement(&m_score, m_row, offset).GetData();
    if (!record) return 0;
    if (RecordTag(record) == tag::kDyns) {
        // Here the offset goes into the upper half and 0xFFFF into the lower, so 0x0120 becomes
        // 0x0120FFFF. The shift is done unsigned to avoid signed overflow.
        const std::int32_t byOffset = static_cast<std::int32_t>(static_cast<std::uint32_t>(offset) << 16 | 0xFFFF);
        return EmfDeleteDynamicAtPoint(m_score.GetData(), byOffset) >= 0 ? 1 : 0;
    }
    return DeleteMarkRecord(offset, kTypeDyna);
}

// Deletes every chosen record of a two-record family; a deletion closes the
// stream up, so the same offset is tried again a few times.
int ArticulationTool::DeleteRecordsOfFamily(int flags, std::uint32_t start, std::uint32_t end,
                                            int (ArticulationTool::*remove)(int)) {
    int answer = 0;
    CScoreElement walk(&m_score, m_row, 0);
    int at = walk.Next();
    int tries = 0;
    while (at >= 0) {
        const std::uint8_t* record = walk.GetData();
        if (!record || RecordTag(record) == tag::kSend) break;
        const bool chosen = artic::Within(RecordTag(record), start, end) && artic::Chosen(record, flags);
        // The limit of 16 deletions at one offset guarantees that the walk ends, even if the store
        // keeps reporting success. A refusal moves on at once.
        if (chosen && tries < artic::kRetriesAtOffset && (this->*remove)(at)) {
            answer = 1;
            ++tries;
            // After a deletion the following record lies at the same offset, so the walk is set
            // there again and does not advance.
            walk.SetPosition(&m_score, m_row, at);
            if (!walk.GetData()) break;
            continue;
        }
        tries = 0;
        at = walk.Next();
    }
    return answer;
}

int ArticulationTool::RemoveMark() {
    if (m_tool == 0) return 0;
    m_placement = 0;
    return WalkPage([&](int flags) {
        // Trills and slurs are records and are deleted whole; the other tools are bits to clear in
        // the selected stems.
        if (m_tool == tool::kTrill) {
            return DeleteRecordsOfFamily(flags, tag::kTril, tag::kTriEnd, &ArticulationTool::DeleteTrill);
        }
        if (m_tool == tool::kLegato) {
            return DeleteRecordsOfFamily(flags, tag::kSlur, tag::kSluEnd, &ArticulationTool::DeleteSlur);
        }
        return ForSelectedStems(flags, [&](int chord, int stem) { return RemoveFromStem(chord, stem); });
    });
}

// Erases in a single walk over the staff. Deleted records keep the walk at the same offset, as in
// DeleteRecordsOfFamily, while a stem is cleared in place and the walk goes on behind it. m_keep
// can spare dynamics and ties.
int ArticulationTool::EraseInStaff(int flags) {
    int answer = 0;
    CScoreElement walk(&m_score, m_row, 0);
    int at = walk.Next();
    int chord = -1;
    int note = -1;
    int tries = 0;
    // Takes the result of a deletion and decides where the scan goes on. The count rises only on
    // success, and the sixteenth success in a row also moves the scan on.
    const auto stay = [&](int result) {
        // A deletion the store refused moves the scan on instead.
        if (result > 0 && ++tries < artic::kRetriesAtOffset) {
            answer = 1;
            walk.SetPosition(&m_score, m_row, at);
        } else {
            tries = 0;
            at = walk.Next();
        }
    };
    while (at >= 0) {
        std::uint8_t* record = walk.GetData();
        if (!record) break;
        const std::uint32_t tag = RecordTag(record);
        if (tag == tag::kSend) break;
        if (tag == tag::kVrte || tag == tag::kGrcn) {
            chord = at;
            // A new chord forgets the last note, so a tie is never matched to a note of the chord
            // before.
            note = -1;
        }
        if (tag == tag::kNote) note = at;
        if (artic::Within(tag, tag::kTril, tag::kTriEnd) && artic::Chosen(record, flags)) {
            stay(DeleteTrill(at));
        } else if ((artic::Within(tag, tag::kDyna, tag::kDynEnd) || tag == tag::kDyns) && !(m_keep & kKeepDynamics) &&
                   artic::Chosen(record, flags)) {
            stay(DeleteDynamic(at));
        } else if (artic::Within(tag, tag::kSlur, tag::kSluEnd) && artic::Chosen(record, flags)) {
            stay(DeleteSlur(at));
        } else if (tag == tag::kTieb && !(m_keep & kKeepTies) && artic::Chosen(record, flags) && note >= 0) {
            // A tie is removed through the note it follows, and for that reason the branch
            // requires a note.
            const int removed = RemoveNoteTie(m_score, note);
            stay(removed > 0 ? 1 : 0);
        } else if (tag == tag::kStem && chord >= 0 && artic::Chosen(record, flags) &&
                   std::any_of(record + 21, record + 27, [](std::uint8_t b) { return b != 0; })) {
            std::fill(record + 21, record + 27, std::uint8_t{0});
            Relayout(chord, at);
            answer = 1;
            // The walk is set on the stem again after the new layout, before it steps to the next
            // record.
            walk.SetPosition(&m_score, m_row, at);
            at = walk.Next();
        } else {
            at = walk.Next();
        }
    }
    return answer;
}

// Needs neither a tool nor an edit mode: the selection and m_keep alone decide what goes.
int ArticulationTool::EraseMarks() {
    return WalkPage([&](int flags) { return EraseInStaff(flags); });
}

}  // namespace lyr
