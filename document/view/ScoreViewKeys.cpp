// Keys in the score view: while a text or lyric is edited in place the keys
// go to the editor (the clipboard shortcuts still reach the view); otherwise
// single keys choose tools and editing commands, scroll, turn pages and show
// palettes, and two held keys change the mouse for a while (Shift: Change
// mode; M: marking the anchors of a drag-drawn symbol).

#include <QKeyEvent>

#include <algorithm>
#include <array>
#include <string_view>

#include "document/EMFDoc.h"
#include "document/ScoreCommandIds.h"
#include "document/ScoreFormatCommands.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/EMFView.h"
#include "document/view/ScoreViewKeys.h"
#include "document/view/ViewInput.h"
#include "notation/edit/records/Selection.h"
#include "notation/edit/text/TextEntry.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/TextEditHooks.h"
#include "notation/layout/TextItemLayout.h"
#include "platform/core/KeyState.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WinApp.h"
#include "store/records/ToolIds.h"

namespace lyr {
namespace {

using namespace viewmode;

// A key's place in this string picks the row of the command tables.
constexpr std::string_view kKeyString = "123456789ABCDFGHILOPRSTUVXYZ";

// The note tool of a duration: 0 the 2/1 note, 1 the 1/1 note ... 8 the 1/128 note.
constexpr UINT NoteTool(int duration) { return static_cast<UINT>(tool::kFirstNote + duration); }
// The rest tool of a duration: 1 the 1/1 rest ... 8 the 1/128 rest.
constexpr UINT RestTool(int duration) { return static_cast<UINT>(tool::kFirstRest + duration); }

// Keys 1 to 8 choose the notes 1/1 to 1/128 and key 9 the 2/1 note.
constexpr std::array<UINT, 28> kPlainCommands = {
    NoteTool(1), NoteTool(2), NoteTool(3), NoteTool(4), NoteTool(5), NoteTool(6), NoteTool(7), NoteTool(8), NoteTool(0),
    scorecmd::kBeamCycleKey,          // A
    scorecmd::kBeamNotes,             // B
    scorecmd::kInsertChangeKey,       // C
    scorecmd::kDotKey,                // D
    scorecmd::kBeamToggleKey,         // F
    scorecmd::kDeleteArticulations,   // G
    scorecmd::kSplitVoices,           // H
    tool::kBarline,                   // I
    scorecmd::kSwapStems,             // L
    viewcmd::kSelectMode,             // O
    tool::kPiano,                     // P
    tool::kQuarterRest,               // R
    scorecmd::kFlipStem,              // S
    tool::kTriplet,                   // T
    cmd::kUnifySignatures,            // U
    scorecmd::kMultipleTieKey,        // V
    scorecmd::kDeleteModeKey,         // X
    scorecmd::kVerticalAlignment,     // Y
    scorecmd::kClusterKey};           // Z
// Shift with 1 to 6: the rests 1/1 to 1/32.
constexpr std::array<UINT, 6> kShiftCommands = {RestTool(1), RestTool(2), RestTool(3), RestTool(4), RestTool(5), RestTool(6)};
// Ctrl with 1 to 3: natural, flat, sharp.
constexpr std::array<UINT, 3> kCtrlCommands = {tool::kNatural, tool::kFlat, tool::kSharp};

// The clipboard commands a key may send while a text is edited.
constexpr std::array<UINT, 4> kEditorShortcuts = {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_PASTE_SPECIAL};

constexpr UINT kKeyM = 'M';
constexpr UINT kFirstPaletteKey = VK_F1 + 1;  // F2 shows palette 1
constexpr UINT kLastPaletteKey = VK_F1 + 8;

bool Held(int key) { return IsKeyDown(key); }


// The command of a key in the tables (0 for none): the Shift column when
// Shift is held, else the Ctrl column when Ctrl is held, else the plain one.
UINT KeyTableCommand(UINT key, bool shift, bool ctrl) {
    std::size_t row = kKeyString.size();
    if (key >= VK_NUMPAD0 + 1 && key <= VK_NUMPAD0 + 9) {
        row = key - (VK_NUMPAD0 + 1);
    } else if (const std::size_t at = kKeyString.find(static_cast<char>(key)); key < 0x80 && at != std::string_view::npos) {
        row = at;
    }
    if (row >= kKeyString.size()) return 0;
    if (shift) return row < kShiftCommands.size() ? kShiftCommands[row] : 0;
    if (ctrl) return row < kCtrlCommands.size() ? kCtrlCommands[row] : 0;
    return kPlainCommands[row];
}

}  // namespace

bool ScoreViewKeys::PreTranslate(const KeyMsg& msg) {
    if (msg.pWnd == &m_view && msg.message == WM_KEYDOWN && msg.nChar == VK_ESCAPE && m_view.Tracker().hitCode != 0) {
        m_view.m_mouse.CancelRubberBand();
        return true;
    }
    const int toolId = PaletteManager().GetCurrentPaletteTool();
    if ((toolId != tool::kText && toolId != tool::kLyric) || !m_view.IsTextEditOpen() || msg.pWnd != &m_view) {
        return false;
    }
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        // The clipboard shortcuts of the main frame's table reach the view.
        auto* frame = dynamic_cast<CMDIFrameWnd*>(m_view.GetTopLevelFrame());
        if (frame == nullptr) frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
        if (frame != nullptr) {
            for (const ACCEL& accel : frame->GetAccelTable()) {
                if (std::find(kEditorShortcuts.begin(), kEditorShortcuts.end(), accel.cmd) == kEditorShortcuts.end()) continue;
                if ((accel.fVirt & FVIRTKEY) == 0 || accel.key != msg.nChar) continue;
                if (((accel.fVirt & FSHIFT) != 0) != msg.bShift || ((accel.fVirt & FCONTROL) != 0) != msg.bControl ||
                    ((accel.fVirt & FALT) != 0) != msg.bAlt) {
                    continue;
                }
                m_view.SendMessage(WM_COMMAND, accel.cmd, 0);
                return true;
            }
        }
        KeyDown(msg.nChar, 1, msg.bRepeat ? 0x4000 : 0);
        // Translated: the character the key types follows.
        if (msg.nTyped != 0 && m_view.IsTextEditOpen()) m_view.OnChar(msg.nTyped);
        return true;
    }
    if (msg.message == WM_CHAR) {
        m_view.OnChar(msg.nChar);
        return true;
    }
    return false;
}

