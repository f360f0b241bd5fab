// The Lyric tool and the lyric keys (TextEntry.h).

#include <algorithm>
#include <string>
#include <vector>

#include "model/elements/ChordElements.h"
#include "model/score/DocumentSettings.h"
#include "model/score/EditScore.h"
#include "model/score/ScorePos.h"
#include "notation/edit/text/EntryCommon.h"
#include "notation/edit/text/TextEntry.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/TextBlockHost.h"
#include "notation/layout/TextDrawing.h"
#include "notation/layout/TextEditHooks.h"
#include "store/cursor/ScoreCursor.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordTags.h"
#include "store/undo/UndoRing.h"

namespace lyr {
namespace {

constexpr int kLinesBelowLastStaff = 20;
constexpr int kRepaintMargin = 10;

// A code with the align-left bit while the option asks for it.
char Aligned(int code) { return static_cast<char>(code | (DocumentSettings().LyricCode29() ? 0x10 : 0)); }

// Offsets come in stream order, and grace chords are not among them because only the kVrte tag is
// searched.
std::vector<int> ChordsOfRow(CEMFEditScore& score, int row) {
    std::vector<int> chords;
    CVrteElement chord(&score, row, 0);
    while (chord.FindNext(tag::kVrte) >= 0) chords.push_back(chord.Offset());
    return chords;
}

// The chord beside `offset` (step -1 or +1), -1 when none.
int ChordBeside(CEMFEditScore& score, int row, int offset, int step) {
    // `offset` must be a chord's own offset. With chords at 40, 90 and 150, step -1 from 90 gives
    // 40 and step +1 from 150 gives -1.
    const std::vector<int> chords = ChordsOfRow(score, row);
    const auto at = std::find(chords.begin(), chords.end(), offset);
    if (at == chords.end()) return -1;
    const auto index = (at - chords.begin()) + step;
    return index >= 0 && index < static_cast<long>(chords.size()) ? chords[static_cast<std::size_t>(index)] : -1;
}

// Rewrites one verse's code in a chord's lyric (a missing verse is added).
void SetVerseCode(CEMFEditScore& score, int row, int offset, int verse, char code, int style) {
    CVrteElement chord(&score, row, offset);
    CStringItem lyric(chord.GetLyric() ? chord.GetLyric() : "");
    // An empty lyric is set up as block text first, so that there is text to put the code in.
    if (lyric.m_text.empty()) CTextBlock::SetText(lyric, nullptr);
    CTextBlock::SetLineCode(lyric, verse, &code);
    chord.SetLyric(lyric.m_text.c_str());
    // A negative style leaves the chord's lyric style as it is.
    if (style >= 0) chord.SetLyricStyle(style);
}

// The next syllable's connector becomes a word end unless it is a hyphen.
void WordEndUnlessHyphen(CEMFEditScore& score, int row, int offset, int verse) {
    CVrteElement chord(&score, row, offset);
    if (!chord.GetLyric()) return;
    const CStringItem lyric(chord.GetLyric());
    char code = 0;
    CTextBlock::GetLineCode(lyric, &code, verse);
    // The low four bits hold the connector and the high four, with the alignment, are kept: 0x1F
    // becomes 0x1D, while 0x1E stays.
    if ((code & 0x0F) != 14) SetVerseCode(score, row, offset, verse, static_cast<char>((code & 0xF0) | 13), -1);
}

// Replaces what the text block holds, so the syllable being edited must be stored before this
// call. The column is set before the block opens.
void OpenChord(CEMFEditScore& score, ScoreEditState& state, int row, int offset, int column) {
    CVrteElement chord(&score, row, offset);
    state.m_textBlock.SetColumn(column);
    OpenBlockOn(score, state, row, offset, chord.GetLyric(), true);
    UpdateLyricEditRect(score, row, offset);
}

// Stores the syllable (with a pending connector put back) into its chord.
void Store(CEMFEditScore& score, ScoreEditState& state, int row) {
    if (state.m_textBlock.PendingConnector() != 0) state.m_textBlock.SetRunConnector(0, false, false);
    // This call does the storing: besides the repaint area it writes the block's text into the
    // chord.
    UpdateLyricEditRect(score, row, state.m_nEditOffset);
}

// The connector is set in the block before the block is written to the chord; the other way round
// the chord would keep the old connector.
void Finish(CEMFEditScore& score, ScoreEditState& state, int row, int code) {
    state.m_textBlock.SetCurrentCode(Aligned(code));
    UpdateLyricEditRect(score, row, state.m_nEditOffset);
}

// Opens the chord beside the edited one; false (staying) when there is none.
bool MoveBeside(CEMFEditScore& score, ScoreEditState& state, int row, int step, int column) {
    const int target = ChordBeside(score, row, state.m_nEditOffset, step);
    if (target < 0) return false;
    OpenChord(score, state, row, target, column);
    return true;
}

int VerseCount(CEMFEditScore& score, int row) { return TextEditing().MaxLyricVerses(score, row); }

// Applies a run operation to the lyric of every chord of the row.
template <class Edit>
void EditEveryChord(CEMFEditScore& score, int row, Edit edit) {
    // Writes straight to the chords, past the text block. Callers store the open syllable first
    // and reopen the chord afterwards, otherwise the block's stale text would overwrite the change
    // at the next store. The offsets are collected once, so SetLyric must leave those of later
    // chords in place. Chords without a lyric are skipped.
    for (const int offset : ChordsOfRow(score, row)) {
        CVrteElement chord(&score, row, offset);
        if (!chord.GetLyric()) continue;
        CStringItem lyric(chord.GetLyric());
        edit(lyric);
        chord.SetLyric(lyric.m_text.c_str());
    }
}

// Handles the characters that end a syllable: space, hyphen and underscore. 1 means the character
// was used up, 0 leaves it to the caller.
int CharInput(CEMFEditScore& score, ScoreEditState& state, int row, unsigned ch) {
    const int toolClass = ToolState().ToolState() & kTextToolClasses;
    if (toolClass != editmode::kInsert && toolClass != editmode::kChange) return 0;
    CTextBlock& block = state.m_textBlock;
    // Two positions come before the syllable's own text, so a run length of 2 means nothing has
    // been typed.
    const bool typed = block.GetCurrentRunLength(-1) > 2;
    const int verse = state.m_nVerse;
    const int here = state.m_nEditOffset;
    switch (ch) {
        case ' ':
        case '-':
            // A hyphen on an empty syllable does not divide a word. The chord before and this one
            // both take code 12, and the edit moves on to the next chord.
            if (ch == '-' && !typed) {
                // A melisma through this chord.
                if (const int previous = ChordBeside(score, row, here, -1); previous >= 0) {
                    SetVerseCode(score, row, previous, verse, Aligned(12), -1);
                }
                Finish(score, state, row, 12);
                MoveBeside(score, state, row, 1, 2);
                return 1;
            }
            Finish(score, state, row, ch == ' ' ? 13 : 14);
            // On the last chord of the row the connector is stored and the edit stays where it is.
            if (const int next = ChordBeside(score, row, here, 1); next >= 0) {
                // The next chord's code is corrected before it is opened, because opening copies
                // its lyric into the block and a later change to the chord would not show there.
                WordEndUnlessHyphen(score, row, next, verse);
                OpenChord(score, state, row, next, 2);
            }
            return 1;
        case '_': {
            const int next = ChordBeside(score, row, here, 1);
            // A typed syllable on the row's last chord has no chord to extend to, so it takes code
            // 11 instead of 15.
            if (typed && next < 0) {
                Finish(score, state, row, 11);
                return 1;
            }
            // On an empty syllable the extender runs on from the chord before, so that chord gets
            // code 15 as well. Typing "la", underscore, underscore leaves 15 on the first two
            // chords and opens the third.
            if (!typed) {
                if (const int previous = ChordBeside(score, row, here, -1); previous >= 0) {
                    SetVerseCode(score, row, previous, verse, Aligned(15), -1);
                }
            }
            Finish(score, state, row, 15);
            if (next >= 0) OpenChord(score, state, row, next, 2);
            return 1;
        }
        default: return 0;
    }
}

// Handles the keys that leave the syllable or change verse lines. 0 hands the key back to the
// caller, as for a Left or Right within the text; 1 means it was used up, even where no chord lay
// beside.
int KeyInput(CEMFEditScore& score, ScoreEditState& state, int row, unsigned key) {
    CTextBlock& block = state.m_textBlock;
    TextBlockHost* host = block.Host();
    // Without a host both modifiers count as released.
    const bool shift = host && host->ShiftHeld();
    const bool control = host && host->ControlHeld();
    const bool selection = block.HasSelection();
    const int here = state.m_nEditOffset;
    const int column = block.Column();
    switch (key) {
        case vk::kBack:
            // Shift+Backspace removes the current verse from each lyric of the row. The verse
            // number stays, so the edit lands on the verse that moved up.
            if (shift) {
                if (VerseCount(score, row) == 0) return 1;
                Store(score, state, row);
                const int verse = state.m_nVerse;
                EditEveryChord(score, row, [&](CStringItem& lyric) { CTextBlock::DeleteLine(lyric, verse); });
                OpenChord(score, state, row, here, block.Column());
                return 1;
            }
            [[fallthrough]];
        case vk::kLeft: {
            // Column 2 is the start of the syllable, and only there do Left and Backspace cross to
            // the chord before. A Backspace with a selection is handed back.
            if (shift || (key == vk::kBack && selection) || column != 2) return 0;
            Store(score, state, row);
            const int previous = ChordBeside(score, row, here, -1);
            if (previous < 0) return 1;
            // Backspacing over the boundary undoes a hyphen: a previous code of 0x1E becomes 0x1D,
            // a word end. Other connectors stay.
            if (key == vk::kBack) {
                CVrteElement chord(&score, row, previous);
                char code = 0;
                if (chord.GetLyric()) CTextBlock::GetLineCode(CStringItem(chord.GetLyric()), &code, state.m_nVerse);
                if ((code & 0x0F) == 14) SetVerseCode(score, row, previous, state.m_nVerse, static_cast<char>((code & 0xF0) | 13), -1);
            }
            OpenChord(score, state, row, previous, 0);
            return 1;
        }
        case vk::kTab:
            block.ReplaceSelection(nullptr, false);
            // Unlike space, Tab moves on without choosing a new connector.
            Store(score, state, row);
            MoveBeside(score, state, row, shift ? -1 : 1, 2);
            return 1;
        case vk::kReturn:
            // Shift+Return adds an empty verse below the current one in each lyric of the row, up
            // to kMaxRuns verses. The edit stays on its own verse.
            if (shift) {
                if (VerseCount(score, row) >= kMaxRuns) return 1;
                Store(score, state, row);
                const int after = state.m_nVerse + 1;
                EditEveryChord(score, row, [&](CStringItem& lyric) { CTextBlock::InsertLine(lyric, after, false, nullptr); });
                OpenChord(score, state, row, here, block.Column());
                return 1;
            }
            Store(score, state, row);
            // Ctrl+Return changes this chord alone. An empty line goes in at the current verse and
            // pushes the syllable down, so "la" in verse 0 ends up in verse 1, and the step to the
            // next verse below follows it.
            if (control) {
                CVrteElement chord(&score, row, here);
                CStringItem lyric(chord.GetLyric() ? chord.GetLyric() : "");
                CTextBlock::InsertLine(lyric, state.m_nVerse, false, nullptr);
                chord.SetLyric(lyric.m_text.c_str());
            }
            // Capped at the last possible run, so Return on that verse stays on it.
            state.m_nVerse = std::min(state.m_nVerse + 1, kMaxRuns - 1);
            if (control) {
                OpenChord(score, state, row, here, 2);
            } else if (const std::vector<int> chords = ChordsOfRow(score, row); !chords.empty()) {
                // Plain Return starts the next verse at the row's first chord.
                OpenChord(score, state, row, chords.front(), 2);
            }
            return 1;
        case vk::kEscape:
            // Must come before the edit ends, because the text is copied to the chord only while
            // the state is editing.
            UpdateLyricEditRect(score, row, here);
            TextEditing().EndTextEdit(score);
            return 1;
        case vk::kUp:
        case vk::kDown:
            if (shift) return 0;
            // The syllable is stored first, so that the verse count taken for Down includes it. At
            // the first or last verse the number stays and the same chord is opened again.
            Store(score, state, row);
            if (key == vk::kUp && state.m_nVerse > 0) --state.m_nVerse;
            if (key == vk::kDown && state.m_nVerse < VerseCount(score, row) - 1) ++state.m_nVerse;
            OpenChord(score, state, row, here, block.Column());
            return 1;
        case vk::kDelete:
            // Ctrl+Delete takes the current verse line out of this chord alone and moves its later
            // verses up, the reverse of Ctrl+Return.
            if (control && !selection) {
                Store(score, state, row);
                CVrteElement chord(&score, row, here);
                CStringItem lyric(chord.GetLyric() ? chord.GetLyric() : "");
                CTextBlock::DeleteLine(lyric, state.m_nVerse);
                chord.SetLyric(lyric.m_text.c_str());
                OpenChord(score, state, row, here, 2);
                return 1;
            }
            [[fallthrough]];
        case vk::kRight: {
            // Only at the end of the run do Right and Delete cross to the next chord; elsewhere
            // the caller handles them.
            if (shift || (key == vk::kDelete && selection) || column != block.GetCurrentRunLength(-1)) return 0;
            // Delete at the end of a syllable makes it a word end and does the same to the next
            // one unless that carries a hyphen. Right leaves the connectors alone.
            if (key == vk::kDelete) {
                Finish(score, state, row, 13);
            } else {
                Store(score, state, row);
            }
            const int next = ChordBeside(score, row, here, 1);
            if (next < 0) return 1;
            if (key == vk::kDelete) WordEndUnlessHyphen(score, row, next, state.m_nVerse);
            OpenChord(score, state, row, next, 2);
            return 1;
        }
        default: return 0;
    }
}

}  // namespace

// Does two jobs: it writes the open syllable into its chord and sets the area to repaint. The
// write happens only while the state is editing this very chord in lyric mode; for another chord
// only the area is computed. An offset of -1 is returned at once.
int UpdateLyricEditRect(CEMFEditScore& score, int row, int chordOffset) {
    if (chordOffset == -1) return -1;
    ScoreEditState* state = EditStateOf(score);
    if (!state) return chordOffset;
    CVrteElement chord(&score, row, chordOffset);
    if (state->IsEditing() && state->m_nLyricMode == 1 && state->m_nEditOffset == chordOffset) {
        CStringItem lyric(state->m_textBlock.Text());
        CTextBlock::TrimEmptyRuns(lyric);
        // The trimming works on a copy, so the block keeps its empty runs. A lyric with no lines
        // left is removed from the chord, not stored as an empty string.
        chord.SetLyric(CTextBlock::GetLineCount(lyric) == 0 ? nullptr : lyric.m_text.c_str());
        chord.SetLyricStyle(state->m_nLyricStyle);
    }
    int lineHeight = 0;
    const TextStyle* style = chord.GetLyricStyleRecord();
    if (std::unique_ptr<DeviceContext> dc = ClientDC(*state); dc && style) {
        dc->SelectFont(TextEditing().ScaleLogFont(*style, row, dc.get(), nullptr), nullptr);
        SIZE space;
        dc->AttributeDC()->GetTextExtent(" ", &space);
        lineHeight = space.cy;
    }
    // One line more than there are verses: 2 verses of height 14 give a band of 42. Without a
    // device context or style the height is 0 and only the margins remain.
    const int band = (VerseCount(score, row) + 1) * lineHeight;
    RECT staff{}, next{};
    RECT area{};
    StaffGapBelow(score, row, &staff, &next);
    // An all-zero rectangle means there is no staff below, so the band hangs from this staff's
    // bottom.
    if (next == RECT{}) {
        area = RECT{staff.left, staff.bottom, staff.right, staff.bottom + band};
    } else {
        // The band is centred between the staves: bottom 100, next top 200 and band 43 give 129 to
        // 172. Adding the band to the halved start keeps the full height when it is odd.
        const int middle = (staff.bottom + next.top) / 2;
        area = RECT{std::min(staff.left, next.left), middle - band / 2, std::max(staff.right, next.right), middle - band / 2 + band};
    }
    state->m_repaintRect = RECT{area.left - kRepaintMargin + state->m_scroll.x, area.top - kRepaintMargin + state->m_scroll.y,
                                area.right + kRepaintMargin + state->m_scroll.x, area.bottom + kRepaintMargin + state->m_scroll.y};
    return chordOffset;
}

// Lays out the row's verse lines, finds the syllable under the point, then edits or deletes it
// depending on the tool. Any open edit is ended first. 3 is the answer when the click was handled,
// and also for an insert or change click that finds no chord.
int LyricToolClick(CEMFEditScore& score, POINT point, const ZoomRatio* /*zoom*/) {
    ScoreEditState* state = EditStateOf(score);
    if (!state) return 0;
    TextEditing().EndTextEdit(score);
    state->m_nLyricMode = 1;
    state->m_nLyricStyle = 1;
    std::unique_ptr<DeviceContext> dc = ClientDC(*state);
    constexpr int row = kEditRow;

    // The verse lines of the staff, in staff coordinates.
    RECT staff{}, next{};
    const int gap = StaffGapBelow(score, row, &staff, &next);
    POINT origin{};
    score.GetStaffOrigin(&origin, row);
    const int verses = VerseCount(score, row);
    int lineHeight = 0;
    bool fontChosen = false;
    int hitChord = -1, hitVerse = 0;
    RECT hitRect{};
    for (const int offset : ChordsOfRow(score, row)) {
        CVrteElement chord(&score, row, offset);
        const TextStyle* style = chord.GetLyricStyleRecord();
        if (!chord.GetLyric() || !style || !dc) continue;
        // The font is taken from the first chord with a lyric, and the row's other syllables are
        // measured with it too.
        if (!fontChosen) {
            dc->SelectFont(TextEditing().ScaleLogFont(*style, row, dc.get(), nullptr), nullptr);
            SIZE space;
            dc->AttributeDC()->GetTextExtent(" ", &space);
            lineHeight = space.cy;
            fontChosen = true;
        }
        const int bottom = staff.bottom - origin.y;
        // The verse lines are centred in the gap: a gap of 100 with 2 verses of 14 starts them
        // (100 - 28) / 2 = 36 below the staff.
        int y = gap > 0 ? bottom + (gap - verses * lineHeight) / 2 : bottom + kLinesBelowLastStaff;
        RECT box{};
        chord.GetRect(&box);
        const CStringItem lyric(chord.GetLyric());
        std::string syllable;
        for (int v = 0, runs = CTextBlock::GetRunCount(lyric); v < runs && hitChord < 0; ++v, y += lineHeight) {
            char code = 0;
            CTextBlock::GetLineCode(lyric, &code, v);
            CTextBlock::GetLine(lyric, &syllable, v);
            SIZE extent;
            // The added space gives an empty verse line some width, so it can still be clicked.
            dc->AttributeDC()->GetTextExtent(syllable + " ", &extent);
            // A left-aligned syllable starts 5 units before the chord's box; others are centred on
            // it. A box from 100 to 120 and a width of 30 give 95.
            const int left = (code & 0xF0) == 0x10 ? box.left - 5 : (box.left + box.right - extent.cx) / 2;
            const RECT rect{left, y, left + extent.cx, y + lineHeight};
            // Right and bottom edges are outside, so a point between two verse lines belongs to
            // the lower one alone.
            if (point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom) {
                hitChord = offset;
                hitVerse = v;
                hitRect = rect;
            }
        }
        if (hitChord >= 0) break;
    }
    // Away from any syllable the chord at the point is taken, with its first verse. This is how a
    // chord without a lyric gets one.
    if (hitChord < 0) {
        CVrteElement chord(&score, row, -1);
        hitChord = chord.FindChordAt(point.x, point.y);
        hitVerse = 0;
    } else {
        state->m_editRect = hitRect;
    }

    const int toolClass = ToolState().ToolState() & kTextToolClasses;
    if (toolClass == editmode::kInsert || toolClass == editmode::kChange) {
        if (hitChord < 0) return 3;
        score.BeginUndoStep(kUndoStaff);
        state->m_nVerse = hitVerse;
        CVrteElement chord(&score, row, hitChord);
        state->m_textBlock.SetColumn(0);
        OpenBlockOn(score, *state, row, hitChord, chord.GetLyric(), true);
        // The box has to be in place before the mouse point is applied to the block.
        state->m_textBlock.Box() = hitRect;
        state->m_textBlock.SetMousePoint(point.x, point.y, true);
        if (dc) state->m_textBlock.ApplyMousePoint(dc.get(), nullptr);
        UpdateLyricEditRect(score, row, hitChord);
        return 3;
    }
    if (toolClass == editmode::kDeleteGroup && hitChord >= 0) {
        CVrteElement chord(&score, row, hitChord);
        // Tested before the undo step begins, so a click on a chord without a lyric leaves no
        // empty step.
        if (!chord.GetLyric()) return 0;
        score.BeginUndoStep(kUndoStaff);
        chord.SetLyric(nullptr);
        // The hyphens are adjusted inside the same undo step, so they are undone together with the
        // deleted lyric.
        TextEditing().FixLyricHyphens(score, row);
        score.EndUndoStep(1);
        ScoreMidiCalls().RenderStaffFrom(score.GetData(), row, hitChord);
        return 3;
    }
    return 0;
}

int ContinueExtenderToNextSystem(CEMFEditScore& score, int row, int chordOffset) {
    ScoreEditState* state = EditStateOf(score);
    if (!state) return 0;
    // Row 3 looks at the same staff of the next system.
    CScorePos keep(&score, kScratchRow, 0);
    const int staff = score.GetCurStaff(row);
    score.SelectContext();
    // Each failure here, like an empty staff below, returns before any code is written, so the
    // extender is set at both ends or not at all.
    if (EmfCopyCursor(score.GetData(), row, kScratchRow) < 0 || !score.SeekNextSystemAcrossPages(kScratchRow) ||
        !score.SeekStaff(kScratchRow, staff)) {
        return 0;
    }
    const std::vector<int> next = ChordsOfRow(score, kScratchRow);
    if (next.empty()) return 0;
    // An open syllable takes the code through the text block; written to the chord alone, it would
    // be lost at the block's next store.
    if (state->IsEditing() && state->m_nLyricMode == 1 && state->m_nEditOffset == chordOffset) {
        Finish(score, *state, row, 15);
    } else {
        SetVerseCode(score, row, chordOffset, state->m_nVerse, Aligned(15), -1);
    }
    // The style is set as well, because this chord may not have had a lyric before.
    SetVerseCode(score, kScratchRow, next.front(), state->m_nVerse, Aligned(15), state->m_nLyricStyle);
    return 1;
}

// Keys count only while a lyric is being edited; otherwise 0 leaves them to the caller.
int LyricKeyInput(CEMFEditScore& score, int row, unsigned key, int isChar) {
    ScoreEditState* state = EditStateOf(score);
    if (!state || !state->IsEditing() || state->m_nLyricMode != 1) return 0;
    return isChar ? CharInput(score, *state, row, key) : KeyInput(score, *state, row, key);
}

}  // namespace lyr
