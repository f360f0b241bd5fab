// The score object's graphical controllers: it forwards to the tempo buffer
// and the controller manager the MIDI views provide.

#include "model/score/EMFScore.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

namespace {

// The view mode byte packs two values. The lane kind is left unshifted, so 0x21 gives mode 1 and
// lane 0x20, and comparisons must use 0x10 or 0x20.
int ViewMode() { return ScoreViewControllerSettings().viewMode & 0x0F; }
int LaneKind() { return ScoreViewControllerSettings().viewMode & 0xF0; }

}  // namespace

// The flag decides only whether the tempo buffer is tied to this score first; the manager
// refreshes either way.
int CEMFScore::RefreshControllers(int flag) {
    if (flag && m_pTempoBuffer) m_pTempoBuffer->SetScore(this, 1);
    return m_pManager->Refresh();
}

int CEMFScore::RefreshControllersAlways() {
    if (m_pTempoBuffer) m_pTempoBuffer->SetScore(this, 1);
    const int result = m_pManager->Refresh();
    const ControllerDisplaySettings& settings = ScoreViewControllerSettings();
    // Lane 0x20 draws with the tempo curve colour, every other lane with the velocity one. The
    // active and normal colour sets below share this curve colour and differ in the plot colour.
    const std::int32_t curve = LaneKind() == 0x20 ? settings.tempoCurve : settings.velocityCurve;
    m_pManager->SetBitmapColours(settings.bitmapPlot, settings.bitmapCurve);
    m_pManager->SetColours(1, settings.plotActive, curve);
    m_pManager->SetColours(0, settings.plotNormal, curve);
    return result;
}

void CEMFScore::AttachTempoBuffer() {
    if (m_pTempoBuffer) m_pTempoBuffer->SetScore(this, 1);
}

void CEMFScore::SetTempoBufferFlag(std::uint32_t value) {
    if (m_pTempoBuffer) m_pTempoBuffer->m_dwFlag = value;
}

// Does nothing unless both scores have a buffer; none is created here.
void CEMFScore::CopyTempoBuffer(const CEMFScore& other) {
    if (m_pTempoBuffer && other.m_pTempoBuffer) m_pTempoBuffer->CopyFrom(*other.m_pTempoBuffer);
}

std::string CEMFScore::DumpTempoBuffer() const { return m_pTempoBuffer ? m_pTempoBuffer->TraceText() : std::string(); }

// Returns 1 only when points were moved. The buffer is tied to this score before its points are
// tested, and it is rebuilt only after a change.
int CEMFScore::SmoothTempo(double factor) {
    if (!m_pTempoBuffer) return 0;
    m_pTempoBuffer->SetScore(this, 0);
    if (!m_pTempoBuffer->HasPoints()) return 0;
    const bool changed = m_pTempoBuffer->PullToMiddle(factor);
    if (changed) m_pTempoBuffer->Rebuild();
    return changed ? 1 : 0;
}

// Frees the points held in the buffer and then the controller block in the score data. The result
// is 1 even when there was nothing to free.
int CEMFScore::FreeControllerData() {
    if (m_pTempoBuffer && m_pTempoBuffer->HasPoints()) m_pTempoBuffer->FreePoints();
    EmfFreeControllerBlock(Data());
    return 1;
}

void CEMFScore::AttachControllerWindows(CWnd* view, CDocument* document) {
    m_pManager->SetMode(ViewMode(), LaneKind());
    m_pManager->SetWindow(view, document);
    // Bit 6 of the display flags becomes 0 or 1: 0x40 gives 1.
    m_pManager->SetUseActiveColours((ScoreViewControllerSettings().displayFlags >> 6) & 1);
    if (ViewMode() == 2 || ViewMode() == 3) m_pManager->HidePanes(view);
}

// The counterpart of AttachControllerWindows: modes 2 and 3, whose panes were hidden there, get
// them shown again. The window is released in every mode.
void CEMFScore::ShowControllerPanes(int dx, int dy) {
    if (ViewMode() == 2 || ViewMode() == 3) m_pManager->ShowPanes(dx, dy);
    m_pManager->ReleaseWindow();
}

int CEMFScore::SetControllerOrigin(int x, int y) { return m_pManager->SetOffset(x, y); }
int CEMFScore::RerenderControllerStaves() { return m_pManager->RerenderAll(this); }
int CEMFScore::RenderShownControllerStaves() { return m_pManager->RenderShownStaves(this); }
void CEMFScore::SetControllerActiveColours(int use) { m_pManager->SetUseActiveColours(use); }
int CEMFScore::WriteBackControllers(int render, int clear) { return m_pManager->WriteBackAll(render, this, clear); }
void CEMFScore::InvalidateControllerStaff(std::uint32_t packed) { m_pManager->InvalidateStaff(packed); }

// The flag picks which view is concerned: nonzero acts only in mode 1 with lane 0x10, zero only in
// modes 2 and 3. So a view mode of 0x11 needs a set flag and 0x12 a clear one.
void CEMFScore::DropStaffControllerPoints(int row, int flag) {
    const bool laneView = ViewMode() == 1 && LaneKind() == 0x10 && flag;
    const bool paneView = flag == 0 && (ViewMode() == 2 || ViewMode() == 3);
    if (laneView || paneView) m_pManager->InvalidateStaff(GetPackedPos(row));
}

}  // namespace lyr
