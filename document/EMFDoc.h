#pragma once
// The score document: the framework document of one score. It owns the
// score's header in the score store and the document score object every
// view, command and tool works through; counts edits toward the automatic
// backup; reads and writes ".vov" files; and commits structure edits made on
// a work copy as one undoable step.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "document/ImageAssociation.h"
#include "model/score/EditScore.h"
#include "model/vov/DrumPlan.h"
#include "platform/ui/Document.h"
#include "platform/ui/Object.h"
#include "platform/ui/WinDefs.h"
#include "store/blocks/ScoreBlocks.h"

class QImage;

namespace lyr {

class CView;
class RecognitionPageList;
struct NewScoreSettings;
struct PageTopRequest;
struct RecognitionJob;
struct SystemTemplate;

// Bits of the application flag word (CWinApp::m_nAppFlags) the score
// document reads: where the next new score comes from (cleared together once
// a new-document step has seen them), and a conversion for the CD-writing
// module running (opening then skips the page-image check).
namespace appflag {
inline constexpr std::uint32_t kFromRecognition = 0x1;
inline constexpr std::uint32_t kFromMidi = 0x2;
inline constexpr std::uint32_t kFromSystemTemplate = 0x10;
inline constexpr std::uint32_t kPageSetupRebuild = 0x20;
inline constexpr std::uint32_t kCdConversion = 0x400;
inline constexpr std::uint32_t kFromScoreStructure = 0x2000;
inline constexpr std::uint32_t kFromNiff = 0x8000;
inline constexpr std::uint32_t kNewScoreSources = 0xA033;
}  // namespace appflag

// Score-view update hints the document sends besides 0 (everything) and 1
// (a rectangle): 2 asks every score view to enter itself in a PaneQuery.
inline constexpr LPARAM kHintCollectPanes = 2;

// The score panes of a document: a score view with pane number 1 or 2
// stores itself in that slot (slot 0 is not used).
class PaneQuery : public CObject {
public:
    std::array<CView*, 3> panes{};
};

class CEMFDoc : public CDocument, public EditScoreDocLink {
public:
    CEMFDoc();
    ~CEMFDoc() override;

    // TRUE counts one edit toward the automatic backup (written when due);
    // FALSE deletes the backup copy. Without a score only the flag changes.
    void SetModifiedFlag(bool bModified = true) override;
    void DeleteContents() override;
    // A new score from the source the application flag word names
    // (MIDI conversion, recognition, the System Manager's template, Score
    // Structure, NIFF import), else from the New Document dialog; nothing to
    // undo. False when cancelled or the source failed.
    bool OnNewDocument() override;
    // Builds a new score from the New Document settings, with its MIDI link.
    bool BuildFromNewScoreSettings(NewScoreSettings& settings);
    // Reads a ".vov" file; on failure the document holds no score. Missing
    // page images are reported; the opened state is the first undo point.
    bool OnOpenDocument(const std::string& path) override;
    // Writes the file of the last chosen save type. ".vov": a successful
    // save clears the modified flags of the document and of its MIDI
    // document. NIFF and FFIN: true when exported. MIDI: always false (the
    // document keeps its path, title and modified flag).
    bool OnSaveDocument(const std::string& path) override;
    // Saves to `path`, or asks for a path and a save type when it is empty.
    // Only a ".vov" save counts as saved (true); it makes the file the
    // document's path when `bReplace`, and gives the MIDI document the
    // score's new path and title. Exports tell their outcome and answer
    // false, so that the document stays modified and open.
    bool DoSave(const std::string& path, bool bReplace = true) override;
    // A score left unmodified whose MIDI document was edited on its own gets
    // that MIDI document rendered again before the windows close.
    void OnCloseDocument() override;

    // Writes the automatic backup when the backup rule says it is due; 1 when written.
    int AutoBackup();
    // Options > Auto Save...: the rule and the backup folder, stored on OK;
    // without the score tools' dialog a message shows the rule in force.
    void OnAutoSaveOptions();
    // Writes the linked MIDI document's song as a format 1 Standard MIDI File; false without a link.
    bool ExportMidiFile(const std::string& path);

