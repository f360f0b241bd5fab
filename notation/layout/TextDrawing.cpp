/*
 * Draws one text item at its record's rectangle, or the text block's content in its place while
 * that item is being edited. DrawTextItem first drops what needs no drawing, then settles font and
 * colour, and either prints the stored lines or passes the edit to DrawEditedText and stores the
 * resulting rectangle in the edit state in page units. Text is measured on the attribute DC but
 * drawn on the given one, so a selected font has to count for both.
 */
#include "notation/layout/TextDrawing.h"

#include <algorithm>
#include <string>

#include "model/elements/TaggedElements.h"
#include "model/score/EMFScore.h"
#include "notation/layout/DebugOverlay.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/TextEditHooks.h"
#include "notation/layout/TextItemLayout.h"
#include "platform/gfx/DeviceContext.h"

namespace lyr {

COLORREF RecordColour(std::span<const std::uint8_t> record, const TextDrawSettings& settings) {
    return record.size() > 5 && (record[5] & 0x01) ? StateColour(kSelectedColour, settings.defaultColour)
                                                   : settings.defaultColour;
}

// A record too short to have byte 5 counts as shown. Flags 0x02 hide it in print in every mode,
// while 0x03, hidden and selected, shows on screen.
bool IsRecordShown(std::span<const std::uint8_t> record, const TextDrawSettings& settings) {
    if (record.size() <= 5 || !(record[5] & 0x02)) return true;
    return settings.screen && ((record[5] & 0x01) || settings.showHidden);
}

SIZE DrawEditedText(DeviceContext* dc, int x, int y, std::string_view text, int selFrom, int selTo, COLORREF colour) {
    DeviceContext* attribute = dc->AttributeDC();
    SIZE extent;
    attribute->GetTextExtent(text, &extent);
    dc->FillRect(RECT{x, y, x + extent.cx, y + extent.cy}, BrushDesc{gdi::BS_SOLID, kEditGround});
    const int size = static_cast<int>(text.size());
    // An edit without an anchor arrives with -3 for both ends; clamping makes them 0 and 0, which
    // takes the plain path below.
    selFrom = std::clamp(selFrom, 0, size);
    selTo = std::clamp(selTo, 0, size);
    if (selFrom >= selTo) {
        dc->TextOut(x, y, text);
        return extent;
    }
    SIZE before, selected;
    attribute->GetTextExtent(text.substr(0, static_cast<std::size_t>(selFrom)), &before);
    const std::string_view part = text.substr(static_cast<std::size_t>(selFrom), static_cast<std::size_t>(selTo - selFrom));
    attribute->GetTextExtent(part, &selected);
    dc->FillRect(RECT{x + before.cx, y, x + before.cx + selected.cx, y + extent.cy}, BrushDesc{gdi::BS_SOLID, kEditSelection});
    dc->TextOut(x, y, text);
    // The selected part is drawn a second time over the full text, shifted by the width of the
    // bytes before it. Black, 0x000000, inverts to 0xFFFFFF.
    const COLORREF old = dc->SetTextColor(colour ^ 0xFFFFFF);
    dc->TextOut(x + before.cx, y, part);
    dc->SetTextColor(old);
    return extent;
}

RECT UnzoomedRect(const RECT& view, const CStaffGeometry& geometry) {
    RECT page = view;
    if (geometry.m_pZoom) geometry.m_pZoom->UnscaleRect(&page);
    return page;
}

int DrawTextItem(CEMFScore& score, int row, DeviceContext* dc, int offset, const CStaffGeometry& geometry,
                 int* deferSlot, const TextDrawSettings& settings) {
    CTextElement text(&score, row, offset);
    const std::uint8_t* record = text.GetText20();
    if (!record || !dc) return 1;
    const std::span<const std::uint8_t> bytes(record, CTextElement::kSize);
    const COLORREF recordColour = RecordColour(bytes, settings);
    RECT rect;
    RecordRect(bytes, &rect, geometry);
    if (!dc->RectVisible(rect)) return 1;
    DrawDebugRect(dc, rect, 0);

    ScoreEditState* state = EditStateOf(score);
    // The same offset can occur in other rows, so the row's packed position has to match as well.
    const bool edited = state && state->IsEditing() && state->m_nLyricMode == 0 && state->m_nEditOffset == offset &&
                        state->m_dwEditPos == score.GetPackedPos(row);
    // Leaves before any DC setting is changed, so there is nothing to put back.
    if (edited && deferSlot) {
        *deferSlot = offset;
        return 1;
    }
    const TextStyle* style = text.GetStyleRecord();
    if (!style) return 1;
    const FontDesc font = TextEditing().ScaleLogFont(*style, row, dc, geometry.m_pZoom);
    FontDesc previousFont;
    if (!dc->SelectFont(font, &previousFont)) return 0;
    // Getting the default colour back means the record is not selected, and the style's own colour
    // applies. The next line overrides even the selection colour.
    COLORREF colour = recordColour == settings.defaultColour ? style->Colour() : recordColour;
    if (settings.colourMode == 2 || settings.colourMode == 3 || settings.uniformColour) colour = settings.secondColour;
    const COLORREF oldColour = dc->SetTextColor(colour);
    const unsigned oldAlign = dc->SetTextAlign(gdi::TA_LEFT | gdi::TA_TOP);
    const int oldMode = dc->SetBkMode(gdi::TRANSPARENT);

    if (edited) {
        CTextBlock& block = state->m_textBlock;
        const std::string_view shown = block.Text().size() > 2 ? std::string_view(block.Text()).substr(2) : std::string_view();
        // Block offsets include the first run's marker and code, which the shown text lacks:
        // anchor 2 and caret 5 select bytes 0 to 3.
        const int from = std::min(block.Anchor(), block.Caret()) - 2;
        const int to = block.Anchor() < 0 ? from : std::max(block.Anchor(), block.Caret()) - 2;
        const SIZE extent = DrawEditedText(dc, rect.left, rect.top, shown, from, to, colour);
        state->m_editRect = UnzoomedRect(RECT{rect.left, rect.top, rect.left + extent.cx, rect.top + extent.cy}, geometry);
        block.UpdateCaretPos(dc);
    } else {
        const char* stored = text.GetText();
        // LayoutTextItem measures with the same trailing space, so the box and the drawn text
        // agree.
        dc->TextOut(rect.left, rect.top, AllLines(CStringItem(stored ? stored : "")) + " ");
    }

    dc->SetTextColor(oldColour);
    dc->SetTextAlign(oldAlign);
    dc->SetBkMode(oldMode);
    dc->SelectFont(previousFont, nullptr);
    return 1;
}

// Sets no font, colour or alignment, so the caller's apply. With x1 100, x2 140 and a dash 6 wide,
// it starts at 117.
void DrawLyricHyphen(DeviceContext* dc, int x1, int x2, int y) {
    if (!dc) return;
    SIZE dash;
    dc->AttributeDC()->GetTextExtent("-", &dash);
    dc->TextOut((x1 + x2 - dash.cx) / 2, y, "-");
}

}  // namespace lyr
