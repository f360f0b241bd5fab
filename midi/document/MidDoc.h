#pragma once
// The MIDI document: one song (a Standard MIDI File or a new song) with its
// measure table, undo and redo lists and time base, shown by the MIDI views.
//
// The current MIDI document is the one the sequencer works on: every command
// and update of a document makes it current, and the current document is
// the MIDI sequencer's hooks (the song's tracks, selection, undo list, time
// base, song length and the views' hints go through it).

#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/document/KaraokeLines.h"
#include "midi/document/MidiTransport.h"
#include "midi/document/MidiViewStates.h"
#include "midi/document/TrackScoreSettings.h"
#include "midi/document/TrackGdi.h"
#include "platform/ui/Document.h"
#include "platform/ui/Object.h"
#include "platform/ui/WinDefs.h"
#include "store/blocks/ScoreBlocks.h"

class QWidget;

namespace lyr {

class CCoordMap;
class CDocTemplate;
class CMidItemList;
class CWnd;
class DocumentDrumKit;
class LinkedMidiDoc;
class MidDocLinked;
struct MidiClip;

// The hint object the MIDI views get with a hint code.
class CMidiHintObject : public CObject {
public:
    explicit CMidiHintObject(const MidiHint& hint) : m_hint(hint) {}
    MidiHint m_hint;
};

class CMidDoc : public CDocument, public MidiSequencerHooks, public MidiTransportDocument {
public:
    static constexpr std::int32_t kNoTime = 2147483647;
    // The channel table: 32 output ports by 16 channels.
    static constexpr int kChannelKeys = 32 * 16;
    // Hint codes the document itself acts on.
    static constexpr int kHintTrackCountShrank = 14;
    static constexpr int kHintClosingTrackViews = 31;
    // The view kind of a piano roll (MidiDocumentSeams::CreateView).
    static constexpr int kPianoRollView = 1;

    CMidDoc();
    ~CMidDoc() override;

    static CMidDoc* GetCurrent();
    // Score playback's face of the document (midi/playback/link), and the
    // document behind such a face (null for any other).
    LinkedMidiDoc& Linked();
    static CMidDoc* FromLinked(LinkedMidiDoc* linked);
    // Makes the document current (the sequencer's document).
    void MakeCurrent();
    // Play, pause, stop, rewind and record, and the timer module's
    // notifications (run with the document current).
    MidiTransport& Transport() { return *m_pTransport; }

    // The save kind the song came with: format 0 or 1, plain or RIFF.
    int GetOwnSaveKind() const;
    // The title of the linked score's MIDI document, from the score's title
    // or path: the file name's last extension, when it is the score's or a
    // page image's (in any case), becomes ".mid"; any other name gets
    // ".mid" added (MidiNameForScore, midi/playback/link/MidiDocNames.h).
    static std::string MidiNameFromScore(const std::string& score);
    // What Save As proposes for a path: the file name without folder and
    // extension, and the old extension as the default extension.
    static void SplitSaveName(const std::string& path, std::string& name, std::string& extension);
    // A chosen file name without '.' gets the extension of the save kind.
    static std::string WithKindExtension(const std::string& path, int kind);

    // Broadcasts a hint (see the definition); the suspend value while updates
    // are suspended, else 0.
    int UpdateViews(CView* sender, int code, const MidiHint& hint);
    // Takes the linked score's title and path.
    void TitleFromScore() override;
    // Takes a path (no recent file) and title; the frames' captions follow.
    void SetNames(const std::string& path, const std::string& title);
    // The save dialog: the chosen save kind (1 to 4) and path, 0 on Cancel.
    int SaveFileDialog(std::string& name, const std::string& title);

    // Framework.
    bool OnCmdMsg(UINT nID, CmdCode code, CCmdUI* pCmdUI) override;
    void SetPathName(std::string path) override;
    void OnChangedViewList() override;
    // Runs an edit that may close windows of the document (a track deleted)
    // with the document kept alive meanwhile; when no window is left a piano
    // roll opens on the first track left. Only when none can open does the
    // document close, as the last step: false then, and the caller must not
    // use the document any more.
    bool KeepOpenThrough(const std::function<void()>& edit);
    bool CanCloseFrame(CFrameWnd* pFrame) override;
    void DeleteContents() override;
    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    bool OnSaveDocument(const std::string& path) override;
    bool DoSave(const std::string& path, bool bReplace = true) override;
    bool DoFileSave() override;
    void SetModifiedFlag(bool bModified) override { CDocument::SetModifiedFlag(bModified); }
    // The command and update handlers of the MIDI document's commands.
    void MapMidiCommands();