    // The score panes showing the document, recounted (hint 2 to every view
    // but `sender`); New Window is offered while there are fewer than 2.
    int CountPanes(CView* sender);
    // The pane number a new score view takes: the first of 1 and 2 that is
    // free (or `view`'s own), 0 when both hold other views.
    int GetPaneIndex(CView* view);

    // Points `work` at a fresh copy of the active score; false: skip the edit.
    bool BeginWorkCopy(CEMFScore& work);
    // Commits the work copy as one undo step and reflows it onto pages
    // (`request`, when given, names a page that gets a new top margin). False
    // when the store fails or the reflow could not add a page (the edit is
    // then undone, its redo dropped, the user told, and m_bWorkCopyUndone set).
    // With `scroll` the first view, and the other pane of its splitter, stay
    // at the place they showed.
    bool CommitWorkCopy(CEMFScore& work, bool scroll = false, PageTopRequest* request = nullptr);

    // What is selected deleted (a score part, systems or the records in
    // staves); `score` null: the document score. 5 a score part went (by the
    // structure command), 3 systems, 1 records, 0 nothing. With `undoable`
    // the change is one undo step (a work copy for systems).
    int DeleteSelection(bool undoable, CEMFScore* score);
    // The selection copied to the clipboard as "EMFD", then deleted.
    int CutSelection();
    // The clipboard's "EMFD" data pasted at the page point (null: in place of
    // the selection of its kind): the kind pasted (1 records, 3 systems, 5 a
    // score part) or 0 when nothing was.
    int PasteFromClipboard(const std::int32_t* position, bool replace);

    // Edit > Undo and Edit > Redo.
    void OnEditUndo();
    void OnEditRedo();
    bool CanUndo() const;
    bool CanRedo() const;

    // Brings the document score's Edit Shape drag state in line with the edit
    // mode (armed while Edit Shape is on and no tool is checked); after every
    // mode change (EditModeCommands.cpp).
    void SyncEditShapeState();
    // Playback > Lock to Time Signature, which the score view receives
    // (OptionCommands.cpp); the cursor rows keep their places.
    void ToggleLockToTimeSignature();
    // Stores the score's tempo (negative: the same tempo, the metronome mark
    // hidden), renders the score into its MIDI document again, marks the
    // document modified and updates the views: hint 0 with the whole-view
    // relayout object when `hint` is 0, else `hint`; a shown tempo lane is
    // refreshed and updated in full (OptionCommands.cpp).
    void StoreTempo(int tempo, int hint) override;
    // The score view's Default Voices and voice buttons (voice 1..4) on the
    // selected stems (StemCommands.cpp).
    void SetDefaultVoices();
    void SetSelectedStemsVoice(int voice);
    // Join Voices: `distance` -1 asks in the dialog (the remembered distance
    // otherwise replaced by it); the passes of structure editing, then the
    // vertical alignment of every score part.
    void JoinVoices(int distance, int flag);

    // Page images. An image not found where its path says is looked for by
    // its file name in the folder the score was opened from, then in the
    // folder of the document's path. Finding it elsewhere corrects the stored
    // path (a path longer than the field holds counts as not found) and marks
    // the document modified.
    bool LocateImagePath(std::span<std::uint8_t> pathField);
    bool LocatePageImage(int row);
    // The same search for the row's current page, changing nothing.
    bool HasPageImage(int row);
    // True when the image of every page with a path is found.
    bool CheckImageAssociations();
    // Every page of every score part; answers the number of score parts.
    int CollectImageAssociations(std::vector<ImageAssociation>* list);
    // The row's page image over the page's area; null when there is none.
    QImage LoadPageImage(int row);

    // Recognition (ScoreRecognition.cpp). SetUpRecognition makes the page
    // list with the user (false when cancelled: no list is left);
    // FinishNewScore recognises it into this new document; RecognizeIntoScore
    // into the score it already holds. NextRecognitionPage is the job's page
    // source: mode 0 with 0 the first item, with 0x7FFF the next one; mode 1
    // the current page turned by the skew `angleOrNext`. 0 at the end or
    // when the image cannot be loaded, 1 a score part, 2 a page.
    bool SetUpRecognition();
    bool FinishNewScore();
    bool RecognizeIntoScore();
    int NextRecognitionPage(RecognitionJob& request, int angleOrNext, int mode);
    void KeepRecognitionResult(const RecognitionJob& request);
    RecognitionPageList* GetRecognitionJob() const { return m_pRecognitionJob.get(); }
    // The System Report after a recognition (command 61479).
    void OnSystemReport();

