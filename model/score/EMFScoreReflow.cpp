// Flowing the systems of a work copy onto pages, and the space a removed
// system leaves behind.

#include <algorithm>
#include <cstring>

#include "model/score/EMFScore.h"
#include "model/score/FrameWords.h"
#include "model/score/PageTopRequest.h"
#include "model/score/StaffTable.h"
#include "model/score/StaffTypeTable.h"
#include "model/score/TitleBlockSpace.h"
#include "platform/core/MessageSink.h"
#include "platform/core/Progress.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/Rect16.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "store/spacing/StaffRespacing.h"

namespace lyr {

using namespace layout;

namespace {


std::string PageTooSmallText(int pageNumber) {
    return "Page number " + std::to_string(pageNumber) +
           ":\n\nSystem height is greater then page height.\nIf OK is selected, page will be enlarged.";
}

// The destination side of a reflow: row 0 of this score, on the page being filled.
class Reflow {
public:
    // An inactive request is stored as null, so the rest of the class needs one test for both
    // cases.
    Reflow(CEMFScore& target, CEMFScore& source, PageTopRequest* request)
        : m_target(target), m_source(source), m_request(request && request->active ? request : nullptr) {}

    // The source is walked on its scratch row while the target grows by appending on row 0. Parts
    // are sought by rising index until a seek fails, which ends the loop. Returns 0 when the user
    // stopped the reflow, else 1.
    int Run() {
        EditState().CommitInPlaceEdit(m_target);
        EmfReleasePart(m_source.GetData(), kScratchRow);
        // Starts at -1 because FlowPart counts up before it uses the number; the first part is
        // then 0.
        if (m_request) m_request->partCounter = -1;
        ProgressScope progress("Reflowing pages");
        progress.SetRange(0, SourceSystems());
        progress.SetStep(1);
        m_progress = &progress;
        for (int part = 0; !m_stopped && m_source.SeekPart(kScratchRow, part); ++part) FlowPart();
        // The scope is a local of this method, so the pointer must not outlive it.
        m_progress = nullptr;
        return m_stopped ? 0 : 1;
    }

private:
    // Counts through the child tables without moving a cursor. The sum is the progress range,
    // matching the one step FlowSystem takes per system.
    int SourceSystems() const {
        int count = 0;
        ChildTable parts = ChildrenOfBlock(Source().Bytes(), kLevelPart);
        for (int part = 0; part < parts.Count(); ++part) {
            ChildTable pages = ChildrenOfBlock(parts.Child(part).Bytes(), kLevelPage);
            for (int page = 0; page < pages.Count(); ++page) {
                count += ChildrenOfBlock(pages.Child(page).Bytes(), kLevelSystem).Count();
            }
        }
        return count;
    }

    ScoreData Target() const { return m_target.GetData(); }
    ScoreData Source() const { return m_source.GetData(); }
    std::span<std::uint8_t> Frame() const { return m_target.GetFrameInfo(0); }

    void FlowPart() {
        if (m_request) {
            ++m_request->partCounter;
            m_request->ordinalCounter = -1;
        }
        const int parts = m_target.GetPartCount(0);
        EmfResetCursor(Target(), kEditRow);
        // Stands on the last part, so that the copy with kSeekNext goes behind it.
        if (parts > 0) m_target.SeekPart(0, parts - 1);
        if (!m_target.CopyPartFrom(kSeekNext, m_source)) return;
        m_partHasImages = CEMFScore::HasPageImages(m_source, kScratchRow) != 0;
        if (!m_source.SeekPage(kScratchRow, 0) || !m_target.CopyPageFrom(kSeekNext, m_source)) return;
        m_y = FrameWord(Frame(), frame::kMarginTop);
        m_systemsOnPage = 0;
        m_lastStaffBottom = 0;
        double indent = -1.0;
        for (int page = 0; !m_stopped && m_source.SeekPage(kScratchRow, page); ++page) {
            for (int system = 0; !m_stopped && m_source.SeekSystem(kScratchRow, system); ++system) {
                // Taken while the scratch row stands on the part's first system, and written to
                // the target after the part has been flowed. The start value -1 means that no
                // system was met.
                if (page == 0 && system == 0) indent = m_source.GetFirstSystemIndent(kScratchRow);
                FlowSystem(page);
                EmfReleaseSystem(Source(), kScratchRow);
            }
        }
        if (indent >= 0.0) m_target.SetFirstSystemIndent(kDepthPart, indent);
    }