    // The sequencer's hooks.
    bool HasDocument() override { return true; }
    CMidiTrack* GetTrack(int index) override { return m_Song.GetTrack(index); }
    CHandleList* SelectionList() override { return &m_Song.m_selection; }
    MidiChannelUse* SongChannelUse() override { return &m_Song.m_channelUse; }
    std::int32_t GetSongLength() override { return m_nSongLength; }
    void SetSongLength(std::int32_t tick, bool updateMeasures, bool notify) override;
    void StoreSongLength(std::int32_t tick) override { m_nSongLength = tick; }
    CMeasureTable* MeasureTable() override { return &m_MeasureTable; }
    void GetTimeRange(std::int32_t& start, std::int32_t& end) override;
    void SetTimeRange(std::int32_t start, std::int32_t end) override;
    void GetPlayRange(std::int32_t& start, std::int32_t& end) override;
    void SetPlayRange(std::int32_t start, std::int32_t end) override;
    // The song end from the song length, and the measure table from the
    // song's tempo and meter; false (the table as it was) while updates are
    // suspended or without a first track.
    void RebuildMeasures() override;
    bool RebuildMeasureTable();
    // The same, the table only extended to the song length.
    bool ExtendMeasures() override;
    // A tempo, time or key signature changed: the measures follow and the
    // views repaint their grid and ruler.
    void TempoOrMeterChanged() override;
    // A command changed the song's tempo, meter or key: the measures are
    // rebuilt, the views get hint 17, the transport is told (0, 17, 0)
    // unless updates are suspended, and the document is modified.
    void MeterEdited();
    bool NotificationsSuspended() override { return m_bSuspendUpdates; }
    std::int32_t GetSnap() override { return m_nSnap; }
    void SetSnap(std::int32_t ticks) override { m_nSnap = ticks; }
    std::int32_t SnapGrid() override { return m_bSnap ? m_nSnap : 0; }
    // The tick on the snap grid counted from its measure's start (SnapGrid.h).
    std::int32_t SnapToMeasureGrid(std::int32_t tick) override;
    // The times the user enters or drags: the nearest grid point, and the
    // grid point at or after the tick (unchanged while snapping is off).
    std::int32_t SnapToGrid(std::int32_t tick);
    std::int32_t SnapToGridUp(std::int32_t tick);
    // The groups the song's setters open go into the document's undo list.
    void BeginUndoGroup(std::uint16_t flags) override;
    void EndUndoGroup(std::uint16_t flags) override;
    void UnselectAll() override { m_Song.UnselectAll(nullptr); }
    void SongSelectRange(std::int32_t start, std::int32_t end) override;
    // The song's deletion of a main-table track: `notify` and `undo` as
    // CMidiSong::DeleteTrack takes them (non-zero: on).
    int DeleteTrack(int number, int notify, int undo) override;
    MidiTimeBase* TimeBase() override { return &m_timeBase; }
    void SetModifiedFlag() override { CDocument::SetModifiedFlag(true); }
    void UpdateViews(int hint, MidiView* source, const MidiHint& update) override;
    // The track a view shows: 127 for none, an overview or a busy view.
    int ViewTrack(MidiView* view) override;
    bool OpenTrackView(int track) override { return OpenView(1, track); }
    // The overview's headers and title box open the document's own dialogs.
    bool ShowTrackProperties(int track) override;
    bool ShowFileSettings() override;
    std::string DocumentTitle() override { return GetTitle(); }
    // A marker's Program Change dialog (MidiDialogs), without the
    // per-channel program memory.
    bool RunProgramChangeDialog(int track, ProgramChangeFields& fields) override;
    // The Measure Settings of a measure (MidDocMeasureSettings.cpp): its
    // marks stored in the table, a new tempo, meter or key in one undo
    // group, and the punch-in and punch-out ends of the play range.
    bool EditMeasureSettings(int measure) override;
    // Punch in or out (1 set at the measure, -1 cleared, 0 unchanged) and
    // the measures whose range markers moved redrawn (hint 7).
    void ApplyPunchMarks(int measure, int punchIn, int punchOut);
    // The item's view frees it (a busy view keeps it, without its object).
    void ReleaseViewItem(MidiViewItem* item) override;
    CMidUndoList* DocumentUndoList() override;
    void ResetForNewSong() override;
    bool IsLinkedToScore() override { return m_bLinked; }
    std::uint32_t OutputDeviceMask() override;
    // The time base's rate and division go to the timer module.
    void TimerMidiMessage(std::uint32_t message, std::uint32_t argument) override;
    MidiChannelEntry GetChannelEntry(std::uint16_t channelKey) override;
    // Also the player's: to the playback console and the transport bar.
    void NotifyTransport(int code, int kind, std::int32_t value) override;

