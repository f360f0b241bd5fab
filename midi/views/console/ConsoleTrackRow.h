#pragma once
// One row of the playback console's track panel: one used channel slot of
// one track of a MIDI document, with its part name, channel, port, lock,
// program, mute, solo, volume, pan and transposition. The row is no window:
// its controls are children of the panel, numbered first id + column, and
// the panel hands their notifications to OnControl.
//
// Every edit goes into the document's channel table, to the timer module at
// once, into the song (or, for a score's rendering, into the score) and to
// every other row of the same channel key. A score's rendering keeps its
// modified flag as the edit found it.

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/console/ColorLabel.h"
#include "app/console/MCComboBox.h"
#include "app/console/MCScrollBar.h"
#include "midi/views/console/ConsoleButtons.h"
#include "midi/views/controls/PortComboBox.h"
#include "platform/core/Geometry.h"
#include "platform/core/HookSlot.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/ui/WinDefs.h"


namespace lyr {

class CMidDoc;
class CWnd;
class CMidiTrack;
struct MidiChannelEntry;

// Where each column's control sits in a row: x from the row's left, width.
struct ConsoleColumn {
    int x = 0;
    int width = 0;
};

class CConsoleTrackRow {
public:
    enum Column {
        kTrackNumber = 0,
        kSwatch = 1,
        kNameCopy = 2,
        kName = 3,
        kChannel = 4,
        kPort = 5,
        kLock = 6,
        kProgram = 7,
        kMute = 8,
        kSolo = 9,
        kVolume = 10,
        kVolumeText = 11,
        kPan = 12,
        kPanText = 13,
        kTransposition = 14,
        kColumns = 15
    };
    using Layout = std::array<ConsoleColumn, kColumns>;
    // The name edit's notification when it loses the focus.
    static constexpr WORD kNameEditDone = 0x0200;
    // The swatch's message when the colour cannot be changed.
    static constexpr const char* kNoColorChange =
        "Changing of voice color is available only when current color mode is Part/Color.";
    // Names of a score's part keep at most this many characters.
    static constexpr std::size_t kScorePartNameLength = 25;

    CConsoleTrackRow(CMidDoc& document, CWnd& panel, int track, int slot);
    ~CConsoleTrackRow();
    CConsoleTrackRow(const CConsoleTrackRow&) = delete;
    CConsoleTrackRow& operator=(const CConsoleTrackRow&) = delete;

    // Makes the controls on the row's rectangle (panel client coordinates)
    // with ids from `firstId`; the initial program, volume and pan come from
    // the song's settings at tick 0 when `readSong` and the channel holds
    // none of its own.
    void Create(const RECT& rect, UINT firstId, const Layout& layout, bool readSong);
    // An edit of one column: a notification code (WM_COMMAND's) or a scroll
    // code with the thumb's value; `writeVolume` 0 sends a volume without
    // writing it into the song or score.
    void OnControl(int column, int code, int value, bool writeVolume);
    // The shown values of the columns from the document again.
    void Refresh(int firstColumn, int lastColumn);
    // Codes 9 and 10: the instrument names changed; 13: the slot's channel
    // key changed in the track; 26: the track's name changed.
    void OnNotify(int code);
    void LockTransposition(bool lock);
    // Every control moves down by dy and its id by idDelta.
    void Move(int dy, int idDelta);
    // Every control moves across by dx (the panel scrolled its columns).
    void MoveAcross(int dx);
    void DestroyControls();
    // The band colour behind the row's controls.
    void SetBand(COLORREF colour);
    // The values sent again (volume, pan, transposition and program, each
    // with its flags word) without changing the song, the score or the
    // channel table: a start or resume of playback.
    void Resend();

