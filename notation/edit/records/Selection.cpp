/*
 * Changes which records and systems of a score count as selected by writing bits straight into the
 * score's blocks. An operation that selects sets the record or system bit first and then raises
 * the marks of the blocks above it, and ClearSelection later follows those marks downwards from
 * page to system to staff, so a bit set under an unmarked page would not be found. The helpers at
 * the top work on one staff and move its relative boxes by the staff's origin, so the rectangles
 * handed back can be joined across staves and systems. Rectangle routines walk with the caller's
 * row under a RowKeeper, while the point routines work on cursor row 0.
 */
#include "notation/edit/records/Selection.h"

#include "model/elements/ChordElements.h"
#include "model/elements/ElementGroups.h"
#include "model/elements/RecordAccess.h"
#include "model/elements/RowKeeper.h"
#include "model/score/EMFScore.h"
#include "model/vov/TagSets.h"
#include "notation/edit/records/ChordLookups.h"
#include "notation/edit/records/HitTesting.h"
#include "notation/edit/records/RowWalks.h"
#include "platform/gfx/GdiGeometry.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

using layout::kLevelPage;
using layout::kLevelStaff;
using layout::kLevelSystem;

// The largest 32-bit signed value, so a caller can tell it from a real number of chords.
constexpr int kWholeSystemSelected = 0x7FFFFFFF;

// The selection bit sits in byte 5 of a record, right after the length byte.
bool IsSelected(const std::uint8_t* record) { return (record[5] & rec::hdr::kRecordSelected) != 0; }
// Null is accepted here and in Deselect, so the result of a chord or stem lookup can be passed on
// without a test.
void Select(std::uint8_t* record) {
    if (record) record[5] |= rec::hdr::kRecordSelected;
}
void Deselect(std::uint8_t* record) {
    if (record) record[5] &= static_cast<std::uint8_t>(~rec::hdr::kRecordSelected);
}

POINT StaffOrigin(const CEMFScore& score, int row) {
    POINT origin{};
    score.GetStaffOrigin(&origin, row);
    return origin;
}

// Deselects every record of the row's staff; the boxes of those that have
// one and are no chord join `pageRect` (moved to the page). Their number.
int DeselectStaffRecords(CEMFScore& score, int row, RECT& pageRect) {
    RECT staffRect{};
    int count = 0;
    ForEachStaffRecord(score, row, [&](int, std::uint8_t* record) {
        if (!IsSelected(record)) return;
        // Deselecting comes before the tag test, so chords and records without a box lose their
        // bit too, although they add neither to the count nor to the rectangle. One selected chord
        // with two other selected records that have boxes gives 2.
        Deselect(record);
        const std::uint32_t tag = RecordTag(record);
        if (TagHasNoBox(tag) || tag == tag::kVrte) return;
        staffRect = UnionRects(staffRect, RecordBoxRect(record));
        ++count;
    });
    // The boxes were joined in staff coordinates; a single shift by the staff's origin brings the
    // union to the page, where it can join the areas of other staves.
    const POINT origin = StaffOrigin(score, row);
    pageRect = UnionRects(pageRect, OffsetRectBy(staffRect, origin.x, origin.y));
    return count;
}

// Closed-edge overlap: a rectangle touching a box with its edge takes it.
bool Meets(const RECT& area, const RECT& box) {
    // The comparisons are strict, so equal edges still meet: an area ending at x 50 takes a box
    // that starts at x 50.
    return !(area.right < box.left || box.right < area.left || area.bottom < box.top || box.bottom < area.top);
}

// Unlike Meets, this needs a common area that is not empty, so a band that merely touches a
// system's edge does not take the system.
bool Intersects(const RECT& a, const RECT& b) { return !IsEmptyRect(IntersectRects(a, b)); }

RECT SystemRect(const CEMFScore& score, int row) {
    RECT rect{};
    score.GetSystemRect(row, &rect);
    return rect;
}

}  // namespace

