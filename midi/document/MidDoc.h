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
#include <memory>
#include <string>

#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/document/MidiTransport.h"
#include "midi/document/MidiViewStates.h"
#include "platform/ui/Document.h"
#include "platform/ui/Object.h"
#include "platform/ui/WinDefs.h"

class QWidget;

namespace lyr {

class CWnd;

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

    CMidDoc();
    ~CMidDoc() override;

    static CMidDoc* GetCurrent();
    // Makes the document current (the sequencer's document).
    void MakeCurrent();
    // Play, pause, stop, rewind and record, and the timer module's
    // notifications (run with the document current).
    MidiTransport& Transport() { return *m_pTransport; }

    // The save kind the song came with: format 0 or 1, plain or RIFF.
    int GetOwnSaveKind() const;
    // The title of the linked score's MIDI document, from the score's title
    // or path: the file name up to its first '.', then ".mid".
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
    void TitleFromScore();
    // The save dialog: the chosen save kind (1 to 4) and path, 0 on Cancel.
    int SaveFileDialog(std::string& name, const std::string& title);

    // Framework.
    bool OnCmdMsg(UINT nID, CmdCode code, CCmdUI* pCmdUI) override;
    void SetPathName(std::string path) override;
    void OnChangedViewList() override;
    bool CanCloseFrame(CFrameWnd* pFrame) override;
    void DeleteContents() override;
    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    bool OnSaveDocument(const std::string& path) override;
    bool DoSave(const std::string& path, bool bReplace = true) override;
    bool DoFileSave() override;
    void SetModifiedFlag(bool bModified) override { CDocument::SetModifiedFlag(bModified); }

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
    // song's tempo and meter.
    void RebuildMeasures() override;
    bool NotificationsSuspended() override { return m_bSuspendUpdates; }
    std::int32_t GetSnap() override { return m_nSnap; }
    void SetSnap(std::int32_t ticks) override { m_nSnap = ticks; }
    MidiTimeBase* TimeBase() override { return &m_timeBase; }
    void SetModifiedFlag() override { CDocument::SetModifiedFlag(true); }
    void UpdateViews(int hint, MidiView* source, const MidiHint& update) override;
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
    void PositionHint(std::int32_t tick) override;
    void RefreshConsolePosition() override;
    void RefreshConsoleTempo() override;
    void ConsoleUpdateRows(int key, int firstColumn, int lastColumn) override;
    void PostFollowStop(std::int32_t lastFollow) override;
    void ShowPlaybackConsole(int kind, bool show, bool visible, bool convert) override;
    bool PlayPauseLinkedScore() override;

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

    // The first windows of a new or opened song: the path, and what the
    // document shows besides its views (the transport bar, with `showConsole`
    // the playback console) with the player primed at the start. The frames
    // and their titles are the MIDI views'.
    bool OpenWindows(const std::string& path, bool showConsole);

    // The layout the MIDI views last had on a track: stored (null: forgotten)
    // and read back (false when there is none).
    void SetViewState(int track, const TrackViewSettings* record) { m_viewStates.Set(track, record); }
    bool GetViewState(int track, TrackViewSettings& out) const { return m_viewStates.Get(track, out); }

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
    // The channel into which MIDI thru moves incoming channel messages; -1
    // keeps each message's own.
    std::int32_t m_nThruChannel = -1;
    // The channel entries by key (port << 4 | channel).
    std::array<MidiChannelEntry, kChannelKeys> m_Channels;
    // Per score part of the linked score: the highest part number its
    // tracks use plus one (0: none yet).
    static constexpr int kMaxScoreParts = 32;
    std::array<std::uint8_t, kMaxScoreParts> m_VoiceCount{};

private:
    std::unique_ptr<MidiTransport> m_pTransport;
    MidiViewStates m_viewStates;
    QPointer<QWidget> m_followWindow;
};

}  // namespace lyr