void ScoreViewKeys::KeyDown(UINT key, UINT repeat, UINT flags) {
    (void)repeat;
    CEMFDoc* doc = m_view.GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return;
    SetCurrentScore(doc->GetHeader());
    CEMFEditScore& score = *doc->GetScore();
    CPaletteManager& palettes = PaletteManager();
    const int toolId = palettes.GetCurrentPaletteTool();
    ScoreEditState* edit = EditStateOf(score);

    if (toolId == tool::kText && edit != nullptr && edit->IsEditing()) {
        // Escape and Enter end the edit; other keys go to the editor.
        const bool ending = key == VK_ESCAPE || key == VK_RETURN;
        if (!ending || TextEditing().EndTextEdit(score) == 0) {
            if (!edit->m_textBlock.OnKey(key)) return;
            LayoutTextItem(score, 0, edit->m_nEditOffset);
        } else if (edit->m_nSavedToolClass != 0 && (edit->m_nSavedToolClass & 0x10) != 0) {
            palettes.SetToolBits(editmode::kClassMask, editmode::kInsert);
            edit->m_nSavedToolClass = 0;
        }
        const RECT& r = edit->m_editRect;
        const RECT area{r.left - 10, r.top - 10, r.right + 10, r.bottom + 10};
        m_view.UpdateAllWithRect(1, &area);
        return;
    }
    if (toolId == tool::kLyric && edit != nullptr && edit->IsEditing()) {
        if (LyricKeyInput(score, 0, key, 0) == 0) {
            if (!edit->m_textBlock.OnKey(key)) return;
            UpdateLyricEditRect(score, 0, edit->m_nEditOffset);
        }
        const RECT& r = edit->m_editRect;
        const RECT area{r.left - 10, r.top - 10, r.right + 10, r.bottom + 10};
        m_view.UpdateAllWithRect(1, &area);
        return;
    }

    switch (key) {
        case VK_SHIFT:
            if ((palettes.State() & editmode::kNoteEdit) == 0) {
                palettes.SaveToolState();
                palettes.ResetToolFlags(true);
                palettes.SetToolBits(editmode::kClassMask & ~editmode::kEditShape, editmode::kChange | editmode::kNoteEdit);  // Edit Shape stays
                palettes.RefreshCursor(0);
            }
            return;
        case VK_PRIOR: m_view.OnCommand(viewcmd::kPreviousPage); return;
        case VK_NEXT: m_view.OnCommand(viewcmd::kNextPage); return;
        case VK_END: m_view.OnScroll(MAKEWORD(SB_NONE, SB_BOTTOM), 0); return;
        case VK_HOME: m_view.OnScroll(MAKEWORD(SB_NONE, SB_TOP), 0); return;
        case VK_LEFT: m_view.OnScroll(MAKEWORD(SB_LINEUP, SB_NONE), 0); return;
        case VK_RIGHT: m_view.OnScroll(MAKEWORD(SB_LINEDOWN, SB_NONE), 0); return;
        case VK_UP: m_view.OnScroll(MAKEWORD(SB_NONE, SB_LINEUP), 0); return;
        case VK_DOWN: m_view.OnScroll(MAKEWORD(SB_NONE, SB_LINEDOWN), 0); return;
        default: break;
    }
    if (key == kKeyM) {
        if ((flags & 0x4000) == 0 && !Held(kVkMenuKey)) {
            ClearSelection(score, 0, nullptr);
            m_view.OnUpdate(nullptr, 1, nullptr);
            m_view.UpdateWindow();
            m_view.m_mouse.SetMarkAnchor(true);
        }
        return;
    }
    if (key >= kFirstPaletteKey && key <= kLastPaletteKey) {
        // A hidden palette is shown; a shown one stays.
        const int palette = static_cast<int>(key - VK_F1);
        if (!palettes.IsPaletteVisible(palette)) palettes.TogglePalette(tool::kFirstPaletteId + palette);
        return;
    }
    const bool shift = Held(kVkShiftKey) || (m_modifiers & MK_SHIFT) != 0;
    const bool ctrl = Held(kVkControlKey) || (m_modifiers & MK_CONTROL) != 0;
    if (const UINT command = KeyTableCommand(key, shift, ctrl); command != 0) {
        m_view.PostMessage(WM_COMMAND, command, 0);
    }
}

