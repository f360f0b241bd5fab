#pragma once
// The controller manager of a score object: it shows the score's velocity or
// tempo graph at the staves a score view draws. In background mode each
// staff's graph is drawn once into a small picture that later paints only
// stretch; in the filled and line modes a live pane is placed at every
// drawn staff (velocities) or at the first staff of each system (tempo).
// Panes are kept by key (the staff's packed position tagged with the row it
// was drawn through) until the mode changes, the score refreshes them, or
// the staff is drawn at another size; edits are written back before a pane
// goes.

#include <cstdint>
#include <map>
#include <memory>

#include <QImage>
#include <QPointer>

#include "midi/views/controllers/TempoBufferFactory.h"
#include "midi/views/controllers/panes/ScorePanes.h"
#include "model/score/ScoreCompanions.h"

namespace lyr {

class CEMFDoc;

class GrCtManager : public CGrCtManager {
public:
    explicit GrCtManager(CEMFScore& score);
    ~GrCtManager() override;

    int Refresh() override;
    void InvalidateStaff(std::uint32_t packedPosition) override;
    void SetMode(int mode, int kind) override;
    void SetWindow(CWnd* view, CDocument* document) override;
    void SetUseActiveColours(int use) override;
    void HidePanes(CWnd* view) override;
    void ShowPanes(int dx, int dy) override;
    int SetOffset(int x, int y) override;
    int RerenderAll(CEMFScore* score) override;
    int RenderShownStaves(CEMFScore* score) override;
    int WriteBackAll(int render, CEMFScore* score, int clear) override;
    void SetBitmapColours(std::int32_t plot, std::int32_t curve) override;
    void SetColours(int state, std::int32_t plot, std::int32_t curve) override;
    void DrawStaffLanes(std::uint32_t packed, const RECT& rect, DeviceContext* dc, bool modeThree, int zoomNum,
                        int zoomDen) override;
    void DrawStaffLane(std::uint32_t packed, const RECT& rect, DeviceContext* dc, int zoomNum, int zoomDen) override;

    // A live pane at a staff: made, or kept when it has the same size.
    void ShowPane(std::uint32_t key, RECT rect, DeviceContext* dc, bool staffBehind, int parameter);
    // The cached graph of a staff stretched onto `rect`.
    void DrawPaneBitmap(std::uint32_t key, const RECT& rect, DeviceContext* dc);
    // Every pane reads its curve again.
    void ReloadAll();
    // Every pane goes, written back first when edited.
    void DestroyPanes();

    CEMFScore& Score() const { return m_score; }
    CEMFDoc* Document() const;
    CWnd* View() const { return m_view; }
    int Mode() const { return m_mode; }
    int Kind() const { return m_kind; }
    bool UsesActiveColours() const { return m_useActiveColours; }
    CGrCtStaffPane* PaneAt(std::uint32_t key) const;
    int PaneCount() const;
    int CachedCount() const { return static_cast<int>(m_cache.size()); }
    bool WrittenBack() const { return m_writtenBack; }

private:
    std::unique_ptr<CGrCtStaffPane> MakePane(std::uint32_t key, QWidget* parent);
    void WriteBack(CGrCtStaffPane& pane, bool render, CEMFScore& score, bool clear);
    void Render(CGrCtStaffPane& pane, CEMFScore& score);
    // The widget the view's panes are children of.
    QWidget* PaneParent() const;

    CEMFScore& m_score;
    COLORREF m_plot[2] = {0x00585858, 0x00B0B0B0};
    COLORREF m_curve[2] = {0x00B40000, 0x00B40000};
    COLORREF m_bitmapPlot = 0x00F0F0F0;
    COLORREF m_bitmapCurve = 0x00C0C0C0;
    CDocument* m_document = nullptr;
    CWnd* m_view = nullptr;
    std::map<std::uint32_t, QImage> m_cache;
    std::map<std::uint32_t, QPointer<CGrCtStaffPane>> m_panes;
    POINT m_offset{0, 0};
    bool m_writtenBack = false;
    bool m_useActiveColours = true;
    int m_mode = 255;
    int m_kind = 255;
};

// The program's graphical-controller companions of a score object: the
// tempo curve and this manager.
class GraphicalControllerFactory : public TempoBufferFactory {
public:
    std::unique_ptr<CGrCtManager> MakeManager(CEMFScore& score) override;
};
ControllerFactory& ProgramGraphicalControllers();

}  // namespace lyr