    int Track() const { return m_track; }
    int Slot() const { return m_slot; }
    int Key() const { return m_key; }
    UINT FirstId() const { return m_firstId; }
    const RECT& Rect() const { return m_rect; }
    int Program() const { return m_program; }
    int Volume() const { return m_volume; }
    int Pan() const { return m_pan; }
    int Transposition() const { return m_transposition; }
    bool Muted() const { return m_mute; }
    bool Solo() const { return m_solo; }
    QString Name() const;
    // The controls, for the panel's routing and for tests.
    QWidget* Control(int column) const;
    CMCComboBox* ChannelList() const { return m_channel.data(); }
    CMCComboBox* PortList() const { return m_port.data(); }
    CMCComboBox* ProgramList() const { return m_programs.data(); }
    CMCComboBox* TranspositionList() const { return m_transpose.data(); }
    CMCScrollBar* VolumeBar() const { return m_volumeBar.data(); }
    CMCScrollBar* PanBar() const { return m_panBar.data(); }
    ConsoleToggle* MuteToggle() const { return m_muteToggle.data(); }
    ConsoleToggle* SoloToggle() const { return m_soloToggle.data(); }
    QLineEdit* NameEdit() const { return m_name.data(); }
    QLabel* VolumeText() const { return m_volumeText.data(); }

    // Every row of the process, newest first.
    static const std::vector<CConsoleTrackRow*>& AllRows();
    // A new value of the scroll step: line -/+1, page -/+10, thumb, top 0,
    // bottom 127, within 0..127; other codes keep it.
    static int ScrollStep(int value, int code, int thumb);

private:
    CMidiTrack* OwnTrack() const;
    MidiChannelEntry* Entry(int key) const;
    bool PlayerPlays() const;
    void Send(std::uint32_t word) const;
    void SendFlags(int key) const;
    void ChangeKey(int newKey, bool portChanged);
    void SetProgram(int program);
    void SetMute(bool mute);
    void SetSolo(bool solo);
    void SetVolume(int code, int thumb, bool write);
    void SetPan(int code, int thumb);
    void SetTransposition(int halftones);
    void Rename();
    void ClickSwatch();
    void FillPrograms();
    void FillPorts();
    // Writes the slot's settings into a linked score's voice (nothing when unlinked).
    void WriteToScore(const struct TrackScoreSettings& values);
    std::string PartName() const;
    bool DrumChannel(int key) const;
    void ShowVolume(bool changed);
    void ShowPan(bool changed);

    CMidDoc& m_doc;
    CWnd& m_panel;
    int m_track = 0;
    int m_slot = 0;
    int m_voiceEntry = 0;
    int m_key = 0;
    RECT m_rect{};
    UINT m_firstId = 0;
    int m_program = 0;
    bool m_mute = false;
    bool m_solo = false;
    int m_volume = 100;
    int m_pan = 64;
    int m_transposition = 0;
    bool m_lock = false;
    std::string m_nameCopy;
    COLORREF m_band = 0;

    QPointer<QLabel> m_number;
    QPointer<CMCColorLabel> m_swatch;
    QPointer<QLineEdit> m_name;
    QPointer<CMCComboBox> m_channel;
    QPointer<CMCComboBox> m_port;
    QPointer<CMidPortComboBox> m_portPicker;
    QPointer<ConsoleToggle> m_lockToggle;
    QPointer<CMCComboBox> m_programs;
    QPointer<ConsoleToggle> m_muteToggle;
    QPointer<ConsoleToggle> m_soloToggle;
    QPointer<CMCScrollBar> m_volumeBar;
    QPointer<QLabel> m_volumeText;
    QPointer<CMCScrollBar> m_panBar;
    QPointer<QLabel> m_panText;
    QPointer<CMCComboBox> m_transpose;
};

// The colour dialog a row's swatch opens (the program's): true with the
// colour chosen; by default it is cancelled.
using ConsoleColourChooser = bool(COLORREF& colour);
HookSlot<ConsoleColourChooser>& ConsoleColourSlot();

// Refreshes the columns of every row of a channel key (4095: every row).
void ConsoleUpdateRows(int key, int firstColumn, int lastColumn);
// The rows of a track and slot take the slot's key from the track again and refresh.
void UpdateRowsOfSlot(int track, int slot, int firstColumn, int lastColumn);
// Hands a notification to the rows of a track (127: any) and slot (255: any).
void ConsoleNotifyRows(int code, int track, int slot);

}  // namespace lyr
