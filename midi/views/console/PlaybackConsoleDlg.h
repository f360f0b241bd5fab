#pragma once
// The playback console: a modeless frameless tool window over the current
// MIDI document while it plays: the general volume of the output ports,
// the general transposition, the tempo, the play position, the transport
// buttons, Default and Close, and below them the track panel with a row
// per used channel slot. It is dragged by its face, only its height can be
// changed, and it is kept on the screen. At most one exists (PlaybackConsole.h).

#include <QCheckBox>
#include <QLabel>
#include <QPoint>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "midi/views/console/ConsoleTrackPanel.h"
#include "midi/views/console/GeneralVolume.h"
#include "platform/ui/Dialog.h"


namespace lyr {

class CMidDoc;

class CPlaybackConsoleDlg : public CDialog, public ConsolePanelHost {
public:
    static constexpr UINT kVolumeBarId = 20888;
    static constexpr UINT kTempoBarId = 20889;
    static constexpr UINT kPositionBarId = 21103;
    static constexpr UINT kPortListId = 21131;
    static constexpr UINT kTranspositionListId = 21129;
    static constexpr UINT kRewindId = 20983;
    static constexpr UINT kStopId = 20984;
    static constexpr UINT kPlayId = 20985;
    static constexpr UINT kRecordId = 20986;
    static constexpr UINT kCloseId = 20991;
    static constexpr UINT kDefaultId = 20994;
    static constexpr UINT kInstrumentsId = 21032;
    static constexpr int kWidth = 640;
    static constexpr int kMargin = 6;
    static constexpr int kMinTempo = 20;
    static constexpr int kMaxTempo = 300;

    CPlaybackConsoleDlg();
    ~CPlaybackConsoleDlg() override;

    // Every value from the current MIDI document again (the link table's
    // refresh too); nothing without one.
    void InitValues();
    // A transport notification: 12 state, 14 rebuild the rows, 15 add and
    // 16 remove the row of (value >> 16, value & 0xFF), 17 song length or
    // play range, 24 a track removed (value: the track).
    void OnTransportNotify(int code, int value);
    void UpdateTempo();
    void UpdatePosition();
    void ResendTrackSettings();
    // The port list from the enabled outputs again; false when none is listable.
    bool RefillPorts();

    // The controls' handling (also what tests drive).
    void OnVolumeScroll(int code, int thumb);
    void OnTempoScroll(int code, int thumb);
    void OnPositionScroll(int code, int thumb);
    void OnTranspositionChosen();
    void OnPortChosen();
    void OnDefault();
    // Close: the window goes, and a song without score turns into one.
    void OnCloseButton();

    // What the console shows.
    int ShownVolume() const { return m_generalVolume; }
    int ShownTempo() const;
    double Tempo() const { return m_tempo; }
    int InitialTempo() const { return m_initialTempo; }
    std::int32_t ShownPosition() const;
    QString PositionText() const;
    int SelectedDevice() const;
    CConsoleTrackPanel* Panel() const { return m_panel; }
    CMCScrollBar* VolumeBar() const { return m_volumeBar; }
    CMCScrollBar* TempoBar() const { return m_tempoBar; }
    CMCLargeScrollBar* PositionBar() const { return m_positionBar; }
    CMCComboBox* PortList() const { return m_portList; }
    CMCComboBox* TranspositionList() const { return m_transposeList; }
    ConsoleTransportButton* TransportButton(int index) const { return m_transport[static_cast<std::size_t>(index)]; }
    // The smallest height: the header without rows.
    int MinimumHeight() const { return m_headerHeight + kMargin; }
    bool IsDraggingPosition() const { return m_positionDrag; }

    // ConsolePanelHost.
    void PanelHeightChanged(int pixels) override;
    void PanelScrolledAcross(int dx) override;
    void PanelDragged(QPoint offset) override;
    void PanelEscape() override;
    void PanelSpace() override;

    bool PreTranslateMessage(const KeyMsg& msg) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void moveEvent(QMoveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CMidDoc* Document() const;
    void BuildControls();
    void RebuildPanel();
    void ShowTransportState();
    void ShowTempo();
    // The denominator power at the shown position is kept; the tempo there.
    std::uint32_t ReadMeter();
    void SetTempo(double shown);
    double TempoFactor() const;
    void SetPositionRange();
    void ShowPositionText(std::int32_t tick);
    void UpdateVolumeDisplay();
    void SetGeneralVolume(int percent);
    void OnTransportButton(UINT id);
    // Moves the window to a top-left corner, kept inside the work area.
    void PlaceOnScreen(QPoint topLeft);
    QPoint OpeningTopLeft() const;
    int FittingHeight(QPoint topLeft, int height) const;
    void KeepLinkedUnmodified(bool wasModified);

    QPointer<CMCScrollBar> m_volumeBar;
    QPointer<QLabel> m_volumeText;
    QPointer<CMCComboBox> m_portList;
    QPointer<CMidPortComboBox> m_portPicker;
    QPointer<QCheckBox> m_left;
    QPointer<QCheckBox> m_right;
    QPointer<CMCComboBox> m_transposeList;
    QPointer<CMCScrollBar> m_tempoBar;
    QPointer<QLabel> m_tempoText;
    QPointer<QLabel> m_positionText;
    QPointer<CMCLargeScrollBar> m_positionBar;
    std::array<QPointer<ConsoleTransportButton>, 4> m_transport{};
    std::vector<QPointer<QLabel>> m_headings;
    std::vector<int> m_headingX;
    QPointer<CConsoleTrackPanel> m_panel;

    std::vector<OutputVolume> m_outputs;
    int m_generalVolume = 0;
    int m_generalTransposition = 0;
    double m_tempo = 120;
    int m_power = 2;
    int m_initialTempo = 120;
    bool m_running = false;
    bool m_paused = false;
    bool m_armed = false;
    bool m_positionDrag = false;
    bool m_initialised = false;
    int m_headerHeight = 0;
    int m_panelTop = 0;
    // A press on the face drags the window; one at its bottom edge sizes it.
    enum class Press { None, Drag, Size } m_press = Press::None;
    QPoint m_pressPoint;
    int m_pressHeight = 0;
};

}  // namespace lyr