    // Recording (MidDocRecording.cpp).
    bool RecorderPaused() override;
    void StepNoteUndone(std::int32_t tick) override;
    void RecorderViewsChanged();

    // The transport's and the player's document.
    std::int32_t CurTime() override { return m_nCurTime; }
    void SetCurTime(std::int32_t tick) override { m_nCurTime = tick; }
    std::int32_t RangeStart() override { return m_nRangeStart; }
    std::int32_t RangeEnd() override { return m_nRangeEnd; }
    CMeasureTable* Measures() override { return &m_MeasureTable; }
    std::uint16_t SyncTempoAndMeter(std::int32_t tick) override;
    bool UpdatesSuspended() override { return m_bSuspendUpdates; }
    void FollowStopped() override;
    void After(int milliseconds, std::function<void()> call) override;
    CMidiSong* Song() override { return &m_Song; }
    std::uint16_t FirstMeasureRate() override { return m_MeasureTable.GetMeasure(0).m_wTimerRate; }
    MidiChannelEntry* ChannelEntry(int key) override;
    // The play position to every view but the solo view, which took it itself.
    void PositionHint(std::int32_t tick) override;
    // The solo view's track; -1 without a solo view or when it shows no track.
    int SoloTrack() override;
    void RefreshConsolePosition() override;
    void RefreshConsoleTempo() override;
    void ConsoleUpdateRows(int key, int firstColumn, int lastColumn) override;
    void PostFollowStop(std::int32_t lastFollow) override;
    void ShowPlaybackConsole(int kind, bool show, bool visible, bool convert) override;
    bool PlayPauseLinkedScore() override;
    // Record mode's New View dialog (NewMidiView); without that dialog the
    // recorder picks its target itself.
    bool ChooseRecordWindow(int track) override;