    // New scores from the other sources (ScoreSources.cpp); false drops the document.
    bool BuildFromMidi();
    bool BuildFromScoreStructure();
    bool BuildFromSystemManagerTemplate();
    bool BuildFromNiff();
    // The system indents of a converted score.
    void IndentFirstSystem();
    void IndentOtherSystems();
    // Aligns and lays out the barlines of a score built from a template.
    bool ReflowAfterTemplate(ScoreData data);
    // The passes over a freshly recognised score (RecognitionTidyUp.cpp); 1.
    int TidyUpAfterRecognition();
    bool ResolveGuitarChords();

    // The template the System Manager hands to the next new score; owned,
    // null when none was written.
    std::unique_ptr<SystemTemplate> m_pTemplate;
    int m_nRecognizedSpacing = 0;   // measured on the last recognised page
    bool m_bFromSystemReport = false;

    CEMFEditScore* GetScore() const { return m_pScore.get(); }
    ScoreHeader GetHeader() const { return m_pHeader; }
    DrumSegmentList& DrumSegments() { return m_drumSegments; }

    bool m_bHasPageImages = false;
    int m_nPaneCount = 0;        // score panes showing the document, 0..2
    int m_nSaveType = 1;         // the save type of the last save dialog, 1 = ".vov"
    std::string m_strFolder;     // the score file's folder, with a trailing separator
    bool m_bWorkCopyUndone = false;
    // The page list of the recognition under way, null when none.
    std::unique_ptr<RecognitionPageList> m_pRecognitionJob;

private:
    // Builds the score object on the header and data (the header made current).
    void MakeScore(ScoreData data);
    // A new header with its first score data and the score object on them; false when the store refuses.
    bool MakeNewScore();
    // The saves other than ".vov" (ScoreSaveTypes.cpp): 1 written, 0 the
    // writing failed (why, when known, in `cause`), -1 stopped before anything was written.
    int SaveNiff(const std::string& path, std::string& cause);
    int SaveFfin(const std::string& path, std::string& cause);
    int SaveMidi(const std::string& path);
    // Recognises the list into the header's score; the job's result.
    int RunRecognition();
    // The steps undo and redo share once the store has stepped.
    void AfterUndoOrRedo(ScoreData active);
    // The selected records of row 0's staff and the staves after it in its
    // system deleted (in one undo step when `undoable`); 1 when any went.
    int DeleteSelectedRecords(CEMFScore& score, bool undoable);
    // Room made for pasted records at the page point: on as many staves as
    // the clip holds from the staff nearest the point, the records within
    // the clip's width go.
    void ClearRoomForRecords(std::span<const std::uint8_t> clip, std::int32_t point, int& needsRelayout);
    // Where the image of `stored` is; empty when not found.
    std::string FindImage(const std::string& stored) const;
    // Updates every view after a commit; with `scroll` the first view and
    // the other pane of its splitter are put back at the place they showed.
    void UpdateViewsAfterCommit(bool scroll);
    // Walks every page on row 3 (kept where it was).
    template <class Visit>
    int ForEachPage(Visit visit);

    std::unique_ptr<CEMFEditScore> m_pScore;
    ScoreHeader m_pHeader{};
    DrumSegmentList m_drumSegments;
};

// MIDI files converted into scores in this run.
int& MidiConversionCount();

// The open score documents in the order they were made.
const std::vector<CEMFDoc*>& OpenScoreDocuments();

// The score document whose score works on `data`, or null; the current score
// context is left as the caller had it.
CEMFDoc* FindDocOfScore(ScoreData data);
// The drum-track plan of the document of `data`, or null.
DrumSegmentList* GetDrumSegmentsOfData(ScoreData data);
// Points the score object of the document of `old` at `replacement`; false without one.
bool RetargetScoreOfData(ScoreData old, ScoreData replacement);

}  // namespace lyr
