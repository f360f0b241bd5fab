// The Edit menu's clipboard commands in the score view and the characters
// typed into an in-place text: with a text or lyric edited in place they
// work on its characters through the plain-text clipboard, otherwise on the
// selected notation through the document's "EMFD" data.

#include "document/EMFDoc.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/EMFView.h"
#include "document/view/ViewInput.h"
#include "model/clipboard/ClipCopy.h"
#include "model/clipboard/ClipPaste.h"
#include "notation/edit/text/TextEntry.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/TextItemLayout.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"

namespace lyr {
namespace {

using namespace viewmode;

// A non-null result also proves that the document and its score exist, so the callers below
// dereference both without checking again. An edit state that is not editing counts as none, which
// sends a command to the notation branch.
ScoreEditState* OpenEdit(CEMFDoc* doc) {
    if (doc == nullptr || doc->GetScore() == nullptr) return nullptr;
    ScoreEditState* edit = EditStateOf(*doc->GetScore());
    return edit != nullptr && edit->IsEditing() ? edit : nullptr;
}

// After 1 (records), 3 (systems) or 5 (a score part) the document is modified and redrawn.
void AfterSelectionEdit(CEMFDoc& doc, int result) {
    // A result outside these three leaves the modified flag alone and causes no redraw.
    if (result != 1 && result != 3 && result != 5) return;
    doc.SetModifiedFlag(true);
    // Records send hint 1, while systems and a score part send hint 0.
    doc.UpdateAllViews(nullptr, result == 1 ? 1 : 0, nullptr);
}

}  // namespace

// The same command arms and disarms a pending paste. While the bit is set, a second call puts back
// the saved class bits; CEMFView::Press does the same once the paste has been tried at a click.
void CEMFView::TogglePending(std::uint32_t bit) {
    CPaletteManager& palettes = PaletteManager();
    if ((palettes.State() & bit) != 0) {
        palettes.SetToolBits(editmode::kClassMask, palettes.SavedClassBits());
    } else {
        // The class bits must be saved before the next call replaces them, or there would be no
        // earlier mode to return to.
        palettes.SetSavedClassBits(palettes.State() & editmode::kClassMask);
        palettes.SetToolBits(editmode::kClassMask, bit);
    }
    palettes.RefreshCursor(0);
}

void CEMFView::MapClipboardCommands() {
    // The text edited in place, laid out again and redrawn after a change.
    const auto afterTextEdit = [this](ScoreEditState& edit) {
        // No null check is needed here, because the handlers call this only with an edit that
        // OpenEdit found in the same document.
        CEMFEditScore& score = *GetDocument()->GetScore();
        if (edit.m_nLyricMode != 0) {
            UpdateLyricEditRect(score, 0, edit.m_nEditOffset);
        } else {
            LayoutTextItem(score, 0, edit.m_nEditOffset);
        }
        const RECT& r = edit.m_editRect;
        // The margin of 10 on each side turns 100,50,200,80 into 90,40,210,90. It also keeps a
        // rectangle without width from being empty, in which case UpdateAllWithRect would pass no
        // area to the views.
        const RECT area{r.left - 10, r.top - 10, r.right + 10, r.bottom + 10};
        UpdateAllWithRect(1, &area);
    };
    // True means that this view's row is selected as a part or that the score counts selected
    // items. It is false without a document or score, so handlers may use the document after a
    // true result.
    const auto hasSelection = [this] {
        CEMFDoc* doc = GetDocument();
        if (doc == nullptr || doc->GetScore() == nullptr) return false;
        SetCurrentScore(doc->GetHeader());
        return doc->GetScore()->IsPartSelected(m_nRow) != 0 || doc->GetScore()->m_nSelected != 0;
    };

    MapCommand(ID_EDIT_CLEAR, [this, afterTextEdit, hasSelection] {
        CEMFDoc* doc = GetDocument();
        if (ScoreEditState* edit = OpenEdit(doc)) {
            edit->m_textBlock.DeleteSelection();
            afterTextEdit(*edit);
        } else if (hasSelection()) {
            // The result code decides whether anything is marked modified, so a deletion that
            // returns another code stays silent.
            AfterSelectionEdit(*doc, doc->DeleteSelection(true, nullptr));
        }
    });
    MapCommand(ID_EDIT_CUT, [this, afterTextEdit, hasSelection] {
        CEMFDoc* doc = GetDocument();
        if (ScoreEditState* edit = OpenEdit(doc)) {
            edit->m_textBlock.Cut();
            afterTextEdit(*edit);
        } else if (hasSelection()) {
            AfterSelectionEdit(*doc, doc->CutSelection());
        }
    });
    // Copy (the edited text, the selection, else a picture) is OnCopy.
    MapCommand(ID_EDIT_PASTE, [this, afterTextEdit] {
        CEMFDoc* doc = GetDocument();
        if (ScoreEditState* edit = OpenEdit(doc)) {
            edit->m_textBlock.Paste();
            afterTextEdit(*edit);
        } else if (doc != nullptr && doc->GetScore() != nullptr && IsEmfClipboardAvailable()) {
            // With a selection the paste runs at once and gets no position. Without one it only
            // arms the paste mode, and the next press in the view supplies the page point.
            if (doc->GetScore()->m_nSelected != 0) {
                AfterSelectionEdit(*doc, doc->PasteFromClipboard(nullptr, false));
            } else {
                TogglePending(editmode::kPaste);
            }
        }
    });
    // Unlike the plain paste, the replacing paste waits for a press even when something is
    // selected. For an open text both commands do the same.
    MapCommand(ID_EDIT_PASTE_SPECIAL, [this, afterTextEdit] {
        CEMFDoc* doc = GetDocument();
        if (ScoreEditState* edit = OpenEdit(doc)) {
            edit->m_textBlock.Paste();
            afterTextEdit(*edit);
        } else if (IsEmfClipboardAvailable()) {
            TogglePending(editmode::kPasteReplace);
        }
    });
    MapCommand(ID_EDIT_SELECT_ALL, [this] {
        CEMFDoc* doc = GetDocument();
        if (doc == nullptr || doc->GetScore() == nullptr) return;
        SetCurrentScore(doc->GetHeader());
        // Only the row shown by this view is marked, as a whole part. hasSelection tests that flag
        // first, so Cut, Copy and Clear become available even if m_nSelected is 0.
        doc->GetScore()->SetPartSelected(m_nRow, 1);
        Invalidate(false);
    });

    const auto copyEnabled = [this, hasSelection](CCmdUI& ui) {
        if (ScoreEditState* edit = OpenEdit(GetDocument())) return ui.Enable(edit->m_textBlock.HasSelection());
        // A rubber-band rectangle is enough for copying once bit 0x2 of the track state is clear.
        // The sides are compared for inequality because a band dragged leftwards may have right
        // 120 and left 200.
        const bool band = (m_mouse.TrackState() & 0x2) == 0 && m_tracker.rect.right != m_tracker.rect.left &&
                          m_tracker.rect.bottom != m_tracker.rect.top;
        ui.Enable(hasSelection() || band);
    };
    MapUpdate(ID_EDIT_COPY, copyEnabled);
    MapUpdate(viewcmd::kDefaultVoices, copyEnabled);
    // A band alone does not enable Cut or Clear, since both handlers act only on a selection.
    const auto cutEnabled = [this, hasSelection](CCmdUI& ui) {
        if (ScoreEditState* edit = OpenEdit(GetDocument())) return ui.Enable(edit->m_textBlock.HasSelection());
        ui.Enable(hasSelection());
    };
    MapUpdate(ID_EDIT_CUT, cutEnabled);
    MapUpdate(ID_EDIT_CLEAR, cutEnabled);
    MapUpdate(ID_EDIT_PASTE, [this](CCmdUI& ui) {
        if (ScoreEditState* edit = OpenEdit(GetDocument())) {
            ui.Enable(edit->m_textBlock.CanPaste());
            // A paste into an open text happens at once, so no pending mark is shown for it.
            ui.SetCheck(0);
            return;
        }
        ui.Enable(IsEmfClipboardAvailable());
        // The check mark reads the palette bit that TogglePending sets, so it goes out when the
        // paste is cancelled or has been tried at a click.
        ui.SetCheck((PaletteManager().State() & editmode::kPaste) != 0 ? 1 : 0);
    });
    MapUpdate(ID_EDIT_PASTE_SPECIAL, [this](CCmdUI& ui) {
        if (OpenEdit(GetDocument()) != nullptr) {
            ui.Enable(false);
            ui.SetCheck(0);
            return;
        }
        ui.Enable(IsEmfClipboardAvailable());
        ui.SetCheck((PaletteManager().State() & editmode::kPasteReplace) != 0 ? 1 : 0);
    });
}

void CEMFView::OnChar(UINT ch) {
    CEMFDoc* doc = GetDocument();
    ScoreEditState* edit = OpenEdit(doc);
    if (edit == nullptr) return;
    CEMFEditScore& score = *doc->GetScore();
    SetCurrentScore(doc->GetHeader());
    // The palette's current tool picks the path here, not the edit's lyric mode. With any tool but
    // text or lyric the character is dropped, even while an edit is open.
    const int toolId = PaletteManager().GetCurrentPaletteTool();
    if (toolId == tool::kText) {
        // Control characters are refused by the editor.
        if (!edit->m_textBlock.InsertChar(ch)) return;
        LayoutTextItem(score, 0, edit->m_nEditOffset);
    } else if (toolId == tool::kLyric) {
        // The lyric key handling sees the character first, and only a result of 0 lets it be typed
        // as text. A key it handles still reaches the rectangle update below.
        if (LyricKeyInput(score, 0, ch, 1) == 0) {
            if (!edit->m_textBlock.InsertChar(ch)) return;
        }
        UpdateLyricEditRect(score, 0, edit->m_nEditOffset);
    } else {
        return;
    }
    // The rectangle is read after the layout calls, so the redrawn area is taken from the state
    // they leave behind.
    const RECT& r = edit->m_editRect;
    const RECT area{r.left - 10, r.top - 10, r.right + 10, r.bottom + 10};
    UpdateAllWithRect(1, &area);
}

}  // namespace lyr
