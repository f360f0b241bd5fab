// The marks of playback following: the sounding notes kept in the document
// score object's play-mark queue and the sung syllable in its slot, which
// the view's paint draws in the selection colour. A mark that changes is
// repainted at once (nothing is drawn outside a paint); a note on another
// page turns the page in the one-page layout, and the sounding item is
// brought into view.

#include <QRect>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "document/EMFDoc.h"
#include "document/EMFSplitter.h"
#include "document/MidiLinkHooks.h"
#include "document/view/EMFView.h"
#include "document/view/PlaybackFollow.h"
#include "document/view/StatusPanes.h"
#include "model/score/ScorePos.h"
#include "notation/edit/records/ChordLookups.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/TextDrawing.h"
#include "platform/ui/RepaintNow.h"
#include "platform/ui/SplitterWnd.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {
namespace {

// What ComparePackedPos and SeekToPackedPos answer: the position cannot be
// reached (another score part than the one played), and the levels moved.
constexpr int kPositionRefused = 0x8000;
constexpr int kMovedPart = 0x20;
constexpr int kMovedPage = 0x40;
constexpr int kMovedSystem = 0x80;

// A packed position without its verse bits; its score part and page.
constexpr std::uint32_t kPositionBits = 0x1FFFFFFFu;
constexpr std::uint32_t kPageBits = 0x1FFF0000u;
// Verses of a lyric line: the top three bits less one, 7 without them.
constexpr int kNoVerseVerse = 7;
// Lyrics run at most this many lines below a staff.
constexpr int kLyricLines = 8;

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Moved(const RECT& r, POINT by) { return RECT{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

RECT Union(const RECT& a, const RECT& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The box of the record of `tag` at `offset` of the row's staff, in page
// pixels at the zoom; empty for another record or one without a box.
RECT RecordArea(const StaffStreamView& stream, int offset, std::uint32_t tag, const CStaffGeometry& geometry) {
    RECT area{};
    if (offset < 0 || offset >= stream.Used() || stream.TagAt(offset) != tag) return area;
    RecordRect(stream.Stream().subspan(static_cast<std::size_t>(offset)), &area, geometry);
    return area;
}

// What a note's mark colours: its chord's stem with the heads, with room
// for ledger lines, dots and accidentals.
RECT ChordArea(const StaffStreamView& stream, int chord, int stem, const CStaffGeometry& geometry) {
    const RECT area = Union(RecordArea(stream, chord, tag::kVrte, geometry), RecordArea(stream, stem, tag::kStem, geometry));
    if (IsEmpty(area)) return area;
    const int room = std::max(2, 2 * geometry.m_nZoomSpacing);
    return RECT{area.left - room, area.top - room, area.right + room, area.bottom + room};
}

// Where the chord's syllables lie: below the row's staff, down to the next
// staff or some lines below the last one, and wide enough for a long word.
RECT LyricArea(CEMFScore& score, int row, const StaffStreamView& stream, int chord, const CStaffGeometry& geometry) {
    const RECT box = RecordArea(stream, chord, tag::kVrte, geometry);
    if (IsEmpty(box)) return box;
    RECT staff{}, next{};
    const int gap = StaffGapBelow(score, row, &staff, &next);
    const auto viewY = [&](int pageY) { return geometry.m_nZoomTop + geometry.ZoomY(pageY - geometry.m_nTop); };
    const int height = std::max(1, geometry.m_nZoomHeight);
    const int top = viewY(staff.bottom);
    const int bottom = gap > 0 ? viewY(next.top) : top + (kLyricLines + 1) * height;
    return RECT{box.left - 4 * height, top, box.right + 4 * height, bottom};
}

// The document's score object, made the current score, with its play marks;
// null without one.
ScoreEditState* FollowedScore(CEMFDoc* doc) {
    if (doc == nullptr || doc->GetScore() == nullptr) return nullptr;
    SetCurrentScore(doc->GetHeader());
    return EditStateOf(*doc->GetScore());
}

}  // namespace

POINT CEMFView::FollowedPagePlace(std::uint32_t packed) {
    CEMFEditScore& score = *GetDocument()->GetScore();
    const ScoreData data = score.GetData();
    const int part = static_cast<int>(packed >> 24 & 0x1F);
    const CScorePos keep(&score, m_nRow, 0);
    // The pages of the score parts before, then those before it in its own.
    int pages = static_cast<int>(packed >> 16 & 0xFF);
    for (int before = 0; before < part; ++before) {
        if (EmfSeekPart(data, m_nRow, before) == 0) return POINT{};
        pages += EmfPageCount(data, m_nRow);
    }
    int offset = 0, extent = 0, centre = 0, thickness = 0;
    if (WalkPages(-1, pages, &offset, &extent, &centre, &thickness) == 0) return POINT{};
    const int halfMargin = m_zoom.Scale(m_nPageMargin / 2);
    return m_nTrueScroll == 2 ? POINT{offset + halfMargin, centre} : POINT{centre, offset + halfMargin};
}

void CEMFView::RepaintPixelsNow(const RECT& area) {
    if (IsEmpty(area) || !viewport()->isVisible()) return;
    const POINT scroll = GetPixelScrollPos();
    const QRect client = QRect(area.left - scroll.x, area.top - scroll.y, area.right - area.left, area.bottom - area.top)
                             .intersected(viewport()->rect());
    if (!client.isEmpty()) RepaintNow(*viewport(), client);
}

void CEMFView::MarkPlayedItem(int offset, unsigned packed, bool show) {
    CEMFDoc* doc = GetDocument();
    ScoreEditState* edit = FollowedScore(doc);
    if (edit == nullptr) return;
    CEMFEditScore& score = *doc->GetScore();
    PlayMarkQueue& marks = edit->m_marks;
    const ScoreData data = score.GetData();

    // The verse and the staff's position.
    const int verse = packed < 0x20000000u ? kNoVerseVerse : static_cast<int>(packed >> 29) - 1;
    const std::uint32_t position = packed & kPositionBits;
    // Only the score part being played is followed.
    const int differs = score.ComparePackedPos(m_nRow, position);
    if (differs == kPositionRefused) return;
    score.m_dwFollowedPos = position;
    const int staff = static_cast<int>(position & 0xFF);

    // A note released on a page not shown: only the queue changes.
    if (!show && (differs & kMovedPage) != 0) {
        marks.RemovePosition(static_cast<std::int32_t>(position));
        return;
    }

    // The row to the position.
    const int sought = score.SeekToPackedPos(m_nRow, position);
    if (sought == kPositionRefused) return;
    const int moved = sought & (kMovedPart | kMovedPage | kMovedSystem);
    const bool pageTurned = (moved & (kMovedPart | kMovedPage)) != 0;

    // The note or chord at the offset: a record deleted meanwhile, or
    // another one standing there now, marks nothing.
    int chord = 0, stem = 0, note = 0;
    if (offset <= 0 || FindChordAt(score, m_nRow, offset, &chord, &stem, &note) != offset) return;
    const StaffStreamView stream = EmfStaffStreamView(data, m_nRow);
    const std::uint32_t recordTag = stream.TagAt(offset);
    PlayMarkEntry entry{static_cast<std::int16_t>(chord), static_cast<std::int16_t>(stem),
                        static_cast<std::int32_t>(position), static_cast<std::int16_t>(staff)};
    int changed = 0;
    if (recordTag == tag::kNote && stem > 0) {
        changed = marks.Update(entry, show);
    } else if (recordTag == tag::kVrte) {
        chord = offset;
        FindChordNote(score, m_nRow, chord, &stem, &note);
        entry.key = entry.recordOffset = static_cast<std::int16_t>(chord);
        const PlayMark before = marks.Slot(static_cast<int>(position >> 24), staff);
        marks.SetSlot(entry, static_cast<std::int16_t>(verse));
        const PlayMark& after = marks.Slot(static_cast<int>(position >> 24), staff);
        changed = after.key != before.key || after.packedPos != before.packedPos || after.value != before.value;
    } else {
        return;
    }

    // Nothing to show.
    if (changed == 0 && moved == 0) return;

    // The followed page's place in the stacked layouts.
    POINT origin{};
    if (m_nTrueScroll != 0) {
        const auto page = static_cast<std::int32_t>(position & kPageBits);
        if (page != m_nPaintPage || (m_ptPaintOrigin.x == 0 && m_ptPaintOrigin.y == 0)) {
            m_nPaintPage = page;
            m_ptPaintOrigin = FollowedPagePlace(position);
        }
        origin = m_ptPaintOrigin;
    }

    // The staff's geometry at the zoom; the row on the note.
    CStaffGeometry geometry;
    geometry.Init(&score, m_nRow, &m_zoom);
    EmfSetChordNote(data, m_nRow, chord, stem, note);

    // A new page in the one-page layout: its size, drawn
    // whole by the next paint with its marks.
    if (pageTurned && m_nTrueScroll == 0) {
        m_sizeContent = CurrentPageSize();
        if (doc->LocatePageImage(m_nRow)) {
            m_dwUpdateFlags |= 4;
        } else {
            m_dwUpdateFlags &= ~4u;
        }
        SetScaledScrollSizes(m_sizeContent.cx, m_sizeContent.cy);
    }

    // The sounding item brought into view: its system from one staff
    // height above, the item itself across.
    RECT item = RecordArea(stream, offset, recordTag, geometry);
    if (IsEmpty(item)) item = ChordArea(stream, chord, stem, geometry);
    if (show) {
        const RECT client = GetClientRect();
        const POINT scroll = GetPixelScrollPos();
        POINT target = scroll;
        RECT system{};
        if (moved != 0 && score.GetSystemRect(m_nRow, &system) != 0) {
            m_zoom.ScaleRect(&system);
            system = Moved(system, origin);
            if (system.top < scroll.y || system.bottom > scroll.y + client.bottom - client.top) {
                target.y = std::max(0, system.top - geometry.m_nZoomHeight);
            }
        }
        const RECT shown = Moved(item, origin);
        if (!IsEmpty(shown) && (shown.left < scroll.x || shown.right > scroll.x + client.right - client.left)) {
            target.x = std::max(0, moved != 0 ? static_cast<int>(origin.x) : static_cast<int>(shown.left));
        }
        if (target.x != scroll.x || target.y != scroll.y) ScrollToPixel(target.x, target.y);
    }

    // The page in the status bar.
    if (pageTurned) {
        ShowPageStatus(score.GetCurPage(m_nRow) + 1, EmfPageCount(data, m_nRow));
        if (m_nTrueScroll == 0) {
            Invalidate(true);
            return;
        }
    }

    // The mark repainted at once: a note's chord, whose paint colours
    // the queued notes, and the syllable a later note took the slot's mark
    // from; a chord's syllable of the verse.
    if (recordTag == tag::kNote) {
        RepaintPixelsNow(Moved(ChordArea(stream, chord, stem, geometry), origin));
        PlayMarkEntry taken;
        if (marks.TakeLast(&taken) != 0 && static_cast<std::uint32_t>(taken.packedPos & kPageBits) == (position & kPageBits)) {
            const CScorePos keep(&score, m_nRow, 0);
            if (score.SeekToPackedPos(m_nRow, static_cast<std::uint32_t>(taken.packedPos)) != kPositionRefused) {
                CStaffGeometry takenGeometry;
                takenGeometry.Init(&score, m_nRow, &m_zoom);
                const StaffStreamView takenStream = EmfStaffStreamView(data, m_nRow);
                RepaintPixelsNow(Moved(LyricArea(score, m_nRow, takenStream, taken.key, takenGeometry), origin));
            }
        }
    } else {
        RepaintPixelsNow(Moved(LyricArea(score, m_nRow, stream, chord, geometry), origin));
    }
}

void CEMFView::EndPlayMarks() {
    CEMFDoc* doc = GetDocument();
    ScoreEditState* edit = FollowedScore(doc);
    if (edit == nullptr) return;
    CEMFEditScore& score = *doc->GetScore();
    PlayMarkQueue& marks = edit->m_marks;
    const ScoreData data = score.GetData();

    // Every mark taken from the queue, its chord noted for a repaint
    // where it is shown; a mark whose staff is gone stops the un-marking.
    std::vector<RECT> areas;
    bool lost = false;
    {
        const CScorePos keep(&score, m_nRow, 0);
        const std::uint32_t shownPage = score.GetPackedPos(m_nRow) & kPageBits;
        PlayMarkEntry entry;
        while (marks.Pop(&entry) != 0) {
            const auto position = static_cast<std::uint32_t>(entry.packedPos);
            if (score.SeekToPackedPos(m_nRow, position) == kPositionRefused) {
                lost = true;
                break;
            }
            int chord = 0, stem = 0, note = 0;
            FindChordAt(score, m_nRow, entry.recordOffset, &chord, &stem, &note);
            EmfSetChordNote(data, m_nRow, chord, stem, note);
            const std::uint32_t page = position & kPageBits;
            POINT origin{};
            if (m_nTrueScroll == 0) {
                if (page != shownPage) continue;
            } else {
                if (static_cast<std::int32_t>(page) != m_nPaintPage) continue;
                origin = m_ptPaintOrigin;
            }
            CStaffGeometry geometry;
            geometry.Init(&score, m_nRow, &m_zoom);
            const StaffStreamView stream = EmfStaffStreamView(data, m_nRow);
            areas.push_back(Moved(ChordArea(stream, chord, stem, geometry), origin));
        }
    }
    // The queue emptied (unless a mark was lost: the rest stays for the
    // next time), the chords repainted unmarked.
    if (!lost) marks.Reset();
    for (const RECT& area : areas) RepaintPixelsNow(area);
    if (lost) return;
    // Row 0 stands on every level again.
    if (score.GetCurPart(kEditRow) < 0) score.SeekPart(kEditRow, 0);
    if (score.GetCurPage(kEditRow) < 0) score.SeekPage(kEditRow, 0);
    if (score.GetCurSystem(kEditRow) < 0) score.SeekSystem(kEditRow, 0);
    if (score.GetCurStaff(kEditRow) < 0) score.SeekStaff(kEditRow, 0);

    // Playback has ended in a frame that lost its image pane for it: the
    // frame is split again.
    CSplitterWnd* splitter = GetParentSplitter();
    if (PlaybackFollowState() == 2 && splitter != nullptr && splitter->GetRowCount() < 2 &&
        MidiLink().CanPlay(doc->GetHeader(), data)) {
        SetPlaybackFollowState(0);
        const RECT client = GetClientRect();
        splitter->PostMessage(kSplitAtHeight, static_cast<WPARAM>((client.bottom - client.top) / 2), 0);
        return;
    }
    // Otherwise the view is repainted.
    OnUpdate(nullptr, 1, nullptr);
}

}  // namespace lyr
