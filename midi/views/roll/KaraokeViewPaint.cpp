// Painting the karaoke view: black, the ball in its column, then each lyric
// line's row of syllables in the lyric font.

#include <memory>

#include "midi/document/MidDoc.h"
#include "midi/views/roll/KaraokeView.h"

namespace lyr {
namespace {

constexpr BrushDesc kBlack{gdi::BS_SOLID, 0};

}  // namespace

void CKaraokeView::OnDraw(DeviceContext& dc) {
    RECT update{};
    dc.GetClipBox(&update);
    // Clearing the update area also erases the ball and syllables of the previous position, so no
    // old picture needs to be kept.
    dc.FillRect(update, kBlack);
    // DrawRows uses the document without a check of its own and relies on this return.
    if (GetMidDoc() == nullptr) return;
    // Computed once, so that the ball and the rows share the same bounce and left edge.
    const KaraokeBall ball = Ball();
    DrawBall(dc, ball);
    DrawRows(dc, ball.bounce, ball.left);
}

void CKaraokeView::DrawBall(DeviceContext& dc, const KaraokeBall& ball) {
    if (!ball.shown) return;
    std::unique_ptr<DeviceContext> memory = dc.CreateCompatibleDC();
    if (!memory) return;
    memory->SelectBitmap(&m_ballImage);
    // A plain copy of the whole 32 by 32 square, corners included, with no transparency.
    dc.BitBlt(ball.left, ball.top, KaraokeBall::kSize, KaraokeBall::kSize, memory.get(), 0, 0, gdi::SRCCOPY);
    // The bitmap is a member that outlives the memory context, so it is released before that
    // context is destroyed.
    memory->SelectBitmap(nullptr);
}

void CKaraokeView::DrawRows(DeviceContext& dc, int bounce, int ballLeft) {
    CMidDoc* doc = GetMidDoc();
    FontDesc previous;
    dc.SelectFont(LyricFont(), &previous);
    // Must come after SelectFont, because the measuring uses whatever font is selected in dc.
    if (!m_widthsValid) ComputeSyllableWidths(dc);
    const RECT client = GetClientRect();
    dc.SetBkColor(0);
    dc.SetBkMode(gdi::OPAQUE);
    dc.SetTextAlign(gdi::TA_TOP);
    // The smaller count keeps both lookups by j in range should the lines and the measured widths
    // differ in number.
    const std::size_t lines = std::min(doc->m_KaraokeLines.size(), m_widths.size());
    for (std::size_t j = 0; j < lines; ++j) {
        const KaraokeLine& line = doc->m_KaraokeLines[j];
        const int top = KaraokeRowTop(m_textHeight, static_cast<int>(j), bounce);
        if (line.empty() || top >= client.bottom) continue;
        // A line without a stored cursor starts at its first syllable.
        const int cursor = j < doc->m_KaraokeCursor.size() ? doc->m_KaraokeCursor[j] : 0;
        for (const KaraokeCell& cell : LayOutKaraokeRow(line, m_widths[j], cursor, m_tick, ballLeft, top,
                                                        top + m_textHeight, client.right)) {
            // The window was filled black; a syllable without text is a gap.
            if (cell.entry == nullptr || cell.entry->text.empty()) continue;
            dc.SetTextColor(cell.colour);
            // Opaque fills the cell's rectangle with the black background, and clipping keeps
            // glyphs wider than the summed widths out of the neighbouring cells.
            dc.ExtTextOut(cell.rect.left, cell.rect.top, gdi::ETO_CLIPPED | gdi::ETO_OPAQUE, &cell.rect,
                          cell.entry->text);
        }
    }
    // Gives the context back with the font it came with.
    dc.SelectFont(previous, nullptr);
}

}  // namespace lyr
