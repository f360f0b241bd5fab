// The in-place editor of CTextBlock (TextBlock.h).

#include "notation/layout/TextBlock.h"

#include <algorithm>

#include "model/score/DocumentSettings.h"
#include "notation/layout/TextBlockHost.h"
#include "notation/layout/ZoomRatio.h"
#include "platform/gfx/DeviceContext.h"

namespace lyr {
namespace {

// These are Windows virtual-key codes; a letter key has the code of its upper-case character.
constexpr unsigned kBackspace = 0x08;
constexpr unsigned kEnd = 0x23;
constexpr unsigned kHome = 0x24;
constexpr unsigned kLeft = 0x25;
constexpr unsigned kRight = 0x27;
constexpr unsigned kDelete = 0x2E;
constexpr unsigned kKeyY = 'Y';
constexpr unsigned kKeyZ = 'Z';

// Low bits 13 (word end), the other bits kept.
std::uint8_t AsWordEnd(std::uint8_t code) { return static_cast<std::uint8_t>((code & 0xFD) | 0x0D); }

// Measures in the font currently selected in the attribute context, so callers select the text
// font first.
SIZE Extent(DeviceContext* dc, std::string_view text) {
    SIZE size;
    dc->AttributeDC()->GetTextExtent(text, &size);
    return size;
}

}  // namespace

// Limited to the string's size, so that a run cut short by the end of the text never yields an
// index past it.
int CTextBlock::RunEnd() const {
    const int size = static_cast<int>(m_text.m_text.size());
    return std::min(GetCurrentRunOffset(-1) + GetCurrentRunLength(-1), size);
}

bool CTextBlock::ShiftHeld() const { return m_pHost && m_pHost->ShiftHeld(); }

bool CTextBlock::CanPaste() const { return m_pHost && m_pHost->ClipboardHasText(); }

// Rebuilds the caret from the run and the column, keeping caret = run offset + column. In verse
// mode columns 0 and 1 are the marker and the code byte, so a column below 2 or past the run goes
// to its end: with offset 10 and length 6, column 4 gives caret 14 and column 0 gives 16.
// Otherwise the whole text is one run, and column 0 likewise means the end.
void CTextBlock::NormaliseCaret() {
    if (m_nVerseMode) {
        if (m_nCurrentRun < 0) m_nCurrentRun = 0;
        if (m_nCurrentRun >= GetRunCount(m_text)) ReplaceLine(m_text, m_nCurrentRun, "", nullptr);
        // A run 0 shorter than its marker leaves no room for run 1: stay in the last run there is.
        m_nCurrentRun = std::min(m_nCurrentRun, std::max(0, GetRunCount(m_text) - 1));
        const int offset = GetRunOffset(m_text, m_nCurrentRun);
        const int length = std::min(GetRunLength(m_text, m_nCurrentRun), static_cast<int>(m_text.m_text.size()) - offset);
        if (m_nColumn < 2 || m_nColumn > length) m_nColumn = length;
        m_nCaret = offset + m_nColumn;
        return;
    }
    m_nCurrentRun = 0;
    const int length = static_cast<int>(m_text.m_text.size());
    if (m_nColumn <= 0 || m_nColumn > length) m_nColumn = length;
    m_nCaret = m_nColumn;
}

// The code byte follows the marker, hence the offset plus one. The pending connector is dropped so
// that SetRunConnector cannot later put it back over the new code.
void CTextBlock::SetCurrentCode(char code) {
    const std::size_t codeAt = static_cast<std::size_t>(GetCurrentRunOffset(-1)) + 1;
    if (codeAt < m_text.m_text.size()) m_text.m_text[codeAt] = code;
    m_cPendingConnector = 0;
}

// Loads the text, then fits the run, column and anchor left from before to it. A connector code
// (12 or 15) is held aside in m_cPendingConnector and the run is edited as a word end;
// SetRunConnector can put it back afterwards.
bool CTextBlock::Open(int itemOffset, int itemPosition, const char* text) {
    SetText(m_text, text);
    NormaliseCaret();
    const int at = GetCurrentRunOffset(-1);
    const std::size_t codeAt = static_cast<std::size_t>(at) + 1;
    m_cPendingConnector = 0;
    if (codeAt < m_text.m_text.size() && m_text.m_text[static_cast<std::size_t>(at)] == kRunMarker) {
        auto code = static_cast<std::uint8_t>(m_text.m_text[codeAt]);
        // Keeps the low half and rebuilds the high half from the setting: with it on, 0x0C becomes
        // 0x1C, which leaves 12 pending and is stored as 0x1D.
        if (m_nVerseMode) code = static_cast<std::uint8_t>((code & 0x0F) | (DocumentSettings().LyricCode29() ? 0x10 : 0));
        if ((code & 0x0F) == 15 || (code & 0x0F) == 12) {
            m_cPendingConnector = code & 0x0F;
            code = AsWordEnd(code);
        }
        m_text.m_text[codeAt] = static_cast<char>(code);
    }
    // A selection extended with Shift may carry over, but its anchor must stay behind the marker
    // and code byte. The inner max keeps the upper bound from falling below the lower one in a run
    // without text.
    if (m_nAnchor != -1) m_nAnchor = std::clamp(m_nAnchor, at + 2, std::max(at + 2, RunEnd()));
    if (!ShiftHeld()) DropAnchor();
    m_nItemPosition = itemPosition;
    m_nItemOffset = itemOffset;
    // Undo steps hold whole texts, so steps from the previous contents would bring those back into
    // this item.
    ResetUndo();
    return true;
}

bool CTextBlock::Clear() {
    m_text.m_text.clear();
    return true;
}

// The run, caret and column keep their values; the next Open brings them into range through
// NormaliseCaret.
void CTextBlock::Close() {
    Clear();
    m_nItemPosition = -1;
    m_nAnchor = -1;
    ResetUndo();
}

// A run of -1 means the current one. Outside verse mode the run is ignored and the two leading
// bytes are skipped.
std::string* CTextBlock::GetSampleText(std::string* out, int run) const {
    if (!IsOpen()) {
        *out = "Aa Bb Cc Dd Ee";
    } else if (m_nVerseMode) {
        GetLine(m_text, out, run == -1 ? m_nCurrentRun : run);
    } else {
        *out = m_text.m_text.size() > 2 ? m_text.m_text.substr(2) : std::string();
    }
    return out;
}

// The anchor may lie on either side of the caret: anchor 8 and caret 5 select bytes 5 to 7. Both
// are clamped because the text may have become shorter since they were set, and an anchor of -1
// means no selection.
std::string* CTextBlock::GetSelectedText(std::string* out) const {
    out->clear();
    if (m_nAnchor < 0) return out;
    const int from = std::clamp(std::min(m_nAnchor, m_nCaret), 0, static_cast<int>(m_text.m_text.size()));
    const int to = std::clamp(std::max(m_nAnchor, m_nCaret), 0, static_cast<int>(m_text.m_text.size()));
    out->assign(m_text.m_text, static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    return out;
}

bool CTextBlock::HasSelection() const {
    std::string selected;
    return !GetSelectedText(&selected)->empty();
}

int CTextBlock::GetCurrentRunLength(int run) const {
    if (m_nVerseMode) return GetRunLength(m_text, run == -1 ? m_nCurrentRun : run);
    return static_cast<int>(m_text.m_text.size());
}

// Outside verse mode the text counts as a single run at 0, and any later run starts at the end of
// the text.
int CTextBlock::GetCurrentRunOffset(int run) const {
    if (m_nVerseMode) return GetRunOffset(m_text, run == -1 ? m_nCurrentRun : run);
    return run <= 0 ? 0 : static_cast<int>(m_text.m_text.size());
}

// Must run before the edit it covers: PushUndo stores this snapshot as the step and fills in
// columnAfter itself.
void CTextBlock::CapturePending() {
    m_pending.column = m_nColumn;
    m_pending.anchor = m_nAnchor;
    m_pending.columnAfter = 0;
    m_pending.text = m_text.m_text;
}

// Returns false when nothing was selected, which lets Backspace and Delete in OnKey fall back to a
// single character. The anchor is dropped in both cases.
bool CTextBlock::EraseSelection() {
    std::string selected;
    if (GetSelectedText(&selected)->empty()) {
        DropAnchor();
        return false;
    }
    const int from = std::clamp(std::min(m_nAnchor, m_nCaret), 0, static_cast<int>(m_text.m_text.size()));
    m_text.m_text.erase(static_cast<std::size_t>(from), selected.size());
    // The column moves only when the caret was the later end: anchor 4, caret 7 and column 5
    // become caret 4 and column 2.
    m_nColumn -= m_nCaret - from;
    m_nCaret = from;
    DropAnchor();
    return true;
}

bool CTextBlock::InsertChar(unsigned ch) {
    // Characters are single bytes; a marker byte must never come from typing.
    if (ch < 32 || ch > 0xFF) return false;
    // Captured before the selection is erased, so one undo removes the typed character and
    // restores the text it replaced.
    CapturePending();
    m_cPendingConnector = 0;
    EraseSelection();
    m_text.m_text.insert(static_cast<std::size_t>(m_nCaret), 1, static_cast<char>(ch));
    ++m_nCaret;
    ++m_nColumn;
    // Recorded without comparing, so typing a character over an identical selected one is still a
    // step.
    PushUndo(false);
    return true;
}

// Records no undo step itself; Paste brackets it with CapturePending and PushUndo. Without
// deleteSelection the selected text stays and the new text goes in at the caret.
void CTextBlock::ReplaceSelection(const char* text, bool deleteSelection) {
    if (deleteSelection) EraseSelection();
    DropAnchor();
    const std::string_view insert = text ? std::string_view(text) : std::string_view();
    if (insert.empty()) return;
    m_text.m_text.insert(static_cast<std::size_t>(m_nCaret), insert);
    m_nCaret += static_cast<int>(insert.size());
    m_nColumn += static_cast<int>(insert.size());
}

void CTextBlock::DeleteSelection() {
    CapturePending();
    EraseSelection();
    // The comparison leaves out the step when there was nothing to delete.
    PushUndo(true);
}

void CTextBlock::Copy() {
    std::string selected;
    // An empty selection leaves the clipboard as it was.
    if (m_pHost && !GetSelectedText(&selected)->empty()) m_pHost->SetClipboardText(selected);
}

void CTextBlock::Cut() {
    CapturePending();
    // Has to come before the erase, which drops the selection that Copy reads.
    Copy();
    EraseSelection();
    PushUndo(true);
}

void CTextBlock::Paste() {
    CapturePending();
    if (const auto clip = m_pHost ? m_pHost->ClipboardText() : std::nullopt) {
        // As typing: control bytes (a marker among them) are dropped.
        std::string text;
        std::copy_if(clip->begin(), clip->end(), std::back_inserter(text),
                     [](char c) { return static_cast<unsigned char>(c) >= 32; });
        // The filter has removed zero bytes too, so passing a C string loses nothing. A clip with
        // only control bytes still deletes the selection.
        ReplaceSelection(text.c_str(), true);
    }
    PushUndo(true);
}

// Rewrites the low half of the current run's code for the given kind, and with trim tidies the
// runs afterwards. Returns the block's own string, or null when trimming leaves nothing but an
// empty word-end run.
std::string* CTextBlock::SetRunConnector(char kind, bool trim, bool keep) {
    const int at = GetCurrentRunOffset(-1);
    const std::size_t codeAt = static_cast<std::size_t>(at) + 1;
    if (codeAt < m_text.m_text.size()) {
        const auto c = static_cast<std::uint8_t>(m_text.m_text[codeAt]);
        const int low = c & 0x0F;
        const auto high = static_cast<std::uint8_t>(DefaultCode() & 0xF0);
        // These two treat code 14 in opposite ways: the first keeps 14 and turns everything else
        // into a word end, the second turns only 14 into a word end.
        const std::uint8_t keptOrWordEnd = low == 14 ? c : AsWordEnd(c);
        const std::uint8_t wordEndIfHyphen = low == 14 ? AsWordEnd(c) : c;
        const int p = m_cPendingConnector;
        std::uint8_t code = c;
        bool cut = false;
        bool clearPending = true;
        // Any other kind re-applies a pending connector or tidies an empty run.
        const auto other = [&] {
            // The pending connector stays set here, so a repeated call applies it again.
            clearPending = false;
            if (p) {
                code = static_cast<std::uint8_t>(high | p);
            } else if (GetCurrentRunLength(-1) <= 2 && (low == 13 || low == 14)) {
                code = AsWordEnd(c);
            }
        };
        switch (kind) {
            case 8:
            case 13:
            case 14:
                if (keep) {
                    code = keptOrWordEnd;
                    // Kind 8 leaves the pending connector in place for a later call; 13 and 14 end
                    // it.
                    clearPending = kind != 8;
                } else if (kind == 13) {
                    code = wordEndIfHyphen;
                } else if (kind == 14) {
                    // Forces the low half to 14 and keeps the high half: 0x1D becomes 0x1E.
                    code = static_cast<std::uint8_t>((c & 0xFE) | 0x0E);
                } else {
                    other();
                }
                break;
            case 11:
            case 12:
            case 15:
                // Here the connector replaces the run's text. With keep and no pending connector
                // the text stays, and only kind 11 writes its own code, turning 0x1D into 0x1B.
                if (!keep || p) {
                    code = static_cast<std::uint8_t>(high | kind);
                    cut = true;
                } else {
                    code = wordEndIfHyphen;
                    if (kind == 11) code = static_cast<std::uint8_t>((code & 0xFB) | 0x0B);
                }
                break;
            default:
                other();
                break;
        }
        m_text.m_text[codeAt] = static_cast<char>(code);
        if (cut) {
            const int length = GetCurrentRunLength(-1);
            // Removes all of the run but its marker and code: a run of length 7 loses the 5 bytes
            // after the code.
            if (length > 2) m_text.m_text.erase(codeAt + 1, static_cast<std::size_t>(length - 2));
            m_nColumn = 2;
            m_nCaret = at + 2;
        }
        if (clearPending) m_cPendingConnector = 0;
    }
    if (trim) {
        TrimEmptyRuns(m_text);
        const std::string& s = m_text.m_text;
        if (s.size() == 2 && s[0] == kRunMarker && (s[1] & 0x0F) == 13) {
            m_text.m_text.clear();
            m_nCaret = m_nColumn = 0;
            DropAnchor();
            return nullptr;
        }
        // Trimming may have taken the run the caret was in: then the last one takes it, at its end.
        if (m_nVerseMode && m_nCurrentRun >= GetRunCount(m_text)) {
            m_nCurrentRun = std::max(0, GetRunCount(m_text) - 1);
            // Column 0 is out of range for a run, which makes NormaliseCaret below choose the
            // run's end.
            m_nColumn = 0;
            DropAnchor();
        }
        NormaliseCaret();
    }
    return &m_text.m_text;
}

// Returns true for a key it handled. The text is captured first and compared at the end, so keys
// that only move the caret leave no undo step.
bool CTextBlock::OnKey(unsigned key) {
    const bool shift = ShiftHeld();
    // The anchor is set before the caret moves, so the selection starts where the caret was when
    // Shift came into play.
    if (shift && m_nAnchor == -1) m_nAnchor = m_nCaret;
    CapturePending();
    const bool control = m_pHost && m_pHost->ControlHeld();
    // Ctrl+Z undoes; Ctrl+Y and Ctrl+Shift+Z redo. This returns before PushUndo, which would see
    // the changed text as a new edit and discard the redo steps.
    if (control && (key == kKeyY || key == kKeyZ)) {
        if (key == kKeyZ && !shift) {
            Undo();
        } else {
            Redo();
        }
        m_cPendingConnector = 0;
        return true;
    }
    const int runLength = RunLengthInText();
    switch (key) {
        case kBackspace:
            // Columns up to 2 are protected, so Backspace cannot eat the marker or code byte or
            // join two runs.
            if (!EraseSelection() && m_nColumn > 2) {
                m_text.m_text.erase(static_cast<std::size_t>(m_nCaret) - 1, 1);
                --m_nCaret;
                --m_nColumn;
            }
            DropAnchor();
            break;
        case kEnd:
            m_nCaret = RunEnd();
            m_nColumn = runLength;
            break;
        case kHome:
            // Just after the code byte (a run cut short by the string's end has none).
            m_nColumn = std::min(2, runLength);
            m_nCaret = GetCurrentRunOffset(-1) + m_nColumn;
            break;
        case kLeft:
            if (m_nColumn > 2) {
                --m_nCaret;
                --m_nColumn;
            }
            break;
        case kRight:
            if (m_nColumn < runLength) {
                ++m_nCaret;
                ++m_nColumn;
            }
            break;
        case kDelete:
            // Stops at the run's end, because the next byte would be the marker of the following
            // run.
            if (!EraseSelection() && m_nCaret < RunEnd()) m_text.m_text.erase(static_cast<std::size_t>(m_nCaret), 1);
            DropAnchor();
            break;
        default:
            PushUndo(true);
            return false;
    }
    m_cPendingConnector = 0;
    // A plain movement key ends the selection, while with Shift the anchor stays and the selection
    // grows or shrinks.
    if (!shift) DropAnchor();
    PushUndo(true);
    return true;
}

void CTextBlock::PushUndo(bool compare) {
    if (compare && m_pending.text == m_text.m_text) return;
    // A new edit makes the undone steps obsolete, since they hold texts from before it.
    m_nRedoCount = 0;
    if (m_nUndoCount == kUndoSteps) {
        // When the list is full, the oldest step is dropped by shifting the others down one place.
        std::move(m_undo.begin() + 1, m_undo.end(), m_undo.begin());
        --m_nUndoCount;
    }
    m_undo[static_cast<std::size_t>(m_nUndoCount++)] = m_pending;
    m_undo[static_cast<std::size_t>(m_nUndoCount - 1)].columnAfter = m_nColumn;
}

// Swaps the step's text with the current one, which goes to the redo list with the same columns. A
// step stores no run, so NormaliseCaret applies the restored column to the current run.
void CTextBlock::Undo() {
    if (m_nUndoCount == 0) return;
    EditStep step = std::move(m_undo[static_cast<std::size_t>(--m_nUndoCount)]);
    if (m_nRedoCount < kUndoSteps) {
        m_redo[static_cast<std::size_t>(m_nRedoCount++)] = EditStep{step.column, step.anchor, step.columnAfter, m_text.m_text};
    }
    m_text.m_text = std::move(step.text);
    m_nColumn = step.column;
    m_nAnchor = step.anchor;
    NormaliseCaret();
}

void CTextBlock::Redo() {
    if (m_nRedoCount == 0) return;
    EditStep step = std::move(m_redo[static_cast<std::size_t>(--m_nRedoCount)]);
    if (m_nUndoCount < kUndoSteps) {
        m_undo[static_cast<std::size_t>(m_nUndoCount++)] = EditStep{step.column, step.anchor, step.columnAfter, m_text.m_text};
    }
    m_text.m_text = std::move(step.text);
    // Undo goes back to the column before the edit; redo takes the one recorded after it and
    // leaves no selection.
    m_nColumn = step.columnAfter;
    DropAnchor();
    NormaliseCaret();
}

void CTextBlock::ResetUndo() {
    m_nUndoCount = 0;
    m_nRedoCount = 0;
    for (EditStep& step : m_undo) step.text.clear();
    for (EditStep& step : m_redo) step.text.clear();
    m_pending.text.clear();
}

// Only stores the point and settles the anchor; ApplyMousePoint moves the caret once a device
// context is at hand. It should run between a press and the following drag, because the drag
// anchors at the caret's position at that moment.
void CTextBlock::SetMousePoint(int x, int y, bool isPress) {
    m_ptMouse = POINT{x, y};
    const bool shift = ShiftHeld();
    if (shift && m_nAnchor != -1) return;
    if (isPress && !shift) {
        DropAnchor();
    } else if (m_nAnchor == -1) {
        m_nAnchor = m_nCaret;
    }
}

bool CTextBlock::ApplyMousePoint(DeviceContext* dc, const ZoomRatio* zoom) {
    const POINT point = m_ptMouse;
    // Each point is used once, even when there is no context. The point (0, 0) stands for none.
    m_ptMouse = POINT{};
    if (point == POINT{} || !dc) return false;
    const int before = m_nColumn;
    const int runOffset = GetCurrentRunOffset(-1);
    const int runLength = RunLengthInText();
    // A point left of, above or below the box goes to the start of the run's text, and one to the
    // right goes to its end.
    if (point.x <= m_box.left || point.y < m_box.top || point.y > m_box.bottom) {
        m_nColumn = std::min(2, runLength);
    } else if (point.x >= m_box.right) {
        m_nColumn = runLength;
    } else {
        const int x = zoom ? zoom->Scale(point.x - m_box.left) : point.x - m_box.left;
        const std::string_view run = std::string_view(m_text.m_text).substr(static_cast<std::size_t>(runOffset));
        // The width of the marker and code byte is subtracted, so that extents count from the
        // first text character.
        const int base = Extent(dc, run.substr(0, 2)).cx;
        m_nColumn = runLength;
        int previous = 0;
        for (int i = 3; i <= runLength; ++i) {
            const int extent = Extent(dc, run.substr(0, static_cast<std::size_t>(i))).cx - base;
            if (extent > x) {
                // Picks the nearer character edge, the left one on a tie: between 20 and 30, x =
                // 25 gives i - 1 and x = 26 gives i.
                m_nColumn = x - previous <= extent - x ? i - 1 : i;
                break;
            }
            previous = extent;
        }
    }
    m_nCaret = runOffset + m_nColumn;
    return m_nColumn != before;
}

// Finds the caret's distance from the start of the run's text by measuring up to the caret and
// subtracting the marker and code: 46 less 6 gives 40. UpdateCaret uses the stored result, so this
// has to run first.
void CTextBlock::UpdateCaretPos(DeviceContext* dc) {
    if (!dc) return;
    const int runOffset = GetCurrentRunOffset(-1);
    const std::string_view text(m_text.m_text);
    const std::size_t runStart = std::min(static_cast<std::size_t>(runOffset), text.size());
    const std::size_t caret = std::clamp(static_cast<std::size_t>(std::max(m_nCaret, 0)), runStart, text.size());
    const SIZE toCaret = Extent(dc, text.substr(runStart, caret - runStart));
    m_nCaretX = toCaret.cx - Extent(dc, text.substr(runStart, std::min<std::size_t>(2, text.size() - runStart))).cx;
    // With nothing before the caret the measured height may be zero, so a space supplies it.
    m_nCaretHeight = toCaret.cy > 1 ? toCaret.cy : Extent(dc, " ").cy;
}

void CTextBlock::UpdateCaret(DeviceContext* dc, bool show, const ZoomRatio* zoom) {
    if (!dc || !m_pHost) return;
    if (!show) {
        m_pHost->HideCaret();
        return;
    }
    const ZoomRatio oneToOne;
    const ZoomRatio& ratio = zoom ? *zoom : oneToOne;
    // The box and origin are scaled, but m_nCaretX is added as it is, because it was measured in
    // the context's own units.
    POINT at{ratio.Scale(m_box.left + m_ptOrigin.x) + m_nCaretX, ratio.Scale(m_box.top + m_ptOrigin.y)};
    dc->LPtoDP(&at, 1);
    m_pHost->ShowCaret(at.x, at.y, m_nCaretHeight);
}

}  // namespace lyr