    // Measures without placing: the source system's staff table is laid out at m_y in the target
    // page's frame, and the bottom edge comes back.
    int LayOut(RECT& rect) const {
        return m_target.SystemRectFromStaffTable(&rect, m_y, EmfCurrentStaffTable(Source(), kScratchRow), Frame());
    }

    void FlowSystem(int sourcePage) {
        if (m_request) ++m_request->ordinalCounter;
        const auto frame = Frame();
        // Height 1000 with a bottom margin of 50 lets a system reach down to 950; with a request
        // the margin is not held back and the limit is 1000.
        const int limit = FrameWord(frame, frame::kHeight) - (m_request ? 0 : FrameWord(frame, frame::kMarginBottom));
        RECT rect{};
        KeepClear();
        int bottom = LayOut(rect);
        bool fits = bottom <= limit;
        // A new page helps only if this one already holds a system. A system too tall for an empty
        // page would not fit the next one either, so that case goes to Enlarge.
        if (!fits && m_systemsOnPage > 0) {
            NewPage(sourcePage);
            // NewPage has reset m_y to the new top margin, so both the clearance and the rectangle
            // have to be worked out again.
            KeepClear();
            bottom = LayOut(rect);
            fits = bottom <= FrameWord(Frame(), frame::kHeight) -
                                 (m_request ? 0 : FrameWord(Frame(), frame::kMarginBottom));
        } else if (fits && m_systemsOnPage == 0 && m_request && m_request->ordinalCounter == 0) {
            ApplyRequest(true);
        }
        if (!fits) Enlarge(bottom);
        PlaceSystem(rect);
        // Stopping in the progress dialog ends the reflow like a cancelled enlargement.
        if (m_progress && !m_progress->StepIt()) m_stopped = true;
    }

    // The texts over a system's first staff (chord names and the like) stay
    // clear of what lies above them: of the system above on the page; over
    // the first system of a page, of the title block of a score part's first
    // page, else of the page's top edge (a small top margin would put them
    // off the page).
    void KeepClear() {
        // The maximum can push the system down but not pull it up. With the last staff ending at
        // 400 and texts reaching 30 above the staff, m_y becomes at least 400 + 1 + 30 = 431.
        if (m_systemsOnPage > 0) {
            m_y = std::max(m_y, m_lastStaffBottom + 1 + TextsAboveFirstStaff());
            return;
        }
        const int above = m_target.GetCurPage(0) == 0 ? TitleBlockBottom(Target(), kEditRow) : 0;
        m_y = std::max(m_y, above + TextsAboveFirstStaff());
    }

    // How far the texts and guitar chords of the source system's first staff
    // reach above its top line.
    int TextsAboveFirstStaff() const {
        int above = 0;
        if (EmfSeekStaff(Source(), kScratchRow, 0) == 0) return 0;
        const StaffStreamView view = EmfStaffStreamView(Source(), kScratchRow);
        const auto stream = view.Stream();
        for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
            const std::uint32_t tag = view.TagAt(at);
            if (tag != tag::kText && tag != tag::kGuch) continue;
            // Offsets above the line are negative: -24 counts as 24, while a positive one loses
            // against the start value 0. The size test keeps the read inside the stream for a
            // record cut short at its end.
            if (stream.size() >= static_cast<std::size_t>(at) + 16) above = std::max(above, -fld::I16(stream, static_cast<std::size_t>(at) + 10));
        }
        EmfReleaseStaff(Source(), kScratchRow);
        return above;
    }

