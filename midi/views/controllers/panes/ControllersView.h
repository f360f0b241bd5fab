#pragma once
// The controllers view: a MIDI view under the piano roll that keeps the
// roll's time axis and ruler, puts the controller selector in its corner,
// and fills the area below the ruler with one pane showing the note
// velocities, the tempo or a controller of its track and channel. A stroke
// in the pane replaces the track's events of that kind as one undoable edit.

#include <cstdint>

#include <QPointer>

#include "midi/sequencer/CurvePoints.h"
#include "midi/views/controllers/panes/ControllerCombo.h"
#include "midi/views/controllers/panes/ScorePanes.h"
#include "midi/views/roll/MidView.h"
#include "midi/views/roll/MidiChildSplitterWnd.h"

namespace lyr {

class CGrCtView;

// The pane of a controllers view: it takes a track's points while the view
// loads them and hands them over when the track stores them.
class CGrCtMidiPane : public CGrCtDocPane, public CGrCtPointBuffer, public CGrCtPointSink {
public:
    CGrCtMidiPane(CGrCtView& view, QWidget* parent);

    // x rounded to a tick, and onto the document's grid when snapping is on.
    double SnapX(double x) const override;
    unsigned ClipboardFormat() const override;
    // The view stores the curve into its track.
    void Commit() override;
    // The base's background with the view's notes behind the curve.
    void DrawBackground(DeviceContext& dc, int x, int y) override;
    // The status bar's first pane shows the time of x in the time format,
    // the second the value; each is emptied outside the plot.
    bool ReportPosition(bool insideX, double x, bool insideValue, std::int32_t value) override;

    // CGrCtPointBuffer: the user points, ticks rounded.
    int GetCount() const override { return CountUserPoints(); }
    bool Next(int& position, std::int32_t& tick, std::int32_t& value) const override;
    bool ValueAt(std::int32_t tick, std::int32_t& value, int& position) const override;
    CGrCtPane* GetPane() const override { return const_cast<CGrCtMidiPane*>(this); }
    // CGrCtPointSink.
    void Add(double tick, std::int32_t value) override { AddPoint(tick, value); }

protected:
    // The MIDI views' zoom mode is the panes' zoom tool.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    CGrCtView& m_view;
};

class CGrCtView : public CMidView {
public:
    static constexpr int kRulerWidth = 30;
    static constexpr double kMaximumTick = 4294967295.0;

    CGrCtView();
    ~CGrCtView() override;

    void OnInitialUpdate() override;
    void OnDraw(DeviceContext& dc) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    bool KeepsTrackSettings() const override { return false; }
    void SetTrackIndex(int track) override;
    void SetChannelSlot(int n) override;

    // The selector's controller (1..127, 254 tempo, 255 velocity) while the
    // view has a track and a channel; -1 otherwise.
    int GetSelectedController() const;
    // The track a controller lives in: the song's first for the tempo.
    int GetControllerTrack(int controller) const;
    // Sets the pane up for the selected controller when its kind changed;
    // the default value.
    int ApplyController();
    // The pane's curve read again from the track.
    void ReloadPane();
    // The pane's curve into the track (one undoable edit).
    void StorePane();
    // The notes of the view's track behind the pane's curve: each a bar from
    // its start to its end, at the height of its key (0 at the bottom of the
    // plot, 127 at the top), clipped to the plot.
    void DrawNotesBehind(DeviceContext& dc) const;

    CGrCtMidiPane* Pane() const { return m_pane; }
    CGrCtCombo* Selector() const { return m_selector; }
    int AppliedController() const { return m_appliedController; }

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    // The selector in the corner, the pane below the ruler.
    void PlaceChildren();
    // The pane's time axis set to the ticks the notes area shows above each
    // of its columns, and the pane repainted when that changed it.
    void FollowNotesArea();
    // The curve kind the track knows a controller by.
    static int CurveKind(int controller);

    QPointer<CGrCtCombo> m_selector;
    QPointer<CGrCtMidiPane> m_pane;
    int m_appliedController = -1;
    int m_defaultValue = -1;
    bool m_reloading = false;
};

// While it lives, the piano rolls' lower pane is a controllers view.
class ScopedControllerLowerPane {
public:
    ScopedControllerLowerPane();
    ~ScopedControllerLowerPane();
    ScopedControllerLowerPane(const ScopedControllerLowerPane&) = delete;
    ScopedControllerLowerPane& operator=(const ScopedControllerLowerPane&) = delete;

private:
    ViewFactory m_previous;
};

}  // namespace lyr