void ScoreViewKeys::KeyUp(UINT key, UINT repeat, UINT flags) {
    (void)repeat;
    CPaletteManager& palettes = PaletteManager();
    const int toolId = palettes.GetCurrentPaletteTool();
    if (toolId == tool::kText || toolId == tool::kLyric) return;
    CEMFDoc* doc = m_view.GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return;
    SetCurrentScore(doc->GetHeader());
    CEMFEditScore& score = *doc->GetScore();
    if (key == VK_ESCAPE && !m_view.IsImagePaneOfSplit() && score.m_nDragState < 2 && !m_view.IsTextEditOpen()) {
        const auto pageFlags = score.GetRowPage(0);
        if (!pageFlags.empty() && (pageFlags[0] & 0x40) != 0) {
            RECT cleared{};
            ClearSelection(score, 0, &cleared);
            m_view.UpdateAllWithRect(1, &cleared);
        }
    } else if (key == VK_SHIFT && (palettes.State() & editmode::kNoteEdit) != 0) {
        // A rest or hairpin chosen while Shift was held stays.
        const bool keep = palettes.FindCheckedTool(tool::kCrescendo, tool::kDecrescendo) != 0 ||
                          palettes.FindCheckedTool(kShiftCommands.front(), kShiftCommands.back()) != 0;
        if (keep) {
            palettes.SetToolBits(editmode::kClassMask, palettes.SavedClassBits());
            palettes.RefreshCursor(0);
        } else {
            palettes.RestoreToolState();
        }
    } else if ((key == kKeyM || key == VK_SUBTRACT) && (flags & 0x8000) != 0 && !Held(kVkMenuKey)) {
        m_view.m_mouse.SetMarkAnchor(false);
    }
}

namespace {

// Shifted digits as the US keyboard types them: the digit key itself.
UINT DigitUnderShift(int qtKey) {
    constexpr std::string_view shifted = ")!@#$%^&*(";
    if (qtKey < 0x20 || qtKey > 0x7E) return 0;
    const std::size_t at = shifted.find(static_cast<char>(qtKey));
    return at == std::string_view::npos ? 0 : static_cast<UINT>('0' + at);
}

}  // namespace

bool ScoreViewKeys::Press(QKeyEvent& event) {
    KeyMsg msg = KeyDownUpMsg(event, true);
    if (msg.nChar == 0) msg.nChar = DigitUnderShift(event.key());
    if (msg.nChar == 0) return false;
    // The event's own modifiers count with the key state (a key sent to the view alone).
    m_modifiers = (msg.bShift ? MK_SHIFT : 0) | (msg.bControl ? MK_CONTROL : 0);
    KeyDown(msg.nChar, 1, msg.bRepeat ? 0x4000 : 0);
    m_modifiers = 0;
    // The character the key types follows its key-down.
    if (const KeyMsg typed = CharMsg(event); typed.message == WM_CHAR) m_view.OnChar(typed.nChar);
    event.accept();
    return true;
}

bool ScoreViewKeys::Release(QKeyEvent& event) {
    if (event.isAutoRepeat()) return true;
    KeyMsg msg = KeyDownUpMsg(event, false);
    if (msg.nChar == 0) msg.nChar = DigitUnderShift(event.key());
    if (msg.nChar == 0) return false;
    KeyUp(msg.nChar, 1, 0xC000);
    event.accept();
    return true;
}

}  // namespace lyr