    // Appends the next destination page, a copy of the source page with its
    // index when there is one, else of the source page being walked.
    void NewPage(int sourcePage) {
        // Looking for the page to copy moves the scratch row off the system still waiting to be
        // placed, so its cursor is saved here and restored after the copy.
        SavedCursor saved;
        EmfSaveCursor(Source(), kScratchRow, saved);
        const int destPage = m_target.GetCurPage(0);
        if (!m_source.SeekPage(kScratchRow, destPage + 1)) m_source.SeekPage(kScratchRow, sourcePage);
        EmfReleaseSystem(Target(), kEditRow);
        m_target.CopyPageFrom(kSeekNext, m_source);
        EmfResetCursor(Source(), kScratchRow);
        EmfRestoreCursor(Source(), kScratchRow, saved);
        EmfReleaseStaff(Source(), kScratchRow);
        // Must come before m_y is set, because it can change the top margin read on the next line.
        ApplyRequest(false);
        m_y = FrameWord(Frame(), frame::kMarginTop);
        m_systemsOnPage = 0;
        m_lastStaffBottom = 0;
    }

    void ApplyRequest(bool firstPage) {
        if (!m_request || m_request->targetPart != m_request->partCounter || !m_partHasImages) return;
        const int ordinal = m_request->ordinalCounter;
        const int target = m_request->targetOrdinal;
        // With target 5, the page that begins with system 5 and the one that begins with system 6
        // are treated, in different ways. At the start of a part, only target 0 applies.
        if (firstPage ? target != 0 : (target != ordinal && target != ordinal - 1)) return;
        auto pageBytes = m_target.GetRowPage(0);
        if (pageBytes.empty()) return;
        // The page beginning with the target system loses its image path and flags and gets a top
        // margin of four times the first staff type's size, so 360 for size 90. The page beginning
        // one system later takes the requested margin, unless that is -1.
        if (ordinal == target) {
            const CStaffTypeTable types(m_target.GetStaffTypeTable());
            fld::SetI16(pageBytes, page::kFrame + frame::kMarginTop, static_cast<std::int16_t>(4 * types.Size(0)));
            std::memset(pageBytes.data() + page::kImagePath, 0, page::kImagePathSize);
            m_target.SetPageFlags(0, 0);
        } else if (m_request->topMargin != -1) {
            fld::SetI16(pageBytes, page::kFrame + frame::kMarginTop, static_cast<std::int16_t>(m_request->topMargin));
        }
    }

    void Enlarge(int bottom) {
        auto frame = Frame();
        // Adding the margin makes the system just fit the usual limit: bottom 980 and margin 50
        // give height 1030, and 1030 - 50 is 980 again.
        fld::SetI16(frame, frame::kHeight, static_cast<std::int16_t>(bottom + FrameWord(frame, frame::kMarginBottom)));
        const MsgAnswer answer = ShowMessage({std::string(kCaptionWarning),
                                              PageTooSmallText(m_target.GetCurPage(0) + 1), MsgIcon::Exclamation,
                                              MsgButtons::OkCancel});
        // This only sets the flag; the loops in Run and FlowPart end on it once the current system
        // has been placed.
        if (answer == MsgAnswer::Cancel) m_stopped = true;
    }

