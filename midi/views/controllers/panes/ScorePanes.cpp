/*
 * Connects the velocity and tempo panes of a score staff to the score. SetUp and Reload find the
 * staff on the scratch row and copy its values into the pane's curve; WriteBack takes the curve
 * the other way. A Commit goes through the manager's WriteBackAll: velocities are written to the
 * score within an undo step, the tempo first to a work copy. Tempo values pass through the score's
 * tempo buffer, which must be projected onto the staff before its curve is used.
 */
#include "midi/views/controllers/panes/ScorePanes.h"

#include <cmath>
#include <string>

#include "document/EMFDoc.h"
#include "document/view/WindowChecks.h"
#include "midi/views/controllers/StaffVelocities.h"
#include "midi/views/controllers/TempoBuffer.h"
#include "midi/views/controllers/TempoStaff.h"
#include "midi/views/controllers/panes/ControllerManager.h"
#include "model/score/EMFScore.h"
#include "model/score/ScorePos.h"
#include "notation/layout/SystemDrawing.h"
#include "notation/layout/ZoomRatio.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/WinApp.h"
#include "store/cursor/ScoreCursor.h"
#include "store/undo/UndoRing.h"

namespace lyr {

namespace {


}  // namespace

// Registering a name again yields the same number, so panes of one kind agree on their format.
unsigned RegisteredPaneFormat(const char* name) { return RegisterClipboardFormat(name); }

CGrCtDocPane::CGrCtDocPane(CWnd* owner, CDocument* document, QWidget* parent)
    : CGrCtPane(parent), m_owner(owner), m_document(document) {}

CGrCtStaffPane::CGrCtStaffPane(GrCtManager& manager, std::uint32_t key, QWidget* parent)
    : CGrCtDocPane(manager.View(), manager.Document(), parent), m_manager(manager), m_key(key) {}

void CGrCtStaffPane::SetStaffBehind(bool on, int parameter) {
    // Unchanged settings leave the back buffer valid.
    if (on == m_staffBehind && parameter == m_behindParameter) return;
    m_staffBehind = on;
    m_behindParameter = parameter;
    MarkDirty();
}

CEMFScore& CGrCtStaffPane::Score() const { return m_manager.Score(); }

CEMFDoc* CGrCtStaffPane::ScoreDocument() const { return m_manager.Document(); }

// The score's context is selected first, because the seek works in the current one. The row is
// moved, so callers that must not disturb it hold a CScorePos; a result of 0x8000 or more counts
// as not found.
bool CGrCtStaffPane::SeekStaff(CEMFScore& score, int row) const {
    score.SelectContext();
    return score.SeekToPackedPos(row, m_key & kPanePositionBits) < 0x8000;
}

void CGrCtStaffPane::DrawBackground(DeviceContext& dc, int x, int y) {
    if (!m_staffBehind || m_document == nullptr) {
        CGrCtPane::DrawBackground(dc, x, y);
        return;
    }
    const RECT plot = PlotRect();
    // The base fills the background first; in the other order it would cover the staff.
    CGrCtPane::DrawBackground(dc, x, y);
    const CScorePos keep(&Score(), kScratchRow, 0);
    // The parameter packs two numbers, 16 bits each: 0x00030002 gives 3 and 2. A zero half becomes
    // 1, so the ratio never holds a zero.
    const ZoomRatio zoom{std::max(1, m_behindParameter >> 16), std::max(1, m_behindParameter & 0xFFFF)};
    DrawStaffPreview(Score(), &dc, plot, m_key & kPanePositionBits, zoom);
}

void CGrCtStaffPane::Activate(bool redraw) {
    CGrCtPane::Activate(redraw);
    // No CScorePos here: the edit row is meant to stay on the staff of the activated pane.
    SeekStaff(Score(), kEditRow);
}

bool CGrCtStaffPane::ReportPosition(bool insideX, double x, bool insideValue, std::int32_t value) {
    if (!CGrCtPane::ReportPosition(insideX, x, insideValue, value)) return false;
    // Both must lie inside: x 120.4 with value 64 shows "120,64", anything else clears the text.
    if (insideX && insideValue) {
        SetStatusPaneText(3, std::to_string(std::lround(x)) + "," + std::to_string(value));
    } else {
        ClearStatusPane();
    }
    return true;
}

// ---- Velocities ----

bool CGrCtVelocityPane::SetUp(bool useActiveColours) {
    CEMFScore& score = Score();
    const CScorePos keep(&score, kScratchRow, 0);
    if (!SeekStaff(score, kScratchRow)) return false;
    const TempoStaff staff = ReadTempoStaff(score.GetData(), kScratchRow);
    SetScrollOptions(false, 0, 0, 1.0);
    SetRanges(0, staff.width, 0, 127);
    SetValueAxis(1, 100.0, 127.0);
    SetTimeAxis(1, 100.0, 0);
    SetDrawOptions(true, useActiveColours, false, true, false);
    ReadStaffVelocities(score.GetData(), kScratchRow, m_curve);
    return true;
}

// If the staff is not found the old curve stays, but it still counts as unmodified and is drawn
// again.
void CGrCtVelocityPane::Reload() {
    CEMFScore& score = Score();
    const CScorePos keep(&score, kScratchRow, 0);
    if (SeekStaff(score, kScratchRow)) ReadStaffVelocities(score.GetData(), kScratchRow, m_curve);
    m_curve.m_bModified = false;
    MarkDirty();
    update();
}

// Opens no undo step itself; Commit puts one around the call.
void CGrCtVelocityPane::WriteBack(CEMFScore& score) {
    if (SeekStaff(score, kScratchRow)) WriteStaffVelocities(score.GetData(), kScratchRow, m_curve);
}

unsigned CGrCtVelocityPane::ClipboardFormat() const {
    static const unsigned format = RegisteredPaneFormat("GCEV");
    return format;
}

void CGrCtVelocityPane::Commit() {
    CGrCtPane::Commit();
    if (!IsModified()) return;
    CEMFScore& score = Score();
    // WriteBack works on the scratch row, so the edit row still stands on this staff when its
    // packed position is read below. If the seek fails, nothing is written and the curve stays
    // modified.
    if (!SeekStaff(score, kEditRow)) return;
    // Opened before the first write, so that all the staff changes of the stroke fall into one
    // step.
    score.BeginUndoStep(kUndoStaff);
    m_manager.WriteBackAll(1, &score, 1);
    if (m_manager.Mode() == 2 || m_manager.Mode() == 3) m_manager.InvalidateStaff(score.GetPackedPos(kEditRow));
    score.EndUndoStep(1);
    if (CEMFDoc* doc = ScoreDocument()) doc->SetModifiedFlag(true);
    ClearModified();
}

// ---- Tempo ----

namespace {

// Null when the score has no buffer or one of another type. ProjectStaff checks for that, so the
// result is used unchecked only after it returned true.
TempoBuffer* TempoOf(CEMFScore& score) { return dynamic_cast<TempoBuffer*>(score.TempoBuffer()); }

// The tempo buffer of `score` projected onto the staff `row` stands on.
bool ProjectStaff(CEMFScore& score, int row) {
    TempoBuffer* buffer = TempoOf(score);
    if (buffer == nullptr) return false;
    const TempoStaff staff = ReadTempoStaff(score.GetData(), row);
    buffer->SetStaff(staff, StaffBarRange(staff));
    return true;
}

}  // namespace

bool CGrCtTempoPane::SetUp(bool useActiveColours) {
    CEMFScore& score = Score();
    const CScorePos keep(&score, kScratchRow, 0);
    if (!SeekStaff(score, kScratchRow) || !ProjectStaff(score, kScratchRow)) return false;
    // A reference into the score's buffer, not a copy: the pane has to take the points before
    // ReleaseStaff.
    const CGrCtCurve& projected = TempoOf(score)->Curve();
    SetScrollOptions(false, 0, 0, 1.0);
    SetRanges(0, projected.m_dXMax, TempoBuffer::kValueMinimum, TempoBuffer::kValueMaximum);
    SetValueAxis(1, 100.0, TempoBuffer::kValueMaximum);
    SetTimeAxis(1, 100.0, 0);
    SetDrawOptions(false, useActiveColours, true, true, true);
    m_curve.CopyFrom(projected);
    m_curve.m_bModified = false;
    TempoOf(score)->ReleaseStaff();
    return true;
}

void CGrCtTempoPane::Reload() {
    CEMFScore& score = Score();
    const CScorePos keep(&score, kScratchRow, 0);
    // The order matters: the seek places the row that ProjectStaff reads, and the projection fills
    // the curve that is copied.
    if (SeekStaff(score, kScratchRow) && ProjectStaff(score, kScratchRow)) {
        m_curve.CopyFrom(TempoOf(score)->Curve());
        TempoOf(score)->ReleaseStaff();
    }
    m_curve.m_bModified = false;
    MarkDirty();
    update();
}

void CGrCtTempoPane::WriteBack(CEMFScore& score) {
    // Projected anew, because the buffer must stand on this pane's staff before it takes the
    // curve. Without staff or buffer nothing is written.
    if (!SeekStaff(score, kScratchRow) || !ProjectStaff(score, kScratchRow)) return;
    TempoOf(score)->WriteBack(m_curve);
}

unsigned CGrCtTempoPane::ClipboardFormat() const {
    static const unsigned format = RegisteredPaneFormat("GCET");
    return format;
}

void CGrCtTempoPane::Commit() {
    CEMFDoc* doc = ScoreDocument();
    if (doc == nullptr || !IsModified()) return;
    CWaitCursor wait;
    CEMFScore& score = Score();
    {
        // The stroke is written to a work copy, and the score takes over its tempo only if the
        // commit succeeds. The block ends the copy's life before the score is rendered again.
        CEMFScore work(doc->GetHeader(), {});
        if (doc->BeginWorkCopy(work)) {
            // Without a buffer on the copy ProjectStaff would fail and WriteBack would write
            // nothing.
            work.AttachTempoBuffer();
            m_manager.WriteBackAll(0, &work, 0);
            if (doc->CommitWorkCopy(work)) {
                score.SelectContext();
                score.CopyTempoBuffer(work);
            }
        }
    }
    // Seeking in the work copy selected its context, so the score's own is selected again whether
    // or not the commit succeeded.
    score.SelectContext();
    m_manager.RerenderAll(&score);
    m_manager.ReloadAll();
    doc->SetModifiedFlag(true);
    CGrCtPane::Commit();
}

}  // namespace lyr