int ClearSelection(CEMFScore& score, int row, RECT* out) {
    RECT redraw{};
    int result = 1;
    // The part's own marks are cleared through the caller's row, before the scratch row is brought
    // to the same score part for the walk below.
    if (score.IsPartSelected(row)) score.SetPartSelected(row, 0);
    ClearFlag(LevelFlags(score, row, layout::kLevelPart), kPartHoldsSelection);
    // Any depth other than the part's means there is no score part to walk, and the function
    // leaves before it visits a page.
    if (score.SyncRow(kScratchRow, row, layout::kDepthPart) != layout::kDepthPart) return 0;
    score.SelectContext();
    EmfReleasePage(score.GetData(), kScratchRow);

    const int pages = score.GetPageCount(3);
    for (int page = 0; page < pages; ++page) {
        if (!score.SeekPage(3, page)) break;
        // Unmarked pages are skipped whole, which keeps clearing cheap but makes the page mark a
        // duty of the code that selects.
        if (!HasFlag(LevelFlags(score, 3, kLevelPage), kPageHoldsSelection)) continue;
        ForEachSystemOfPage(score, 3, [&](int) {
            std::uint8_t* system = LevelFlags(score, 3, kLevelSystem);
            if (HasFlag(system, kSystemSelected)) {
                redraw = UnionRects(redraw, SystemRect(score, 3));
                ClearFlag(system, kSystemSelected);
            }
            // A system selected whole may hold selected records of an earlier selection too.
            if (HasFlag(LevelFlags(score, 3, kLevelSystem), kSystemHoldsSelection)) {
                // Every staff of a marked system is walked, whether or not its own mark is set, so
                // the system mark alone is enough for its records to be found.
                ForEachStaffOfSystem(score, 3, [&](int) {
                    ClearFlag(LevelFlags(score, 3, kLevelStaff), kStaffHoldsSelection);
                    result += DeselectStaffRecords(score, 3, redraw);
                });
            }
            ClearFlag(LevelFlags(score, 3, kLevelSystem), kSystemHoldsSelection);
        });
        // The page mark goes last, once its systems are done. The walk changed only the system and
        // staff of row 3, so the row still stands on this page.
        ClearFlag(LevelFlags(score, 3, kLevelPage), kPageHoldsSelection);
    }
    score.m_nSelected = 0;
    if (out) *out = redraw;
    return result;
}

int ClearRowSelection(CEMFScore& score, int row, RECT* out) {
    const RowKeeper keep(&score, row);
    RECT redraw{};
    const int count = DeselectStaffRecords(score, row, redraw);
    score.m_nSelected = 0;
    if (out) *out = redraw;
    return 1 + count;
}

// Two met systems are enough, and so is a single one that the band overshoots. With a system at
// left 100, top 200, bottom 300, a band from left 90, top 190 to bottom 310 that reaches into it
// answers 1; the same band starting at left 110 answers 0 unless it meets a second system.
int RectSpansSystems(CEMFScore& score, int row, const RECT* rect) {
    if (!rect) return 0;
    const RowKeeper keep(&score, row);
    const RECT area = NormalizedRect(*rect);
    bool metBefore = false;
    int answer = 0;
    ForEachSystemOfPage(score, row, [&](int) {
        // The walk cannot be stopped from inside the visitor, so once the answer is known the
        // remaining systems are passed over.
        if (answer) return;
        const RECT system = SystemRect(score, row);
        if (!Intersects(system, area)) return;
        // The right edge is not looked at: a band may end inside the system.
        const bool reachesPast = area.left < system.left && area.top < system.top && area.bottom > system.bottom;
        if (metBefore || reachesPast) answer = 1;
        metBefore = true;
    });
    return answer;
}

int SelectSystemsInRect(CEMFScore& score, int row, RECT* rect) {
    score.m_nSelected = 0;
    if (!rect) return 1;
    const RowKeeper keep(&score, row);
    const RECT area = NormalizedRect(*rect);
    RECT selected{};
    ForEachSystemOfPage(score, row, [&](int) {
        const RECT system = SystemRect(score, row);
        if (!Intersects(system, area)) return;
        SetFlag(LevelFlags(score, row, kLevelSystem), kSystemSelected);
        // Without the page mark ClearSelection would skip this page and leave the system selected.
        // The system's 0x40 mark is not needed, as the 0x80 bit is tested separately there.
        SetFlag(LevelFlags(score, row, kLevelPage), kPageHoldsSelection);
        ++score.m_nSelected;
        selected = UnionRects(selected, system);
    });
    *rect = selected;
    return 1;
}