    // ---- The channel table, devices, mute and solo (MidDocChannels.cpp) ----
    static constexpr std::uint16_t kAllChannels = 4095;
    // Resends the program, volume and pan of every channel key the song uses
    // as in force at the tick (kNoTime: the play cursor): only the values
    // that changed, or all with `force`; held values stay. 1.
    int SendChannelStates(std::int32_t tick, bool force, bool takeScoreInstruments);
    // Every entry back to its defaults but its program (and, for a linked
    // document with `keepScoreInstruments`, its score byte), after the song's
    // values are sent again.
    void ResetChannelSettings(bool keepScoreInstruments);
    // The only unmuted channel of the enabled output ports; kAllChannels
    // when none or several are.
    std::uint16_t GetSoloChannel();
    // Mutes every channel of the enabled output ports but the key.
    void SoloChannel(std::uint16_t key);
    void UnmuteAllChannels();
    // The (track, used slot) pairs routed to the key.
    int CountChannelUses(std::uint16_t key) const;
    // Keys of the track on ports the player does not play move to the port
    // given (255: the lowest enabled one); nothing without enabled ports.
    void RetargetTrackPorts(int track, std::uint8_t port);
    // The sequencer's: to the lowest enabled port.
    void RetargetTrackPorts(int track) override { RetargetTrackPorts(track, 255); }
    void RetargetAllTrackPorts();
    // Every key of every track (both tables) on a port that is no enabled
    // output device moves to the lowest enabled one, its channel kept;
    // nothing when none is enabled.
    void ValidateTrackPorts();
    // The Midi devices dialog; on OK its masks go to thru, the recorder, the
    // player, the device tables and the timer module. False on Cancel.
    bool OnMidiDevices();
    // The INSTRUMENT SETTINGS dialog on a track's slot (track 127 or slot
    // -1: none); on OK the output slots' records take its values.
    bool DoInstrumentSettings(CView* view, int track, int slot);
    // The METRONOME SETTINGS dialog; on OK the settings that changed are
    // kept and sent to the timer module. False on Cancel.
    bool OnMetronomeSettings();
    // Name lookups of an output slot's bank entry (a slot or set outside
    // the tables reads the first).
    int GetNamingSystem(int slot, int set) const;
    int GetDrumSet(int slot, int set) const;
    // The drum set of the key's entry when its MIDI channel plays drums,
    // else its naming system.
    int GetChannelNameSystem(std::uint16_t key) const;
    int GetInstrumentName(std::string& text, int capacity, int program, int slot, int set) const;
    int GetDrumName(std::string& text, int capacity, int key, int slot, int set) const;
    // The naming system of every bank entry of every output slot.
    void SetNamingSystemAll(int system);
    // The sequencer's name and routing hooks, answered from the tables.
    int GetInstrumentSetCount(int port) override;
    MidiInstrumentSet GetInstrumentSet(int port, int set) override;
    MidiNamingSystem GetNamingSystem(int system) override;
    int GetInstrumentNameText(std::string& text, int capacity, int system, int program) override;
    int GetDrumNameText(std::string& text, int capacity, int row, int key) override;
    void AllocateChannelKey(CMidiTrack& track, int slot) override;
    void ConsoleRefresh(int first, int kind, int column, int track, int slot) override;
    // The player's and the transport's resend at a tick.
    void SendChannelSettings(std::int32_t tick) override { SendChannelStates(tick, false, false); }
    std::uint16_t m_wSoloKey = kAllChannels;

    // Score following. The score window the follow messages go to (the
    // score link sets it; null: none).
    void SetFollowWindow(CWnd* window);
    // Whether the document follows a score window: it renders a score and
    // its follow window still exists.
    bool FollowsScoreWindow() const;
    // Posts a message to the follow window; false when the document follows
    // none.
    bool PostToFollowWindow(UINT message, WPARAM wParam, LPARAM lParam);
    // Splits a track number into the linked score's part (`scorePart`) and
    // the part within it (`part`, also the answer); either output may be
    // null. Track 0 and below give score part -track and part 0.
    int StaffVoiceFromTrack(int track, int* scorePart, int* part) const;

    // The first windows of a new or opened song: the path, the views'
    // tracks and frame titles, the windows tiled with the first piano roll
    // on top, and what the document shows besides its views (the transport
    // bar, with `showConsole` the playback console) with the player primed
    // at the start.
    bool OpenWindows(const std::string& path, bool showConsole);
    // New MIDI's song of no score, once its document has its overview: the
    // conductor track and one more, and with `trackWindows` a piano-roll
    // window for every track after the conductor, titled and tiled as an
    // opened song's are. False when the tracks could not be made.
    bool StartOwnSong(bool trackWindows);

    // ---- Views ----
    // The views of new windows, in order, get their tracks (each piano roll
    // the next track with notes from `firstTrack` on) and their frames'
    // captions; the windows are then tiled, later piano rolls minimised and
    // the first one put in the top-left corner.
    void ShowTracksInViews(int firstTrack);
    // The next track from `from` on that has notes; `from` when none has.
    int NextTrackWithNotes(int from) const;
    // Opens a window of a view kind (MidiViewKind) on a track (127: none)
    // from the template given or the kind's own; false when the track does
    // not exist or no view could be made (the user is told).
    bool OpenView(int kind, int track, CDocTemplate* pTemplate = nullptr);
    // View > New MIDI View, Window > New Window and recording's choice of a
    // window: the New View dialog, then the chosen window opened (in
    // `record` mode an existing window of the choice activated instead).
    // `kind` 0 lets the user choose; 3 and 4 open at once. In record mode an
    // active piano roll on an empty track answers true at once. False when
    // the dialog was cancelled.
    bool NewMidiView(bool record, int kind, int track);
    // Window > Piano Roll, Event List, Overview, Karaoke View (33131 to
    // 33134) on the active view's track.
    void OnWindowView(UINT command);
    // The first view of a kind showing a track; null for none and for kinds
    // outside 1 to 4.
    CView* FindView(int kind, int track) const;
    // The view of the current MIDI document in the active MDI child frame.
    static CView* GetActiveMidiView();
    // Destroys every frame that shows a view of the document, each once.
    void CloseAllFrames();
    // Each frame's caption becomes the title and what followed the first
    // ':' of its old caption; the views repaint.
    void RefreshFrameTitles();
    // The title, then ": " and the suffix when there is one.
    void SetFrameTitle(CWnd& frame, const std::string& suffix) const;
    // A track's label for captions ("Track 2: Piano").
    std::string TrackLabel(int track) const;
    // The caption of a track's event list: the track's label and what tells
    // it from the piano roll of the same track.
    std::string EventListLabel(int track) const;

