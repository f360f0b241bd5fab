// The score object's graphical controllers: it forwards to the tempo buffer
// and the controller manager the MIDI views provide.

#include "model/score/EMFScore.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

namespace {

int ViewMode() { return ScoreViewControllerSettings().viewMode & 0x0F; }
int LaneKind() { return ScoreViewControllerSettings().viewMode & 0xF0; }

}  // namespace

int CEMFScore::RefreshControllers(int flag) {
    if (flag && m_pTempoBuffer) m_pTempoBuffer->SetScore(this, 1);
    return m_pManager->Refresh();
}

int CEMFScore::RefreshControllersAlways() {
    if (m_pTempoBuffer) m_pTempoBuffer->SetScore(this, 1);
    const int result = m_pManager->Refresh();
    const ControllerDisplaySettings& settings = ScoreViewControllerSettings();
    const std::int32_t height = LaneKind() == 0x10 ? settings.heightKind10 : settings.heightKind20;
    m_pManager->SetDisplayValues(settings.pairA, settings.pairB);
    m_pManager->SetLane(1, settings.lane1Value, height);
    m_pManager->SetLane(0, settings.lane0Value, height);
    return result;
}

void CEMFScore::AttachTempoBuffer() {
    if (m_pTempoBuffer) m_pTempoBuffer->SetScore(this, 1);
}

void CEMFScore::SetTempoBufferFlag(std::uint32_t value) {
    if (m_pTempoBuffer) m_pTempoBuffer->m_dwFlag = value;
}

void CEMFScore::CopyTempoBuffer(const CEMFScore& other) {
    if (m_pTempoBuffer && other.m_pTempoBuffer) m_pTempoBuffer->CopyFrom(*other.m_pTempoBuffer);
}

std::string CEMFScore::DumpTempoBuffer() const { return m_pTempoBuffer ? m_pTempoBuffer->TraceText() : std::string(); }

int CEMFScore::SmoothTempo(double factor) {
    if (!m_pTempoBuffer) return 0;
    m_pTempoBuffer->SetScore(this, 0);
    if (!m_pTempoBuffer->HasPoints()) return 0;
    const bool changed = m_pTempoBuffer->PullToMiddle(factor);
    if (changed) m_pTempoBuffer->Rebuild();
    return changed ? 1 : 0;
}

int CEMFScore::FreeControllerData() {
    if (m_pTempoBuffer && m_pTempoBuffer->HasPoints()) m_pTempoBuffer->FreePoints();
    EmfFreeControllerBlock(Data());
    return 1;
}

void CEMFScore::AttachControllerWindows(void* view, void* parent) {
    m_pManager->SetViewMode(ViewMode(), LaneKind());
    m_pManager->SetWindows(view, parent);
    m_pManager->SetRedraw((ScoreViewControllerSettings().displayFlags >> 6) & 1);
    if (ViewMode() == 2 || ViewMode() == 3) m_pManager->HidePanes(view);
}

void CEMFScore::ShowControllerPanes(int dx, int dy) {
    if (ViewMode() == 2) m_pManager->MoveAndShow(dx, dy, 0, 1);
    if (ViewMode() == 3) m_pManager->MoveAndShow(dx, dy, 1, 1);
    m_pManager->ClearWindows();
}

int CEMFScore::SetControllerOrigin(int x, int y) { return m_pManager->SetOrigin(x, y); }
int CEMFScore::UpdateControllerPanes() { return m_pManager->UpdatePanes(this); }
int CEMFScore::UpdateStaffControllerLanes() { return m_pManager->RebuildLanes(this); }
void CEMFScore::SetControllerRedraw(int value) { m_pManager->SetRedraw(value); }
int CEMFScore::ControllerCall1(int a, int b, int c) { return m_pManager->Forward3(a, b, c); }
int CEMFScore::ControllerCall2(int a) { return m_pManager->Forward1(a); }

void CEMFScore::DropStaffControllerPoints(int row, int flag) {
    const bool laneView = ViewMode() == 1 && LaneKind() == 0x10 && flag;
    const bool paneView = flag == 0 && (ViewMode() == 2 || ViewMode() == 3);
    if (laneView || paneView) m_pManager->RemovePoint(GetPackedPos(row));
}

}  // namespace lyr
