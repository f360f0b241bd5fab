// Lyric lines below a staff (TextDrawing.h).

#include <algorithm>
#include <array>
#include <string>

#include "model/elements/ChordElements.h"
#include "model/score/EMFScore.h"
#include "notation/layout/DrawColours.h"
#include "notation/layout/LyricLines.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/TextBlock.h"
#include "notation/layout/TextDrawing.h"
#include "notation/layout/TextEditHooks.h"
#include "platform/gfx/DeviceContext.h"
#include "store/records/RecordTags.h"

namespace lyr {
namespace {

// Sizes the per-verse state array, so run counts are clamped to it before they index it.
constexpr int kVerses = kMaxRuns;
constexpr int kLinesBelowLastStaff = 20;

// What one verse carries from chord to chord along the row. A connector code found under one chord
// is only stored in `pending`; it is drawn when a later chord settles where it ends, or after the
// last chord.
struct VerseState {
    bool open = true;  // no syllable waits for a connector
    int lastEnd = 0;   // end of the last drawn syllable
    int cont = 0;      // the last continuation point
    int y = 0;
    int pending = 0;   // connector code still to draw
};

// The zoomed view y of a page y.
int ViewY(const CStaffGeometry& geometry, int pageY) { return geometry.m_nZoomTop + geometry.ZoomY(pageY - geometry.m_nTop); }

// Measured on the attribute DC with the font selected at the time, so the lyric font must be in
// use first.
SIZE Extent(DeviceContext* dc, std::string_view text) {
    SIZE size;
    dc->AttributeDC()->GetTextExtent(text, &size);
    return size;
}

// The chord's left and right in view coordinates.
void ChordSpan(CVrteElement& chord, const CStaffGeometry& geometry, int* left, int* right) {
    RECT bounds{};
    chord.GetBounds(&bounds);
    geometry.ZoomRect(&bounds);
    *left = bounds.left + geometry.m_nZoomLeft;
    *right = bounds.right + geometry.m_nZoomLeft;
}

// The first verse line: below the staff, or centred in the gap to the next staff.
int FirstLineY(const CStaffGeometry& geometry, const RECT& staff, int gap, int verses, int lineHeight) {
    // A zoomed gap of 60 with two verses of height 20 starts the first verse (60 - 40) / 2 = 10
    // below the staff. A gap of zero or less is handled like the last staff.
    if (gap > 0) return ViewY(geometry, staff.bottom) + (geometry.ZoomY(gap) - verses * lineHeight) / 2;
    return ViewY(geometry, staff.bottom + kLinesBelowLastStaff);
}

int LowBits(char code) { return code & kLyricEndMask; }

// Draws a verse's pending connector (a lyric font selected).
void DrawPending(DeviceContext* dc, VerseState& verse, int staffLeft, int left, bool reachEnd, bool dashes) {
    // `lastEnd` still at the staff's left means no syllable has been drawn on this row yet, so the
    // line starts halfway to the continuation point: 100 and 180 give 140.
    const int from = verse.lastEnd == staffLeft ? (verse.lastEnd + verse.cont) / 2 : verse.lastEnd;
    switch (verse.pending) {
        case kLyricHyphen: DrawLyricHyphen(dc, verse.lastEnd, left, verse.y); break;
        case kLyricExtender: DrawLyricUnderline(dc, from, verse.cont, verse.y); break;
        case kLyricMelisma:
            if (dashes) {
                // An open verse ends its dashes at the last continuation point; otherwise they run
                // up to the coming syllable.
                DrawLyricDashes(dc, from, verse.open ? verse.cont : left, verse.y, !reachEnd);
            } else {
                DrawLyricUnderline(dc, verse.lastEnd, verse.cont, verse.y);
            }
            break;
        default: break;
    }
}

// The lyric font of the drawing, made again when the style changes; the
// DC's colour, alignment and background saved the first time.
class LyricFont {
public:
    LyricFont(DeviceContext* dc, int row, const CStaffGeometry& geometry) : m_dc(dc), m_row(row), m_geometry(geometry) {}
    // Does nothing when `Use` was never reached, because then the DC was not changed and the saved
    // members hold no real state.
    ~LyricFont() {
        if (!m_saved) return;
        m_dc->SetTextColor(m_colour);
        m_dc->SetTextAlign(m_align);
        m_dc->SetBkMode(m_mode);
        m_dc->SelectFont(m_previous, nullptr);
    }
    bool Use(int styleIndex, const TextStyle& style) {
        // Neighbouring chords mostly share a style, so the font is scaled and selected again only
        // when the index differs.
        if (m_saved && styleIndex == m_style) return true;
        // Saved once, before the first selection, so a later style change can't overwrite the
        // caller's state with the lyric font's.
        if (!m_saved) {
            m_colour = m_dc->GetTextColor();
            m_align = m_dc->SetTextAlign(gdi::TA_LEFT | gdi::TA_TOP);
            m_mode = m_dc->SetBkMode(gdi::TRANSPARENT);
            m_previous = m_dc->GetFont();
            m_saved = true;
        }
        m_style = styleIndex;
        return m_dc->SelectFont(TextEditing().ScaleLogFont(style, m_row, m_dc, m_geometry.m_pZoom), nullptr);
    }

private:
    DeviceContext* m_dc;
    int m_row;
    const CStaffGeometry& m_geometry;
    bool m_saved = false;
    int m_style = -1;
    COLORREF m_colour = 0;
    unsigned m_align = 0;
    int m_mode = 0;
    FontDesc m_previous;
};

// The tests run in order of precedence: black printing, then the second colour for modes 2 and 3
// or a uniform colour, then the record's own colour. Only a record in the default colour takes its
// style's colour, tinted while the shape tool state is set.
COLORREF ChordColour(std::span<const std::uint8_t> record, const TextStyle& style, const TextDrawSettings& settings) {
    if (settings.printInBlack) return 0;
    COLORREF colour = RecordColour(record, settings);
    if (settings.colourMode == 2 || settings.colourMode == 3 || settings.uniformColour) return settings.secondColour;
    if (colour == settings.defaultColour) colour = (ToolState().ToolState() & editmode::kEditShape) ? StateColour(kToolColour, style.Colour()) : style.Colour();
    return colour;
}

}  // namespace

// Answers the page distance to the next staff, for example 380 - 300 = 80, or 0 with `next` left
// empty when there is none. FirstLineY relies on that 0 to choose its fixed distance.
int StaffGapBelow(CEMFScore& score, int row, RECT* staff, RECT* next) {
    score.GetStaffRect(row, staff);
    *next = RECT{};
    if (score.SeekStaff(row, kSeekNext) <= 0) return 0;
    score.GetStaffRect(row, next);
    // The first seek moved the score to the next staff; this steps back so the caller finds its
    // staff current again.
    score.SeekStaff(row, -1);
    return next->top - staff->bottom;
}

// Walks the row's chords once, drawing syllables and, as their ends become known, the connectors
// between them; connectors left over are drawn after the loop. Answers 1 when finished or without
// a DC, and 0 as soon as a font is refused, which leaves the rest of the row undrawn.
int DrawStaffLyrics(CEMFScore& score, int row, DeviceContext* dc, const CStaffGeometry& geometry,
                    const TextDrawSettings& settings) {
    if (!dc) return 1;
    RECT staff{}, next{};
    const int gap = StaffGapBelow(score, row, &staff, &next);
    const int verses = TextEditing().MaxLyricVerses(score, row);
    const int staffLeft = geometry.m_nZoomLeft;
    std::array<VerseState, kVerses> state{};
    // The staff's left edge is both the starting point of a connector and the sign, tested in
    // DrawPending, that no syllable came before it.
    for (VerseState& verse : state) verse.lastEnd = staffLeft;
    ScoreEditState* edit = EditStateOf(score);
    const std::uint32_t packed = score.GetPackedPos(row);
    LyricFont font(dc, row, geometry);
    std::string syllable;
    bool first = true;

    CVrteElement chord(&score, row, 0);
    while (chord.FindNext(tag::kVrte) >= 0) {
        const std::uint8_t* record = chord.GetChordRecord();
        const TextStyle* style = chord.GetLyricStyleRecord();
        if (!record || !style) {
            for (VerseState& verse : state) verse.open = true;
            continue;
        }
        const std::span<const std::uint8_t> bytes(record, CVrteElement::kSize);
        // A chord that is not shown leaves the verse state alone, so a pending connector passes
        // across it.
        if (!IsRecordShown(bytes, settings)) continue;
        if (!font.Use(chord.GetLyricStyleIndex(), *style)) return 0;
        COLORREF colour = ChordColour(bytes, *style, settings);
        int left = 0, right = 0;
        ChordSpan(chord, geometry, &left, &right);
        const int lineHeight = Extent(dc, " ").cy;
        // Worked out again for each chord, because the line height depends on the chord's own
        // style.
        int y = FirstLineY(geometry, staff, gap, verses, lineHeight);

        int highlighted = -1;
        if (edit && verses > 0) {
            // The slot of the chord's score part and staff, keyed by the chord.
            const PlayMarkEntry key{static_cast<std::int16_t>(chord.Offset()), static_cast<std::int16_t>(chord.Offset()),
                                    static_cast<std::int32_t>(packed),
                                    static_cast<std::int16_t>(score.GetCurStaff(row))};
            const int value = edit->m_marks.GetSlotValue(key);
            // The slot value is wrapped into the verses: value 5 with 3 verses highlights index 2.
            // The test for `verses > 0` above keeps this from dividing by zero.
            if (value >= 0) highlighted = value % verses;
        }

        const CStringItem lyric(chord.GetLyric() ? chord.GetLyric() : "");
        const int runs = std::min(CTextBlock::GetRunCount(lyric), kVerses);
        // The offset alone could match a chord elsewhere in the score, so the packed position must
        // agree too.
        const bool editedChord = edit && edit->IsEditing() && edit->m_nLyricMode == 1 &&
                                 edit->m_nEditOffset == chord.Offset() && edit->m_dwEditPos == packed;
        for (int v = 0; v < runs; ++v, y += lineHeight) {
            VerseState& verse = state[static_cast<std::size_t>(v)];
            char code = 0;
            CTextBlock::GetLineCode(lyric, &code, v);
            CTextBlock::GetLine(lyric, &syllable, v);
            const bool edited = editedChord && edit->m_nVerse == v;
            // The trailing space is measured and drawn with the syllable, so `lastEnd` already
            // leaves a gap before a connector.
            const std::string shown = syllable + " ";
            const int width = Extent(dc, shown).cx;
            // Centred under the chord: a span of 100 to 120 and a width of 40 give 90 to 130.
            int textLeft = (left + right - width) / 2;
            int textRight = (left + right + width) / 2;
            // The first chord shown on the row, and syllables with bit 0x10, start 5 left of the
            // chord instead: 95 to 135 in the same case.
            if (first || (code & 0x10)) {
                textLeft = left - 5;
                textRight = textLeft + width;
            }
            const int low = LowBits(code);
            verse.y = y;
            dc->SetTextColor(v == highlighted ? StateColour(kSelectedColour, colour) : colour);
            // Nothing is drawn yet. Each further chord with such a code only moves the end point
            // right, so a run of them becomes one line instead of several pieces.
            if (low == kLyricExtender || low == kLyricMelisma) {
                verse.cont = textRight;
                verse.pending = low;
            } else if (low == kLyricWordEnd && syllable.empty() && !edited && verse.pending == kLyricHyphen) {
                // a hyphen waits for the next syllable with text
            } else {
                // DrawPending leaves `pending` as it was, so the code is replaced here: after a
                // connector was due, or when this chord has text. An empty chord with nothing
                // waiting starts no connector.
                const bool hadPending = verse.pending != 0;
                DrawPending(dc, verse, staffLeft, textLeft, !syllable.empty() || edited, settings.melismaDashes);
                if (hadPending || !syllable.empty() || edited) verse.pending = low;
            }
            if (edited) {
                const CTextBlock& block = edit->m_textBlock;
                // Anchor and caret are positions in the whole item; taking off the start makes
                // them relative to this verse. With a run offset of 10 the start is 12, so a caret
                // at 15 becomes 3.
                const int start = CTextBlock::GetRunOffset(block.Item(), v) + 2;
                const int from = std::min(block.Anchor(), block.Caret()) - start;
                // A negative anchor means no selection, and equal ends pass on an empty range.
                const int to = block.Anchor() < 0 ? from : std::max(block.Anchor(), block.Caret()) - start;
                std::string editedText;
                // Read from the edit block rather than the chord's record, so what is drawn is the
                // text being edited.
                CTextBlock::GetLine(block.Item(), &editedText, v);
                editedText += ' ';
                const SIZE extent = DrawEditedText(dc, textLeft, y, editedText, from, to, colour);
                edit->m_editRect = UnzoomedRect(RECT{textLeft, y, textLeft + extent.cx, y + extent.cy}, geometry);
                edit->m_textBlock.UpdateCaretPos(dc);
                verse.lastEnd = textRight;
                verse.open = false;
            } else if (syllable.empty()) {
                // An empty word end reopens the verse, while an empty syllable with another code
                // keeps it closed.
                verse.open = low == kLyricWordEnd;
            } else {
                verse.lastEnd = textRight;
                dc->TextOut(textLeft, y, shown);
                verse.open = false;
            }
        }
        // Verses this chord doesn't have are opened, but a connector waiting in them stays
        // pending.
        for (int v = runs; v < kVerses; ++v) state[static_cast<std::size_t>(v)].open = true;
        // The highlight may have been set for the last verse drawn, and the connectors after the
        // loop take their colour from the DC.
        if (highlighted >= 0) dc->SetTextColor(colour);
        first = false;
    }

    const int staffRight = geometry.m_nZoomLeft + geometry.m_nZoomWidth - 5 * geometry.m_nZoomUnit;
    // No further syllable on this row can end these connectors, so each gets an end of its own:
    // three spaces for a hyphen, the last continuation point for an extender or melisma.
    for (VerseState& verse : state) {
        switch (verse.pending) {
            case kLyricHyphen: DrawLyricHyphen(dc, verse.lastEnd, verse.lastEnd + Extent(dc, "   ").cx, verse.y); break;
            case kLyricExtender: DrawLyricUnderline(dc, verse.lastEnd, verse.cont, verse.y); break;
            // DrawPending has no case for this code, so it shows only when still pending at the
            // row's end, as a line to five units short of the staff's right edge.
            case 11: DrawLyricUnderline(dc, verse.lastEnd, staffRight, verse.y); break;
            case kLyricMelisma:
                if (settings.melismaDashes) {
                    DrawLyricDashes(dc, verse.lastEnd, verse.cont, verse.y, true);
                } else {
                    DrawLyricUnderline(dc, verse.lastEnd, verse.cont, verse.y);
                }
                break;
            default: break;
        }
    }
    return 1;
}

// Draws a single verse of one chord, moved by dx and dy, without connectors. Answers 0 with
// nothing drawn when the offset holds no shown chord with lyrics and a style, or the font is
// refused.
int DrawLyricVerse(CEMFScore& score, int row, DeviceContext* dc, int chordOffset, int verse, int highlight,
                   const CStaffGeometry& geometry, int dx, int dy, const TextDrawSettings& settings) {
    CVrteElement chord(&score, row, chordOffset);
    const std::uint8_t* record = chord.GetChordRecord();
    const TextStyle* style = chord.GetLyricStyleRecord();
    if (!dc || !record || RecordTag(record) != tag::kVrte || !style) return 0;
    const std::span<const std::uint8_t> bytes(record, CVrteElement::kSize);
    if (!IsRecordShown(bytes, settings) || !chord.GetLyric()) return 0;
    const CStringItem lyric(chord.GetLyric());
    const int runs = CTextBlock::GetRunCount(lyric);
    if (runs == 0) return 0;
    // A verse number past the chord's runs wraps round: 4 with 3 runs becomes 1. The return above
    // for zero runs keeps the remainder valid.
    if (verse >= runs) verse %= runs;

    RECT staff{}, next{};
    const int gap = StaffGapBelow(score, row, &staff, &next);
    const int verses = TextEditing().MaxLyricVerses(score, row);
    LyricFont font(dc, row, geometry);
    if (!font.Use(chord.GetLyricStyleIndex(), *style)) return 0;
    const COLORREF recordColour = RecordColour(bytes, settings);
    // The style's colour is used unless the caller asks for a highlight or the record's colour is
    // the selection colour; other record colours are ignored here.
    dc->SetTextColor(highlight                          ? StateColour(kSelectedColour, style->Colour())
                     : recordColour == kSelectedColour ? kSelectedColour
                                                       : style->Colour());

    char code = 0;
    std::string syllable;
    CTextBlock::GetLineCode(lyric, &code, verse);
    CTextBlock::GetLine(lyric, &syllable, verse);
    // There is no connector pass here, so an extender is hinted at by an underscore after the
    // syllable.
    syllable += LowBits(code) == kLyricExtender ? "_ " : " ";
    int left = 0, right = 0;
    ChordSpan(chord, geometry, &left, &right);
    const int width = Extent(dc, syllable).cx;
    const int lineHeight = Extent(dc, " ").cy;
    const int x = (code & 0x10) ? left - 5 : (left + right - width) / 2;
    const int y = FirstLineY(geometry, staff, gap, verses, lineHeight) + verse * lineHeight;
    dc->TextOut(x + dx, y + dy, syllable);
    return 1;
}

}  // namespace lyr