    // The layout the MIDI views last had on a track: stored; without a
    // record forgotten, or with Shift and Ctrl held every track's forgotten
    // (with a beep). Read back: false when there is none.
    void SetViewState(int track, const TrackViewSettings* record);
    bool GetViewState(int track, TrackViewSettings& out) const;

    // The brushes and pens the views draw tracks with (TrackGdi.h): 1, 2,
    // 3 or 5 (3 when the document renders no score); a linked document
    // follows the score views' colour mode (Colours > Black, By Voice, By Part).
    int GetColorMode() const;
    // Takes a use (the use count before); the first makes them for the
    // view's kind.
    int AcquireTrackGdi(bool overview);
    // Gives one back (the use count after); the last frees them.
    int ReleaseTrackGdi();
    const TrackGdi& TrackPens() const { return m_trackGdi; }

    // The drawing of the views with the document's drawing extents
    // (keyboard, notes, ruler, corner: m_rcExtent). Each answers 1.
    int DrawKeyboard(MidiView& view, CCoordMap& dc, CMidItemList* items, const RECT& clip, int track);
    // The keyboard, the grid and the track's notes; with `gridOnly` the grid
    // alone over an unbounded extent.
    int DrawPianoRoll(MidiView& view, CCoordMap& dc, CMidItemList* items, const RECT& clip, int track, bool gridOnly);
    int DrawPianoRollTrack(MidiView& view, CCoordMap& dc, CMidItemList* items, const RECT& clip, int track);
    int DrawGrid(MidiView& view, CCoordMap& dc, const RECT& clip);
    int DrawRuler(MidiView& view, CCoordMap& dc, CMidItemList* items, const RECT& clip);
    // The track's notes: 0 when nothing was drawn (no such track, or the
    // view draws no keyboard).
    std::int32_t DrawSongTrack(int track, MidiView& view, CCoordMap& dc, CMidItemList* items, const RECT& clip);
    std::array<RECT, 4> m_rcExtent{};

    CMeasureTable m_MeasureTable;
    CMidiSong m_Song;
    MidiTimeBase m_timeBase;
    std::int32_t m_nSongOrigin = 0;
    std::int32_t m_nSongEnd = 10000;
    std::int32_t m_nSongLength = 0;
    std::int32_t m_nSelStart = 0;
    std::int32_t m_nSelEnd = 0;
    std::int32_t m_nCurTime = kNoTime;
    std::int32_t m_nRangeStart = kNoTime;
    std::int32_t m_nRangeEnd = kNoTime;
    std::int32_t m_nSnap = 24;
    bool m_bSnap = true;
    bool m_bUndoOn = true;
    bool m_bSuspendUpdates = false;
    bool m_bClosingTrackViews = false;
    // The document renders a score (the score link sets it).
    bool m_bLinked = false;
    bool m_bInSync = true;
    // A damaged file was just opened: the name the template gives the
    // document next is not kept, so that Save asks for a new one instead of
    // writing over what could not be read.
    bool m_bDamagedFileOpened = false;
    std::int32_t m_nRenderDepth = 0;
    // Set while score playback suppresses the measure table's rebuild.
    bool m_bMeasureRebuildOff = false;
    // Score playback's option word, and the score's general transposition
    // in halftones.
    int m_nPlaybackOption = 0;
    int m_nGeneralTransposition = 0;
    // The channel into which MIDI thru moves incoming channel messages; -1
    // keeps each message's own.
    std::int32_t m_nThruChannel = -1;
    // The channel entries by key (port << 4 | channel).
    std::array<MidiChannelEntry, kChannelKeys> m_Channels;
    // Per score part of the linked score: the highest part number its
    // tracks use plus one (0: none yet).
    static constexpr int kMaxScoreParts = 32;
    std::array<std::uint8_t, kMaxScoreParts> m_VoiceCount{};

