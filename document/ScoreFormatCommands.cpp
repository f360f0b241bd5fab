/*
 * Commands that unify signatures, lay the score out again, and change its page format or tempo.
 * Unifying edits the live score inside one undo step, while FormatScore, PageSetup and a tempo
 * with a visible mark change a work copy, mark it for layout and commit it. The context is
 * selected before a command uses the score and again after a dialog or commit, since either may
 * come between the command and its data.
 */
#include "document/ScoreFormatCommands.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/ScoreToolDialogs.h"
#include "document/StructureCommandHooks.h"
#include "document/StructureCommandSupport.h"
#include "document/UnifyAfterRecognitionDlg.h"
#include "model/score/DocumentSettings.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/BlockFields.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/MeasureNumbers.h"
#include "store/edits/SignatureCarry.h"

namespace lyr {

namespace {

// The levels a page frame can be stored at, by the Page Setup dialog's scope.
constexpr std::array<int, 5> kFrameLevels{16, 32, 64, 128, 256};
// Document settings word holding the unify-after-recognition bit.
constexpr std::size_t kUnifyWord = 42;

void MarkAndRepaint(CEMFDoc& doc) {
    doc.SetModifiedFlag(true);
    UpdateViewsWithHint(doc, 1);
}

// Time signatures and staff starts carried through the systems again, one undo step.
void UnifyKeysAndTimesStep(CEMFDoc& doc, const UnifyChoices* choices) {
    CEMFEditScore& score = *doc.GetScore();
    const ScoreData data = score.GetData();
    // Synchronising stays off while the signatures are rewritten and comes back on before the
    // single rendering of the whole score, which still falls inside the undo step. An early return
    // in between would leave it off and the step open.
    ScoreMidiCalls().EnableSync(0);
    score.BeginUndoStep(32);
    // Null choices mean the pass after recognition, which rederives time signatures and staff
    // starts but touches neither clefs nor empty measures.
    if (choices == nullptr) {
        EmfRederiveTimeSignatures(data, false);
        EmfRederiveStaffStarts(data, false);
        MarkAndRepaint(doc);
    } else {
        if (choices->clefs) {
            // A basis of 0 is passed on as true, other values as false.
            EmfCarryClefsAllSystems(data, choices->clefBasis == 0);
            MarkAndRepaint(doc);
        }
        if (choices->keyAndTime) {
            EmfRederiveTimeSignatures(data, choices->keyBasis == 0);
            EmfRederiveStaffStarts(data, choices->clefBasis == 0);
            MarkAndRepaint(doc);
        }
        if (choices->emptyRests) {
            EmfFillEmptyMeasures(data, true);
            MarkAndRepaint(doc);
        }
    }
    ScoreMidiCalls().EnableSync(1);
    RenderWholeScore(doc, true);
    score.EndUndoStep(1);
}

std::span<std::uint8_t> ScoreDataBytes(CEMFScore& score) { return ResolveScoreData(score.GetData()).Bytes(); }

// The sign of the tempo carries the visibility of its mark: 120 shows it, -120 keeps the same
// speed with the mark hidden. Both words are stored as signed 16-bit values.
void StoreTempoWords(CEMFScore& score, int tempo, int beatUnit) {
    const auto bytes = ScoreDataBytes(score);
    fld::SetI16(bytes, layout::data::kTempo, static_cast<std::int16_t>(tempo));
    fld::SetI16(bytes, layout::data::kTempoUnit, static_cast<std::int16_t>(beatUnit));
}

// Changes just the given bit; without an application object nothing happens.
void SetAppFlag(std::uint32_t bit, bool on) {
    if (CWinApp* app = AfxGetApp()) app->m_nAppFlags = on ? (app->m_nAppFlags | bit) : (app->m_nAppFlags & ~bit);
}

}  // namespace

void UnifySignatures(CEMFDoc& doc) {
    if (doc.GetScore() == nullptr) return;
    UnifyChoices choices;
    // Cancelling returns before an undo step is opened.
    if (!ScoreToolDialog().UnifyScore(choices)) return;
    doc.GetScore()->SelectContext();
    UnifyKeysAndTimesStep(doc, &choices);
}

// The remembered bit in the document settings decides whether to unify. The question that can
// change it is put only while the application's ask bit is set, and only for a score that needs
// unifying.
void UnifyAfterRecognition(CEMFDoc& doc) {
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return;
    score->SelectContext();
    if (!StructureCommands().NeedsSignatureUnify(*score)) return;
    const std::uint32_t app = AppSettingsBlock().DWord(0);
    if ((app & kAskUnifyAfterRecognition) != 0) {
        const bool unifyBefore = (DocumentSettings().Word(kUnifyWord) & kUnifyAfterRecognitionBit) != 0;
        const int answer = AskUnifyAfterRecognition(unifyBefore ? kUnifyYes : 0);
        // An answer of 0 leaves both remembered settings as they were and unifies nothing.
        if (answer == 0) return;
        const std::uint16_t word = DocumentSettings().Word(kUnifyWord);
        // The answer is split over two stores: the yes bit goes to the document settings, the
        // keep-asking bit to the application settings. A yes without keep-asking thus makes later
        // runs unify without a question.
        DocumentSettings().SetWord(kUnifyWord, static_cast<std::uint16_t>((answer & kUnifyYes) != 0
                                                                              ? word | kUnifyAfterRecognitionBit
                                                                              : word & ~kUnifyAfterRecognitionBit));
        AppSettingsBlock().SetDWord(0, (answer & kUnifyKeepAsking) != 0 ? app | kAskUnifyAfterRecognition
                                                                          : app & ~kAskUnifyAfterRecognition);
    }
    // Reads the bit just stored, or the one from an earlier answer when no question was asked.
    if ((DocumentSettings().Word(kUnifyWord) & kUnifyAfterRecognitionBit) == 0) return;
    score->SelectContext();
    UnifyKeysAndTimesStep(doc, nullptr);
}

// Answers 1 only when the work copy was both started and committed. Nothing in the copy is edited;
// it is only marked for layout.
int FormatScore(CEMFDoc& doc) {
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return 0;
    score->SelectContext();
    RefreshLanesWhenShown(*score, 1);
    CEMFScore work(doc.GetHeader(), {});
    if (!doc.BeginWorkCopy(work)) return 0;
    work.MarkPartForLayout(0);
    return doc.CommitWorkCopy(work) ? 1 : 0;
}

// Runs the dialog on the first page's frame, keeps the chosen paper as a default, then stores the
// frame at the level of the chosen scope through a work copy.
void PageSetup(CEMFDoc& doc) {
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return;
    score->SelectContext();
    RefreshLanesWhenShown(*score, 1);
    const ScoreData data = score->GetData();
    EmfSetSelectionBelow(data, 32, 0);

    PageSetupChoices choices;
    choices.flag = (ViewSettings().Word(vovviewblock::kFlags) & vovviewblock::kBlackChordNames) != 0;
    SavedCursor saved{};
    // Saved before the first seek, because reading the indent already moves the edit row.
    EmfSaveCursor(data, kEditRow, saved);
    // The indent is read only if the current part has a first page, system and staff; otherwise
    // the choices keep their initial value.
    if (EmfSeekPage(data, kEditRow, 0) && EmfSeekSystem(data, kEditRow, 0) && EmfSeekStaff(data, kEditRow, 0))
        choices.currentIndent = score->GetFirstSystemIndent(0);
    // The dialog starts on the score's first page, whatever page the user is
    // on; its page steps move the edit row, which is put back when it closes,
    // so a Part or Page scope still means the user's own.
    EmfResetCursor(data, kEditRow);
    EmfSeekPart(data, kEditRow, 0);
    if (EmfSeekPage(data, kEditRow, 0) && EmfSeekSystem(data, kEditRow, 0)) EmfSeekStaff(data, kEditRow, 0);
    const auto frame = EmfCurrentFrameInfo(data, kEditRow);
    // A frame shorter than the dialog's is not copied, which avoids reading past its end.
    if (frame.size() >= choices.frame.size()) std::copy_n(frame.begin(), choices.frame.size(), choices.frame.begin());
    const bool accepted = ScoreToolDialog().PageSetup(*score, choices);
    score->SelectContext();
    // Restored ahead of the test for acceptance, so that cancelling puts the user's position back
    // as well.
    EmfRestoreCursor(data, kEditRow, saved);
    if (!accepted) {
        UpdateViewsWithHint(doc, 0);  // the dialog's page steps showed other pages
        return;
    }

    const std::uint16_t flags = ViewSettings().Word(vovviewblock::kFlags);
    ViewSettings().SetWord(vovviewblock::kFlags, static_cast<std::uint16_t>(
                                                     choices.flag ? flags | vovviewblock::kBlackChordNames
                                                                  : flags & ~vovviewblock::kBlackChordNames));
    // The chosen paper becomes that of the next new score.
    const auto frameWord = [&choices](std::size_t at) { return fld::U16(choices.frame, at); };
    // These defaults are written before the work copy is tried, so they stay even when the commit
    // fails.
    DocumentSettings().SetByte(newdocument::kPaperType, static_cast<std::uint8_t>(frameWord(layout::frame::kKind)));
    DocumentSettings().SetByte(newdocument::kOrientation,
                               static_cast<std::uint8_t>(frameWord(layout::frame::kOrientation)));
    DocumentSettings().SetWord(newdocument::kPageWidth, frameWord(layout::frame::kWidth));
    DocumentSettings().SetWord(newdocument::kPageHeight, frameWord(layout::frame::kHeight));

    // Scope 2 gives level 64; a scope outside 0 to 4 falls back to 0, level 16.
    const int scope = choices.scope >= 0 && choices.scope < static_cast<int>(kFrameLevels.size()) ? choices.scope : 0;
    const int level = kFrameLevels[static_cast<std::size_t>(scope)];
    // The flag must be up during both the commit and the rendering, and is cleared after them
    // whether or not the commit succeeded.
    SetAppFlag(appflag::kPageSetupRebuild, true);
    CEMFScore work(doc.GetHeader(), {});
    bool committed = false;
    if (doc.BeginWorkCopy(work)) {
        work.MarkPartForLayout(0);
        work.StoreFrameInfo(choices.frame, level);
        committed = doc.CommitWorkCopy(work);
    }
    if (committed) {
        score->SelectContext();
        // The dialog's indent is one higher than the real one, so that 0 can mean no change: 3.5
        // sets 2.5, 1.0 sets 0.0, and 0 keeps the indent read earlier.
        score->SetFirstSystemIndent(level, choices.indent > 0 ? choices.indent - 1.0 : choices.currentIndent);
    }
    RenderWholeScore(doc);
    SetAppFlag(appflag::kPageSetupRebuild, false);
    UpdateViewsWithHint(doc, 0);
}

void SetTempo(CEMFDoc& doc) {
    CEMFEditScore* score = doc.GetScore();
    if (score == nullptr) return;
    score->SelectContext();
    const auto bytes = ScoreDataBytes(*score);
    const int stored = fld::I16(bytes, layout::data::kTempo);
    TempoChoices choices;
    // A stored -96 opens the dialog with 96 and the mark hidden; a stored 0 counts as visible and
    // leaves the dialog's initial tempo.
    choices.markVisible = stored >= 0;
    if (stored != 0) choices.bpm = std::abs(stored);
    choices.beatUnit = fld::I16(bytes, layout::data::kTempoUnit);
    if (!ScoreToolDialog().Tempo(choices)) return;

    score->SelectContext();
    int value = choices.bpm;
    // The link is given the tempo before the sign for a hidden mark is put on.
    MidiLink().SetTempo(doc.GetHeader(), score->GetData(), value);
    if (!choices.markVisible) value = -value;
    if (value > 0) {
        // A shown mark takes room above the first system: the score is laid out again.
        CEMFScore work(doc.GetHeader(), {});
        if (doc.BeginWorkCopy(work)) {
            StoreTempoWords(work, value, choices.beatUnit);
            work.MarkPartForLayout(0);
            doc.CommitWorkCopy(work);
        }
    } else {
        // A hidden mark needs no room, so the words go straight into the live score without a new
        // layout.
        StoreTempoWords(*score, value, choices.beatUnit);
        UpdateViewsWithHint(doc, 1);
    }
    score->SelectContext();
    if (TempoLaneVisible()) score->RefreshControllers(1);
    // The tempo word once more on the score in force, the MIDI rendering and the modified flag.
    fld::SetI16(ScoreDataBytes(*score), layout::data::kTempo, static_cast<std::int16_t>(value));
    RenderWholeScore(doc);
    doc.SetModifiedFlag(true);
    UpdateViewsWithHint(doc, 0);
}

}  // namespace lyr
