/*
 * Runs the commands that fill a choices record from the score, pass it to a dialog and write the
 * result back to the whole score, and those that open MIDI windows for it. An edit follows one
 * path: select the score's context, read the present values, ask, then change the score inside an
 * undo step or on a work copy, and finally mark the document modified or commit the copy. A
 * cancelled dialog returns before the score is written. The MIDI commands first close the other
 * score documents and then look up the track to show.
 */
#include "document/WholeScoreCommands.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "document/CommandAvailability.h"
#include "document/DocumentShell.h"
#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/ScoreAppFlags.h"
#include "document/ScoreCommandIds.h"
#include "document/ScoreToolDialogs.h"
#include "document/StructureCommandHooks.h"
#include "document/StructureCommandSupport.h"
#include "model/elements/StaffScans.h"
#include "notation/edit/records/ChordLookups.h"
#include "model/score/ScorePos.h"
#include "model/score/StaffTable.h"
#include "model/score/TextStyleLib.h"
#include "model/score/FrameWords.h"
#include "platform/core/MessageSink.h"
#include "platform/core/Progress.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/BlockFields.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/ScoreCursor.h"
#include "store/undo/UndoRing.h"

namespace lyr {

namespace {

constexpr const char* kTranspositionFailed = "Transposition failed. Try to unify signatures first and then try again.";
constexpr const char* kTranspositionCancelled = "The transposition was cancelled: the score is as it was.";
constexpr const char* kHeaderHints =
    "HINTS\n\n"
    "1. To move header up or down press Shift and drag the Title.\n"
    "2. The part name is shown at the start of the first system when View > Part Names shows names.\n"
    "3. Score Header... changes the title, the composer, the part name and their fonts again at any time.";
constexpr int kTitleStyle = 3;
constexpr int kComposerStyle = 2;
constexpr std::size_t kStyleValue = 124;  // the 32-bit value kept after a style's font
constexpr std::uint8_t kShowTitle = 0x1, kShowComposer = 0x2, kShowPartName = 0x4;

// Takes the text up to the first zero byte, or the whole field when it is filled to the end
// without one.
std::string FixedString(std::span<const std::uint8_t> field) {
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return std::string(field.begin(), end);
}

std::span<std::uint8_t> ScoreBytes(CEMFScore& score) { return ResolveScoreData(score.GetData()).Bytes(); }

TitleFont ReadFont(const TextStyle& style) {
    TitleFont font;
    std::copy_n(style.bytes.begin() + TextStyle::kFont, font.logFont.size(), font.logFont.begin());
    std::memcpy(&font.value, style.bytes.data() + kStyleValue, sizeof font.value);
    return font;
}

// Counterpart of ReadFont: it overwrites the font bytes and the value at kStyleValue and leaves
// the rest of the style as it was. Both must use the same offsets, or a header confirmed without
// changes would alter its fonts.
void WriteFont(TextStyle& style, const TitleFont& font) {
    std::copy(font.logFont.begin(), font.logFont.end(), style.bytes.begin() + TextStyle::kFont);
    std::memcpy(style.bytes.data() + kStyleValue, &font.value, sizeof font.value);
}

// Until the user ticks its box, every confirmed Score Header ends with how
// the header is handled on the page.
void ShowHeaderHints() {
    if ((AppSettingsFlags() & appsetting::kHeaderHints) == 0) return;
    bool dontShow = false;
    Shell().Ask(ButtonQuestion{AfxGetAppName(), kHeaderHints, kDoNotDisplayAgain, {"OK"}, MsgIcon::Information},
                &dontShow);
    if (dontShow) SetAppSettingsFlags(AppSettingsFlags() & ~appsetting::kHeaderHints);
}

// Title, composer, part name and display byte of row 0's score part in `score`
// (47 characters of each title, 127 of the name).
void StoreHeader(CEMFScore& score, const TitlesChoices& choices, std::uint8_t display) {
    score.SetPartValue(0, display);
    score.SetTitle(choices.title);
    score.SetSubtitle(choices.composer);
    score.SetPartName(0, choices.partName);
}

// Room between the page frame's top and the first staff of the first page's first system; -1 without one.
int RoomAboveFirstSystem(CEMFScore& score) {
    // The scratch row is used as a moving cursor and put back at the end, so the edit row stays
    // where the user left it. The seeks depend on each other, page before system before staff, and
    // the chain stops at the first that fails, which leaves the result at -1.
    const ScoreData data = score.GetData();
    SavedCursor saved{};
    EmfSaveCursor(data, kScratchRow, saved);
    EmfCopyCursor(data, kEditRow, kScratchRow);
    int room = -1;
    if (EmfReleasePage(data, kScratchRow) >= 0 && EmfSeekPage(data, kScratchRow, 0) && EmfSeekSystem(data, kScratchRow, 0) && EmfSeekStaff(data, kScratchRow, 0)) {
        RECT staff{};
        score.GetStaffRect(3, &staff);
        room = staff.top - FrameWord(EmfCurrentFrameInfo(data, kScratchRow), layout::frame::kMarginTop) - 128;
    }
    EmfRestoreCursor(data, kScratchRow, saved);
    return room;
}

}  // namespace

void CompleteTitleStyles(CTextStyleLib& styles) {
    if (styles.GetSize() >= 4) return;
    // Missing entries are filled by index and existing ones are kept: a library of 2 styles keeps
    // 0 and 1 and gains the built-in 2 and 3. Without this, reading styles 2 and 3 could go past
    // the end of the library.
    const CTextStyleLib builtIn;
    for (int i = styles.GetSize(); i < 4; ++i) styles.SetAtGrow(i, builtIn.GetAt(i));
}

// Collects the defaults for the dialog, turns the answer into a request and runs it as one undo
// step. Measures are shown to the user with the score's offset added and are taken back with
// SubOffset before they reach a scan or the request.
void TransposeScore(CEMFDoc& doc) {
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return;
    score->SelectContext();
    const ScoreData data = score->GetData();
    TransposeChoices choices;
    // The dialog counts staves from 1 and keeps 0 for no single staff. A cursor without a staff is
    // negative and is raised to 0 first, so it proposes staff 1.
    choices.staff = std::max(EmfCurStaff(data, kEditRow), 0) + 1;
    choices.stemSelected = EmfHasSelectedStems(data) != 0;
    const int cursorStaff = std::max(EmfCurStaff(data, kEditRow), 0);
    CRowWalker walker;
    walker.Attach(score, kEditRow);
    // The sign of the last measure is dropped and the result raised to at least 1, so the proposed
    // range never ends before measure 1.
    const int lastMeasure = std::max(std::abs(walker.LastMeasureOfPart(EmfCurPart(data, kEditRow))), 1);
    choices.lastMeasure = score->AddOffset(lastMeasure);
    choices.fromMeasure = score->AddOffset(1);
    choices.toMeasure = choices.lastMeasure;
    if (choices.stemSelected) {
        // The range packs two measures into one integer, the first in the low 16 bits and the last
        // in the high 16: 0x00050002 means measures 2 to 5. A value of 0 means no range, and the
        // whole-part defaults set above remain.
        choices.selectedRange = SelectedMeasureRange(*score, kEditRow);
        if (choices.selectedRange != 0) {
            choices.fromMeasure = score->AddOffset(std::max(choices.selectedRange & 0xFFFF, 1));
            choices.toMeasure = score->AddOffset(std::max((choices.selectedRange >> 16) & 0xFFFF, 1));
        }
    }
    {
        // The key and clef in force at the cursor for the cursor staff's part.
        const CStaffTable table(EmfCurrentStaffTable(data, kEditRow));
        CStaffScan scan;
        scan.Init(score, kEditRow);
        const int measure = score->SubOffset(choices.fromMeasure);
        choices.key = scan.GetKeyAtMeasure(measure, table.PartNumber(cursorStaff));
        choices.clef = scan.GetClefAtMeasure(measure, table.PartNumber(cursorStaff));
    }
    if (!ScoreToolDialog().Transpose(*score, choices)) return;

    score->SelectContext();
    const CScorePos row(score, 0, 1);
    StructureCommands().JoinVoicesRun(*score);
    TransposeRequest request;
    request.mode = choices.mode;
    // Kind 1 takes the selection's measures, which carry no display offset, and kind 2 the
    // measures entered in the dialog, which do. With any other kind the request keeps its own
    // default range.
    if (choices.rangeKind == 1) {
        request.firstMeasure = choices.selectedRange & 0xFFFF;
        request.lastMeasure = (choices.selectedRange >> 16) & 0xFFFF;
    } else if (choices.rangeKind == 2) {
        request.firstMeasure = score->SubOffset(choices.fromMeasure);
        request.lastMeasure = score->SubOffset(choices.toMeasure);
    }
    const CStaffTable table(EmfCurrentStaffTable(data, kEditRow));
    if (choices.staff > 0) {
        request.staff = table.PartNumber(choices.staff - 1);
    } else {
        // No single staff was chosen: -2 goes with a selected range and -1 with the other kinds.
        // Both are negative, so the key and clef below are looked up for the cursor staff's part
        // instead.
        request.staff = choices.rangeKind == 1 ? -2 : -1;
    }
    // The key and clef the range starts in, for the chosen part or the cursor's.
    CStaffScan scan;
    scan.Init(score, kEditRow);
    const int part = request.staff >= 0 ? request.staff : table.PartNumber(cursorStaff);
    // The starting key and clef are read again here because the dialog may have changed the range
    // or the staff they were first read for, and choices.key and choices.clef now hold the wanted
    // new ones.
    request.key = scan.GetKeyAtMeasure(request.firstMeasure, part);
    request.clef = scan.GetClefAtMeasure(request.firstMeasure, part);
    request.newKey = choices.key;
    request.newClef = choices.clef;
    // Voices are counted from 1 in the dialog and from 0 in the request, so a choice of 0 becomes
    // -1.
    request.voice = choices.voice - 1;

    score->BeginUndoStep(32);
    TransposeOutcome outcome;
    {
        ProgressScope progress("Transposition, please wait...");
        // One step per measure, both ends included: measures 3 to 7 give 5 steps. A last measure
        // below the first falls back to a single step, which keeps the range from being empty or
        // negative.
        progress.SetRange(0, request.lastMeasure >= request.firstMeasure ? request.lastMeasure - request.firstMeasure + 1 : 1);
        progress.SetStep(1);
        // Syncing with the MIDI side is off only while the transposition runs. It is switched on
        // again before the outcome is looked at, so each of the returns below leaves it on.
        ScoreMidiCalls().EnableSync(0);
        outcome = StructureCommands().Transpose(*score, request);
        ScoreMidiCalls().EnableSync(1);
    }
    score->SelectContext();
    if (!outcome.changed) {
        // Nothing was changed, so the step is closed with 0 and the document is not marked
        // modified.
        score->EndUndoStep(0);
        return;
    }
    if (outcome.failed || outcome.cancelled) {
        // The run stopped half way: the whole step goes back and cannot be redone.
        score->EndUndoStep(1);
        // The undo can only take back a closed step, which is why EndUndoStep comes first.
        // Dropping the redo afterwards keeps the half-done transposition from being brought back.
        doc.OnEditUndo();
        EmfDropRedo(doc.GetHeader());
        ShowMessage(Message{AfxGetAppName(), outcome.failed ? kTranspositionFailed : kTranspositionCancelled,
                            outcome.failed ? MsgIcon::Exclamation : MsgIcon::Information, MsgButtons::Ok});
        return;
    }
    doc.SetModifiedFlag(true);
    UpdateViewsWithHint(doc, 1);
    RenderWholeScore(doc);
    score->EndUndoStep(1);
}

// Edits title, composer, part name, their fonts and which of them are shown. The new header is
// stored in place when the first page has room for it, and through a work copy that is laid out
// again when it has not.
void EditScoreHeader(CEMFDoc& doc) {
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return;
    score->SelectContext();
    TitlesChoices choices;
    choices.title = score->GetTitle();
    choices.composer = score->GetSubtitle();
    const auto part = CursorRow(score->GetData(), kEditRow).LevelBytes(layout::kLevelPart);
    // A part record shorter than the full layout is not read at all: the display byte is then 0
    // and the part name stays empty.
    const std::uint8_t display = part.size() >= layout::part::kSize ? part[layout::part::kShowFlags] : 0;
    if (part.size() >= layout::part::kSize)
        choices.partName = FixedString(part.subspan(layout::part::kName, layout::part::kNameSize));
    choices.showTitle = (display & kShowTitle) != 0;
    choices.showComposer = (display & kShowComposer) != 0;
    choices.showPartName = (display & kShowPartName) != 0;
    CTextStyleLib& styles = score->TextStyles();
    // Must come before the fonts are read, since both title styles are fetched by index.
    CompleteTitleStyles(styles);
    choices.titleFont = ReadFont(styles.GetAt(kTitleStyle));
    choices.composerFont = ReadFont(styles.GetAt(kComposerStyle));
    if (!ScoreToolDialog().Titles(choices)) return;

    score->SelectContext();
    WriteFont(styles.ElementAt(kTitleStyle), choices.titleFont);
    WriteFont(styles.ElementAt(kComposerStyle), choices.composerFont);
    // Only the three show bits are replaced and the others in the byte survive: 0x09 with just the
    // composer chosen becomes 0x08 | 0x02 = 0x0A.
    const std::uint8_t shown = static_cast<std::uint8_t>((display & ~(kShowTitle | kShowComposer | kShowPartName)) |
                                                         (choices.showTitle ? kShowTitle : 0) |
                                                         (choices.showComposer ? kShowComposer : 0) |
                                                         (choices.showPartName ? kShowPartName : 0));
    if (LanesVisible()) score->RefreshControllers(1);
    const int tempo = fld::I16(ScoreBytes(*score), layout::data::kTempo);
    const int space = HeaderSpace(choices.title, choices.showTitle, choices.composer, choices.showComposer, tempo);
    // A needed space of 0 or less goes to the new layout as well, and so does a score without a
    // first system, because the room is then -1 and below any positive space.
    if (space > 0 && RoomAboveFirstSystem(*score) >= space) {
        score->BeginUndoStep(32);
        score->MarkPartForLayout(0);
        StoreHeader(*score, choices, shown);
        score->EndUndoStep(1);
        doc.SetModifiedFlag(true);
        UpdateViewsWithHint(doc, 1);
    } else {
        // Not enough room above the first system: the score is laid out again.
        CEMFScore work(doc.GetHeader(), {});
        if (doc.BeginWorkCopy(work)) {
            StoreHeader(work, choices, shown);
            work.MarkPartForLayout(0);
            doc.CommitWorkCopy(work);
        }
    }
    ShowHeaderHints();
}

void AutomaticDrumTrack(CEMFDoc& doc) {
    if (doc.GetScore() == nullptr) return;
    // The dialog works on a copy of the segments, so cancelling it leaves the document's own list
    // untouched.
    DrumSegmentList segments = doc.DrumSegments();
    if (!StructureCommands().DrumTrackDialog(segments)) return;
    doc.DrumSegments() = segments;
    {
        // In full: the drum track is made by a full rendering only.
        const CScorePosArray rows(doc.GetScore());
        RenderWholeScore(doc, true);
    }
    doc.SetModifiedFlag(true);
}

// Clears the way for a MIDI window and finds its track. kNoTrack alone does not mean that the user
// stopped, since a staff outside the table gives it too, so callers must test `cancelled`.
int PrepareMidiView(CEMFDoc& doc, bool* cancelled) {
    *cancelled = false;
    // The documents to close are gathered first, so the loop that closes them runs over its own
    // list and not over the open documents while these change. Documents without a score are left
    // open.
    std::vector<CEMFDoc*> others;
    for (CEMFDoc* open : OpenScoreDocuments())
        if (open != &doc && open->GetScore() != nullptr) others.push_back(open);
    if (!others.empty()) {
        const MsgAnswer answer = ShowMessage(Message{AfxGetAppName(),
                                                     "This will close the rest of VOV windows.\nDo you want to continue ?",
                                                     MsgIcon::Question, MsgButtons::OkCancel});
        if (answer != MsgAnswer::Ok) {
            *cancelled = true;
            return kNoTrack;
        }
        for (CEMFDoc* other : others) {
            // Each document is asked about and closed before the next one's turn. A refusal stops
            // here, and the documents closed earlier in the loop stay closed.
            if (!other->SaveModified()) {
                *cancelled = true;
                return kNoTrack;
            }
            other->OnCloseDocument();
        }
    }
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return kNoTrack;
    score->SelectContext();
    const ScoreData data = score->GetData();
    // A score just opened has no cursor yet: the first part of its first score part.
    if (EmfCurPart(data, kEditRow) < 0) return MidiLink().PartTrack(doc.GetHeader(), data, 0, 0);
    const CStaffTable table(EmfCurrentStaffTable(data, kEditRow));
    if (!table) return kNoTrack;
    // The window shows the track that plays the cursor staff's part.
    const int staff = std::max(EmfCurStaff(data, kEditRow), 0);
    // The staff index must lie inside the table before its part number is read from it.
    if (staff >= table.Count()) return kNoTrack;
    return MidiLink().PartTrack(doc.GetHeader(), data, EmfCurPart(data, kEditRow), table.PartNumber(staff));
}

void NewMidiView(CEMFDoc& doc) {
    // Nothing closes for a window that cannot open.
    if (!HasLinkedMidiDocument(doc)) return;
    bool cancelled = false;
    const int track = PrepareMidiView(doc, &cancelled);
    // A staff whose part has no track yet opens the window on no track.
    if (cancelled || doc.GetScore() == nullptr) return;
    // The score is fetched again and its context selected anew, because other documents may have
    // been closed since the last use.
    doc.GetScore()->SelectContext();
    MidiLink().OpenView(doc.GetHeader(), doc.GetScore()->GetData(), 0, track);
}

void MidiWindow(CEMFDoc& doc, int id) {
    // Ids outside the MIDI view range do nothing. The view number passed on below is the distance
    // from 33130, so a change of the command ids has to be matched there.
    const bool midiView = id >= static_cast<int>(scorecmd::kMidiViewFirst) && id <= static_cast<int>(scorecmd::kMidiViewLast);
    if (!midiView || !HasLinkedMidiDocument(doc)) return;
    bool cancelled = false;
    const int track = PrepareMidiView(doc, &cancelled);
    if (cancelled || doc.GetScore() == nullptr) return;
    doc.GetScore()->SelectContext();
    MidiLink().OpenView(doc.GetHeader(), doc.GetScore()->GetData(), id - 33130, track);
}

}  // namespace lyr