    void PlaceSystem(const RECT& rect) {
        RECT oldSystem{};
        // The old rectangle is needed for the width change below. It is read before the source's
        // staff is released and the target's copy gets its new rectangle.
        m_source.GetSystemRect(kScratchRow, &oldSystem);
        EmfReleaseStaff(Source(), kScratchRow);
        EmfReleaseSystem(Target(), kEditRow);
        const int systems = m_target.GetSystemCount(0);
        if (systems > 0) m_target.SeekSystem(0, systems - 1);
        if (!m_target.CopySystemFrom(kSeekNext, m_source)) return;
        ++m_systemsOnPage;
        m_target.SetSystemRect(0, &rect);
        const int widthChange = (rect.right - rect.left) - (oldSystem.right - oldSystem.left);
        for (int staff = 0; m_target.SeekStaff(0, staff); ++staff) {
            RECT old{};
            m_target.GetStaffRect(0, &old);
            RECT placed{};
            // Each call takes the y where this staff starts and returns the one for the next, so
            // the staves must be placed in index order. After the loop m_y is where the next
            // system would start.
            m_y = m_target.StaffRectFromStaffTable(&placed, m_y, staff, 0);
            m_target.SetStaffRect(0, &placed);
            m_lastStaffBottom = placed.bottom;
            if (widthChange != 0) EmfSpaceStaffFrom(Target(), widthChange);
            // The staff's contents were laid out for the old rectangle, so they are adjusted by
            // the difference: a staff going from 80 to 90 high is scaled by 10.
            const int heightChange = (placed.bottom - placed.top) - (old.bottom - old.top);
            if (heightChange != 0) EmfScaleStaffHeight(Target(), heightChange);
        }
    }

    CEMFScore& m_target;
    CEMFScore& m_source;
    PageTopRequest* m_request;
    ProgressScope* m_progress = nullptr;
    bool m_stopped = false;
    bool m_partHasImages = false;
    int m_y = 0;
    int m_systemsOnPage = 0;
    int m_lastStaffBottom = 0;
};

}  // namespace

// A page counts as having an image when the first byte of its path is not zero. The pages are read
// through the child table, so the row does not move.
int CEMFScore::HasPageImages(const CEMFScore& score, int row) {
    const CursorRow cursor(score.GetData(), row);
    ChildTable pages = ChildrenOfBlock(cursor ? cursor.LevelBytes(kLevelPart) : std::span<std::uint8_t>{}, kLevelPage);
    for (int page = 0; page < pages.Count(); ++page) {
        if (fld::U8(pages.Child(page).Bytes(), page::kImagePath) != 0) return 1;
    }
    return 0;
}

// Gives the height of the current system to whatever stands above it, so that what follows keeps
// its place on pages with images. Returns 0 when done, 1 when there is nothing to do, 2 for a row
// outside 0 to 3 and -1 when a table or frame is missing.
int CEMFScore::RemoveSystemSpace(int row) {
    if (row < 0 || row > 3) return 2;
    if (IsLastSystemOfPart(row) || !HasPageImages(*this, row)) return 1;
    const CStaffTypeTable types(GetStaffTypeTable());
    const CStaffTable own(EmfCurrentStaffTable(Data(), row));
    if (!own) return -1;
    // Measured before the row moves, as the table read below is the previous system's.
    const int height = own.TotalHeight(types, 0);
    SavedCursor saved;
    EmfSaveCursor(Data(), row, saved);
    int result = 0;
    if (GetCurSystem(row) > 0 && SeekSystem(row, GetCurSystem(row) - 1)) {
        const CStaffTable previous(EmfCurrentStaffTable(Data(), row));
        const int count = previous ? previous.Count() : 0;
        if (count == 0) {
            result = -1;
        } else {
            auto bytes = previous.Bytes();
            // The distance of the last staff is the gap below the system: 300 with a removed
            // height of 900 becomes 1200. The first system on a page has none above it, so the top
            // margin grows instead.
            const std::size_t at = stafftable::Entry(count - 1) + stafftable::kDistance;
            fld::SetI16(bytes, at, static_cast<std::int16_t>(fld::I16(bytes, at) + height));
        }
    } else {
        auto frame = GetFrameInfo(row);
        if (frame.empty()) {
            result = -1;
        } else {
            fld::SetI16(frame, frame::kMarginTop, static_cast<std::int16_t>(FrameWord(frame, frame::kMarginTop) + height));
        }
    }
    EmfRestoreCursor(Data(), row, saved);
    return result;
}

int CEMFScore::ReflowPagesFrom(CEMFScore& source, PageTopRequest* request) {
    Reflow reflow(*this, source, request);
    return reflow.Run();
}

}  // namespace lyr