int SelectRecordsInRect(CEMFScore& score, int row, RECT* rect, std::uint8_t plain, int voice) {
    score.m_nSelected = 0;
    int result = 1;
    if (!rect) return result;
    const RowKeeper keep(&score, row);
    const RECT area = NormalizedRect(*rect);
    RECT redraw{};
    bool pageHolds = false;
    ForEachSystemOfPage(score, row, [&](int) {
        // A rectangle takes records of one system only, the first that yields any.
        if (score.m_nSelected != 0) return;
        bool systemHolds = false;
        ForEachStaffOfSystem(score, row, [&](int) {
            const POINT origin = StaffOrigin(score, row);
            // Record boxes are relative to the staff, so the area is moved the opposite way once
            // instead of moving each box: an area left of 120 with the staff's origin at x 100
            // becomes 20.
            const RECT staffArea = OffsetRectBy(area, -origin.x, -origin.y);
            // A mark left from before is dropped, and comes back below only if the rectangle takes
            // something on this staff.
            ClearFlag(LevelFlags(score, row, kLevelStaff), kStaffHoldsSelection);
            // Zero can stand for no chord, because the record walk starts after the opening record
            // at offset 0.
            int chord = 0;
            RECT staffRect{};
            ForEachStaffRecord(score, row, [&](int at, std::uint8_t* record) {
                const std::uint32_t tag = RecordTag(record);
                if (TagHasNoBox(tag)) return;
                const RECT box = RecordBoxRect(record);
                if (!Meets(staffArea, box)) return;
                bool take = true;
                // With `plain` set, line symbols and pedals fall through to the end of the chain
                // and are selected as single records, without the rest of their group.
                if (SpannerMarkSet().Find(tag) >= 0 && !plain) {
                    CSpannerGroup(tag, &score, row, at).SetSelected(1);
                } else if (tag == tag::kPedd && !plain) {
                    CElementGroup(&score, row, at, tag::kPedd).SetSelected(1);
                } else if (tag == tag::kVrte) {
                    chord = at;  // taken with a stem of the filter's voice, never alone
                    return;
                } else if (tag == tag::kBeam) {
                    return;
                } else if (tag == tag::kStem) {
                    // A stem of another voice skips both Select calls, but its box still joins the
                    // repaint area and it still raises the count, which also makes this the system
                    // that yields.
                    take = voice == kAllVoices || voice == StemVoice(RecordSpanOf(record));
                    if (take && chord > 0) Select(CScoreElement(&score, row, chord).GetData());
                }
                staffRect = UnionRects(staffRect, box);
                if (take) Select(record);
                SetFlag(LevelFlags(score, row, kLevelStaff), kStaffHoldsSelection);
                ++result;
                ++score.m_nSelected;
                systemHolds = true;
            });
            redraw = UnionRects(redraw, OffsetRectBy(staffRect, origin.x, origin.y));
        });
        if (systemHolds) {
            SetFlag(LevelFlags(score, row, kLevelSystem), kSystemHoldsSelection);
            pageHolds = true;
        }
    });
    // One mark after the walk is enough: the systems visited share the page, and the row has not
    // left it.
    if (pageHolds) SetFlag(LevelFlags(score, row, kLevelPage), kPageHoldsSelection);
    *rect = redraw;
    return result;
}

int SelectSymbolAt(CEMFScore& score, int x, int y, RECT* out) {
    POINT point{x, y};
    const int at = HitTestSymbol(score, 0, &point);
    if (at < 0) return -1;
    std::uint8_t* record = CScoreElement(&score, 0, at).GetData();
    if (!record) return -1;
    // Read before anything is selected, since the calls below set this very bit and the return
    // value reports the earlier state.
    const bool changed = !IsSelected(record);
    const std::uint32_t tag = RecordTag(record);
    if (SpannerMarkSet().Find(tag) >= 0) {
        CSpannerGroup(tag, &score, 0, at).SetSelected(1);
    } else if (tag == tag::kPedd) {
        CElementGroup(&score, 0, at, tag::kPedd).SetSelected(1);
    } else if (tag == tag::kStem) {
        Select(record);
        CScoreElement stem(&score, 0, at);
        if (const int chord = stem.FindChordBefore(); chord >= 0) Select(CScoreElement(&score, 0, chord).GetData());
    } else {
        Select(record);
        int stem = 0, note = 0;
        // An offset of 0 means no stem was found, so a chord without one is selected alone.
        if ((tag == tag::kVrte || tag == tag::kGrcn) && FindChordNote(score, 0, at, &stem, &note) > 0 && stem > 0) {
            Select(CScoreElement(&score, 0, stem).GetData());
        }
    }
    SetFlag(LevelFlags(score, 0, kLevelStaff), kStaffHoldsSelection);
    SetFlag(LevelFlags(score, 0, kLevelSystem), kSystemHoldsSelection);
    SetFlag(LevelFlags(score, 0, kLevelPage), kPageHoldsSelection);
    // ClearSelection removes this part mark as well as the three below it in the block order.
    SetFlag(LevelFlags(score, 0, layout::kLevelPart), kPartHoldsSelection);
    // The count rises by one for the symbol that was hit, however many records its group or chord
    // brought along.
    if (changed) ++score.m_nSelected;
    if (out) {
        const POINT origin = StaffOrigin(score, 0);
        *out = OffsetRectBy(RecordBoxRect(CScoreElement(&score, 0, at).GetData()), origin.x, origin.y);
    }
    return changed ? 1 : 0;
}