    // ---- Karaoke lines (MidDocKaraoke.cpp) ----
    static constexpr int kHintKaraokeLines = 32;
    // Rebuilds the lines and their cursors from the song's notes, measures
    // and lyrics (repeats followed) and tells the views.
    void BuildKaraokeLines() override;
    // Every cursor back to the first entry; the number of cursors.
    int ResetKaraokeCursors();
    // Each cursor moves at most one entry toward the tick, so that a jump of
    // the play position is caught up over several calls.
    void AdvanceKaraokeCursors(std::int32_t tick) override;
    // One line array per track with lyrics, in track order, and the entry
    // each one is singing.
    std::vector<KaraokeLine> m_KaraokeLines;
    std::vector<std::int32_t> m_KaraokeCursor;
    bool m_bKaraokeBuilt = false;
    // The karaoke view's "Show dashes and underlines": a syllable that goes
    // on gets "-", and "_" is shown.
    bool m_bKaraokeDashes = KaraokeDashesShown();

    // ---- Score link (MidDocScoreLink.cpp, MidDocScoreWrites.cpp, MidDocScoreRefresh.cpp) ----
    // The linked score (the link table sets them with m_bLinked); every
    // store call of the link works on cursor row 3.
    ScoreHeader m_pScoreHeader{};
    ScoreData m_pScoreData{};
    // The channel selection the console and the score exchange.
    std::uint8_t m_nScoreChannelSel = 0;
    // The track of a part of a score part: the parts of each score part take
    // the tracks after those of the score parts before it, and the score
    // part's count grows to hold the part. A negative part gives -scorePart
    // (0 for a negative score part); a score part outside the link's 32, or
    // an answer past the main track table, gives 127 (no track).
    int TrackFromStaffVoice(int scorePart, int part);
    // The open score document whose header is the link's; null when the
    // document is not linked or its score is not open.
    CDocument* FindScoreDoc() const;
    // Writes a track's settings into the score's voice; whether its port or
    // channel changed (0 when unlinked or nothing was written).
    int ApplyTrackSettingsToScore(const TrackScoreSettings& settings);
    // The larger device byte of every enabled output slot, the highest slot
    // last, and the channel selection go into the score; 1 when it changed.
    int SyncDevicesToScore();
    // The note's velocity into its "not~" record of the score.
    void WriteNoteVelocityToScore(const CMidiEvent& note) override;
    // The track's part's one voice with a port or channel (255: none or
    // several); 0 when unlinked.
    int GetScorePartVoice(int track, int* voice);
    // The track's name becomes its part's name in the score.
    void TrackNameToScore(int track);
    // The score's tempo: set with the sign of the score's own value; read as
    // its absolute value (0 when unlinked).
    void SetScoreTempo(int value);
    int GetScoreTempo() const;
    // The instrument byte of the score's instrument entry; 0 outside the table.
    int ScoreInstrumentByte(int index) const;
    // Renders the score into the document again, asking first (with `ask`)
    // when the document was changed; 1 when it was rendered.
    int RefreshMidi(bool ask, bool defaultRefresh);
    void OnRefreshMidi() { RefreshMidi(true, true); }
    // Whether a note of the song plays on MIDI channel 10.
    bool HasDrumNotes() const;
    void OnCreateDrumTrackPattern();
    // ---- Virtual drum kit (MidDocDrumKit.cpp) ----
    // The Virtual Drum Kit Definition dialog; on OK the kit takes the keys
    // it stored.
    void OnVirtualDrumKitDefinition();
    // Virtual Drum Kit: the kit on in record mode and recording armed for a
    // track (127: any) to play it into, with the playback console shown; or
    // the kit off and disarmed.
    void OnVirtualDrumKit(int track);
    // The document's kit, made by the program when first asked; null when
    // the program makes none.
    DocumentDrumKit* DrumKit();
    // The kit when it was made, else null.
    DocumentDrumKit* MadeDrumKit() const { return m_pDrumKit.get(); }
    // Leaving record mode (or arming without a track to record into)
    // switches the kit off.
    void SwitchDrumKitOff() override;
    // The sequencer's colour and naming questions, answered from the link.
    int ColorMode() override { return GetColorMode(); }
    int ColorSlotCount() override;
    std::uint32_t PartColor(int instrument) override;
    // A new colour (0x00BBGGRR) for a score instrument in the Part/Color
    // mode: into the score's instrument table, the score marked modified
    // and its views and the MIDI views repainted. False when unchanged or
    // there is no linked score.
    bool SetPartColor(int instrument, std::uint32_t colour);
    bool StaffVoicesDiffer(const CMidiTrack& track, std::uint8_t& singleVoice) override;
    void TrackNameChanged(int track) override;

    // ---- Editing commands and the command table (MidDocCommands.cpp,
    // MidDocClipboard.cpp, MidDocEditCommands.cpp, MidDocFileSettings.cpp,
    // MidDocSongEdits.cpp) ----
    // The registered "MIDI_EDIT" clipboard format, and whether the clipboard offers it.
    static UINT MidiEditFormat();
    static bool ClipboardHasMidi();
    // The selection onto the clipboard as "MIDI_EDIT" (anchor kNoTime: its
    // snapped first tick); 1, or 0 when nothing was selected or the
    // clipboard did not take it.
    int CopySelectionToClipboard(std::int32_t anchor);
    // The clipboard's "MIDI_EDIT" block pasted (CMidiSong::PasteClip); 0
    // when there is none, or when it cannot be trusted (the user is told
    // and the song is unchanged).
    int PasteFromClipboard(int target, std::int32_t tick, int offset);
    // The clipboard's "MIDI_EDIT" block read whole into `clip` (its spans
    // point into `bytes`); false when there is none or it cannot be trusted
    // (the user is told).
    static bool ReadClipboardClip(std::vector<std::uint8_t>& bytes, MidiClip& clip);
    void OnEditDelete();
    void OnEditCopy();
    void OnEditCut();
    // Paste at the time selection's start into the active view's track
    // (each object onto its own track without one).
    void OnEditPaste();
    void OnEditUndo();
    void OnEditRedo();
    // The dialogs' commands (MidiDialogs.h), from a view (null: the active
    // MIDI view) and its track (127: none).
    void OnPasteSpecial(CView* view, int track);
    void OnSelect(CView* view, int track);
    void OnProgramChange(CView* view);
    void OnVelocityDuration(CView* view);
    // File Settings: filled from tick 0 of the song, applied on OK.
    void OnFileSettings();
    // Track Properties of a track: 1 when the track was deleted.
    int OnTrackProperties(int track);
    // The snap commands (Nothing, Whole ... 32nd Triplet): the step a command
    // stores (0 for Nothing), whether it is checked, and the command.
    std::int32_t SnapStepOf(UINT command) const;
    bool IsSnapChecked(UINT command) const;
    void OnSnapTo(UINT command);
    // The process-wide display formats: times 1 ticks, 2 measure:beat:tick;
    // velocities 0 plain, 1 percent. A change repaints the views.
    int TimeFormat() override;
    int VelocityFormat() override;
    void SetTimeFormat(int format);
    void SetVelocityFormat(int format);
    // The active MIDI view's track (127: none).
    int ActiveViewTrack() const;
    // Whether overlapping notes of a key stay linked as they are (else every
    // note edit resolves them). Switched off with `apply`, every track's
    // overlaps are resolved at once, as one undo step. The value becomes
    // the process default that new documents take.
    void SetKeepLinkedNotes(bool keep, bool apply);
    static bool DefaultKeepLinkedNotes();
    // The process default as the program's options give it at start-up.
    static void SetDefaultKeepLinkedNotes(bool keep);

private:
    std::unique_ptr<MidDocLinked> m_pLinked;
    std::unique_ptr<MidiTransport> m_pTransport;
    std::unique_ptr<DocumentDrumKit> m_pDrumKit;
    MidiViewStates m_viewStates;
    TrackGdi m_trackGdi;
    QPointer<QWidget> m_followWindow;
};

}  // namespace lyr