int CountSelectedStems(CEMFScore& score) {
    int count = 0;
    ForEachStaffRecord(score, 0, [&](int, std::uint8_t* record) {
        if (RecordTag(record) == tag::kStem && IsSelected(record)) ++count;
    });
    return count;
}

int ToggleStemSelectionAt(CEMFScore& score, int x, int y, std::uint8_t* nowSelected) {
    const int stem = EditChordAtPoint(score, POINT{x, y});
    // Offset 0 is the staff's opening record, so a stem's offset is at least 1.
    if (stem < 1) return -1;
    CScoreElement handle(&score, 0, stem);
    std::uint8_t* record = handle.GetData();
    if (!record || RecordTag(record) != tag::kStem) return -1;
    const int chordOffset = handle.FindChordBefore();
    std::uint8_t* chord = chordOffset >= 0 ? CScoreElement(&score, 0, chordOffset).GetData() : nullptr;
    // The stem alone decides the direction; its chord is given the same state whatever its own bit
    // says.
    const bool select = !IsSelected(record);
    if (select) {
        Select(record);
        Select(chord);
        SetFlag(LevelFlags(score, 0, kLevelStaff), kStaffHoldsSelection);
        SetFlag(LevelFlags(score, 0, kLevelSystem), kSystemHoldsSelection);
        SetFlag(LevelFlags(score, 0, kLevelPage), kPageHoldsSelection);
    } else {
        Deselect(record);
        Deselect(chord);
        // Counted after the stem has been deselected, so 0 means that it was the last selected
        // stem of this staff.
        if (CountSelectedStems(score) == 0) {
            ClearFlag(LevelFlags(score, 0, kLevelStaff), kStaffHoldsSelection);
            ClearFlag(LevelFlags(score, 0, kLevelSystem), kSystemHoldsSelection);
            ClearFlag(LevelFlags(score, 0, kLevelPage), kPageHoldsSelection);
        }
    }
    if (nowSelected) *nowSelected = select ? 1 : 0;
    return stem;
}

int SelectChordsOfSelectedStems(CEMFScore& score) {
    const RowKeeper keep(&score, 0);
    int count = 0;
    bool wholeSystem = false;
    const int pages = score.GetPageCount(0);
    for (int page = 0; page < pages && !wholeSystem; ++page) {
        if (!score.SeekPage(0, page)) break;
        ForEachSystemOfPage(score, 0, [&](int) {
            if (wholeSystem) return;
            // A system selected whole ends the search at once: the number counted so far is
            // dropped in favour of the special value.
            if (HasFlag(LevelFlags(score, 0, kLevelSystem), kSystemSelected)) {
                wholeSystem = true;
                return;
            }
            ForEachStaffOfSystem(score, 0, [&](int) {
                // `chord` is the latest chord or grace chord passed, and `counted` the last one
                // added. For a chord at 120 with selected stems at 160 and 200, the first stem
                // counts it and the second finds `counted` already at 120, so the result rises by
                // 1, not 2.
                int chord = -1, counted = -1;
                ForEachStaffRecord(score, 0, [&](int at, std::uint8_t* record) {
                    const std::uint32_t tag = RecordTag(record);
                    if (tag == tag::kVrte || tag == tag::kGrcn) chord = at;
                    if (tag != tag::kStem || !IsSelected(record) || chord < 0) return;
                    CVrteElement(&score, 0, chord).MarkStems();
                    if (chord != counted) {
                        ++count;
                        counted = chord;
                    }
                });
            });
        });
    }
    return wholeSystem ? kWholeSystemSelected : count;
}

}  // namespace lyr
