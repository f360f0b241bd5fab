/*
 * Draws one page of a score: the title block on a score part's first page, the systems with their
 * staff labels, the page number and, when the view asks for it, the margin frame. Layout values
 * stay in page units until a ZoomRatio turns them into device units, so two values may be compared
 * only in the same unit. Drawing moves the row's cursor between systems and staves, and the
 * helpers that ask for the current page, system or staff depend on where it was left. Measuring
 * the label column and drawing it share one label font rule and one search for the widest label.
 */
#include "notation/layout/PageDrawing.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "model/score/EMFScore.h"
#include "model/score/ScorePos.h"
#include "model/score/StaffTable.h"
#include "model/score/StaffTypeTable.h"
#include "model/score/TextStyleLib.h"
#include "model/score/ViewSettings.h"
#include "model/setup/PartNameStrings.h"
#include "notation/layout/GlyphTables.h"
#include "notation/layout/MusicFontDC.h"
#include "notation/layout/SystemDrawing.h"
#include "platform/core/MulDiv.h"
#include "store/blocks/BlockFields.h"
#include "store/cursor/CursorRow.h"

namespace lyr {

namespace {

constexpr int kTitleStyle = 2, kSecondTitleStyle = 3, kLabelStyle = 4;
constexpr int kScreenDpi = 96;
constexpr int kDefaultResolution = 300;
constexpr int kLabelGap = 12;            // page units between the labels and the staves
constexpr int kTitleLineHeight = 200;    // page units from the title line to the second title
constexpr int kPageNumberRise = 160;     // the number's baseline above the page's bottom edge
constexpr int kPageNumberClearance = 80;
constexpr int kPageNumberSize = 25;
constexpr int kNameCut = 16, kAbbreviationCut = 6;
constexpr std::uint8_t kNoTitleBlock = 0x08;  // score part flag byte
constexpr COLORREF kMarginGrey = 0x808080;

// Page size and margins in page units. The margins are widths, not coordinates: with a width of
// 2400 and a right margin of 100 the printed area ends at 2300.
struct PageFrame {
    int width = 0, height = 0, top = 0, bottom = 0, left = 0, right = 0, resolution = 0;
};

PageFrame PageFrameOf(const CEMFScore& score, int row) {
    const auto frame = score.GetFrameInfo(row);
    PageFrame f;
    f.width = fld::U16(frame, layout::frame::kWidth);
    f.height = fld::U16(frame, layout::frame::kHeight);
    f.top = fld::U16(frame, layout::frame::kMarginTop);
    f.bottom = fld::U16(frame, layout::frame::kMarginBottom);
    f.left = fld::U16(frame, layout::frame::kMarginLeft);
    f.right = fld::U16(frame, layout::frame::kMarginRight);
    f.resolution = fld::U16(frame, layout::frame::kResolution);
    return f;
}

// Takes the bytes before the first zero, or the whole field when it holds none, so a text that
// fills its field needs no terminator.
std::string FieldString(std::span<const std::uint8_t> field) {
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return std::string(field.begin(), end);
}

std::span<std::uint8_t> PartBlock(const CEMFScore& score, int row) {
    return CursorRow(score.GetData(), row).LevelBytes(layout::kLevelPart);
}

// A row without a part block counts as not hiding its title block.
bool HidesTitleBlock(std::span<const std::uint8_t> part) {
    return !part.empty() && (part[layout::part::kFlags] & kNoTitleBlock) != 0;
}

// The style, or the library's default style when the score's table is short.
TextStyle StyleOf(const CEMFScore& score, int index) {
    const CTextStyleLib& styles = score.TextStyles();
    if (index < styles.GetSize()) return styles.GetAt(index);
    return CTextStyleLib().GetAt(index);
}

// The label style's font at the zoom. Systems after the first get three quarters of the height, so
// 40 becomes 30.
FontDesc LabelFont(CEMFScore& score, int row, const ZoomRatio& zoom, bool first) {
    FontDesc font = ScoreFontSlot().Get()->ScaleLogFont(score, row, StyleOf(score, kLabelStyle), zoom);
    if (!first) font.height = font.height * 3 / 4;
    return font;
}

// Tests the cursor's present place, so the row must already stand on the system in question.
bool OnFirstSystem(const CEMFScore& score, int row) { return score.GetCurPage(row) == 0 && score.GetCurSystem(row) == 0; }

// Selects a font, colour and alignment for the scope.
class TextScope {
public:
    TextScope(DeviceContext* dc, const FontDesc& font, COLORREF colour, unsigned align) : m_dc(dc) {
        m_selected = dc->SelectFont(font, &m_font);
        m_colour = dc->SetTextColor(colour);
        m_align = dc->SetTextAlign(align);
    }
    // Restores in reverse order, and puts the font back only when selecting the new one succeeded.
    ~TextScope() {
        m_dc->SetTextAlign(m_align);
        m_dc->SetTextColor(m_colour);
        if (m_selected) m_dc->SelectFont(m_font, nullptr);
    }
    // A copy would restore the DC a second time.
    TextScope(const TextScope&) = delete;
    TextScope& operator=(const TextScope&) = delete;

private:
    // Borrowed; the DC must outlive the scope.
    DeviceContext* m_dc;
    FontDesc m_font;
    bool m_selected = false;
    COLORREF m_colour = 0;
    unsigned m_align = 0;
};

int TextWidth(DeviceContext* dc, const std::string& text) {
    SIZE size{};
    return dc->GetTextExtent(text, &size) ? size.cx : 0;
}

// The widest of the row's score part's names (or abbreviations) cut to `cut` characters.
int WidestLabel(CEMFScore& score, int row, DeviceContext* dc, bool names, std::size_t cut) {
    const auto parts = score.GetRowVoiceTable(row);
    const CInstrumentTable instruments(score.GetInstrumentTable());
    const CStaffTable table(parts.empty() ? std::span<std::uint8_t>{} : parts.first(layout::stafftable::kSize));
    int widest = 0;
    // Without a valid staff table the loop does not run and the width is 0.
    for (int i = 0; table && i < table.Count(); ++i) {
        const std::string text =
            names ? PartNameToCString(parts, i, instruments) : PartAbbrevToCString(parts, i, instruments);
        widest = std::max(widest, TextWidth(dc, text.substr(0, cut)));
    }
    return widest;
}

// The page number's text, or none when the option leaves this page without one.
bool PageNumberShown(int page) {
    // The low two bits choose the pages: 0 numbers them all, 1 leaves out page 0, 2 and 3 number
    // none.
    const int option = ViewSettings().Word(vovviewblock::kPageNumbers) & 0x03;
    return option == 0 || (option == 1 && page != 0);
}

// Places the number under the page's last system, and draws nothing when that system reaches too
// far down. The row is left on the last system.
void DrawPageNumber(CEMFScore& score, int row, DeviceContext* dc, const ZoomRatio& zoom, const PageFrame& f,
                    int page) {
    RECT last{};
    if (!score.SeekSystem(row, score.GetSystemCount(row) - 1) || !score.GetSystemRect(row, &last)) return;
    // On a page 3300 high the baseline is at 3140, so the last system must end above 3060 for the
    // number to appear.
    if (last.bottom + kPageNumberClearance >= f.height - kPageNumberRise || !PageNumberShown(page)) return;
    char number[32];
    std::snprintf(number, sizeof number, "- %d -", page + 1);
    // The music font's '-' is a small figure; its dash is a character of its own.
    std::string text = number;
    std::replace(text.begin(), text.end(), '-', static_cast<char>(kPageNumberDashChar));
    MusicFontDC font(dc, 0, zoom.Scale(kPageNumberSize), 0, gdi::TRANSPARENT);
    // Bits 2 and 3 choose the place: 4 is the left margin, 8 the right margin, and other values
    // centre the number's start between the margins.
    const int place = ViewSettings().Word(vovviewblock::kPageNumbers) & 0x0C;
    int x = zoom.Scale((f.left + f.width - f.right) / 2);
    if (place == 4) {
        x = zoom.Scale(f.left);
    } else if (place == 8) {
        TextMetrics metrics{};
        dc->GetTextMetrics(&metrics);
        // The text's width is estimated as its character count times the average width; "- 1 -"
        // counts as five characters.
        x = zoom.Scale(f.width - f.right) - static_cast<int>(text.size()) * metrics.aveCharWidth;
    }
    dc->TextOut(x, zoom.Scale(f.height - kPageNumberRise), text);
}

// Draws the margin rectangle as four bars just inside its edges. They are one device unit thick at
// any zoom because the thickness is added after scaling.
void FrameMargins(DeviceContext* dc, const ZoomRatio& zoom, const PageFrame& f) {
    RECT r{f.left, f.top, f.width - f.right, f.height - f.bottom};
    zoom.ScaleRect(&r);
    const BrushDesc grey{gdi::BS_SOLID, kMarginGrey};
    dc->FillRect(RECT{r.left, r.top, r.right, r.top + 1}, grey);
    dc->FillRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, grey);
    dc->FillRect(RECT{r.left, r.top, r.left + 1, r.bottom}, grey);
    dc->FillRect(RECT{r.right - 1, r.top, r.right, r.bottom}, grey);
}

// The title block of the first page of a score part.
void DrawTitleBlock(CEMFScore& score, int row, DeviceContext* dc, const ZoomRatio& zoom, const PageFrame& f,
                    bool skipTexts) {
    const auto data = score.GetData().Bytes();
    const auto part = PartBlock(score, row);
    if (part.empty()) return;
    const std::string title = FieldString(data.subspan(layout::data::kTitle, layout::data::kTitleSize));
    const std::string title2 = FieldString(data.subspan(layout::data::kTitle2, layout::data::kTitleSize));
    const std::string name = FieldString(part.subspan(layout::part::kName, layout::part::kNameSize));
    const int show = part[layout::part::kShowFlags];
    // Bits: 1 title, 2 second title, 4 named part, 8 several score parts, 16 tempo. TitleLine
    // reads the same values, so the two must change together.
    int flags = 0;
    if (!title.empty() && (show & 1)) flags |= 1;
    if (!title2.empty() && (show & 2)) flags |= 2;
    if (!name.empty()) flags |= 4;
    if (score.GetPartCount(row) > 1) flags |= 8;
    if (fld::I16(data, layout::data::kTempo) > 0) flags |= 16;
    // Clears the tempo bit along with the texts; the staff labels at the end do not depend on
    // these flags.
    if (HidesTitleBlock(part)) flags = 0;

    int y = zoom.Scale(fld::I16(part, layout::part::kTitlePos));
    // Several score parts open the title line even without a title. TitleLine then answers an
    // empty text, but y still moves down, so the second title keeps its place.
    if (flags & (1 | 8)) {
        const TextStyle style = StyleOf(score, kTitleStyle);
        const TextScope text(dc, ScoreFontSlot().Get()->ScaleLogFont(score, row, style, zoom), style.Colour(),
                             gdi::TA_CENTER | gdi::TA_TOP);
        if (!skipTexts) {
            dc->TextOut(zoom.Scale((f.left + f.width - f.right) / 2), y,
                        TitleLine(flags, title, name, score.GetCurPart(row)));
        }
        y += zoom.Scale(kTitleLineHeight);
    }
    if (flags & 2) {
        const TextStyle style = StyleOf(score, kSecondTitleStyle);
        const TextScope text(dc, ScoreFontSlot().Get()->ScaleLogFont(score, row, style, zoom), style.Colour(),
                             gdi::TA_RIGHT | gdi::TA_TOP);
        if (!skipTexts) dc->TextOut(zoom.Scale(f.width - f.right), y, title2);
    }
    // The tempo test and the labels below both work on the cursor's current system and staff, so
    // the row goes to the first of each beforehand.
    score.SeekSystem(row, 0);
    score.SeekStaff(row, 0);
    RECT staff{};
    // The tempo is drawn only when the first staff starts more than 150 page units down.
    if ((flags & 16) && score.GetStaffRect(row, &staff) && staff.top > 150) {
        DrawScoreTempo(score, row, dc, zoom, 0, 0);
    }
    // The first system's labels are drawn here; DrawPage leaves them out of its own loop for this
    // reason.
    if (StaffLabelMode() != 0) DrawStaffLabels(score, row, dc, zoom);
}

ScoreFontHooks& StandInFonts() {
    static ScoreFontHooks standIn;
    return standIn;
}

// The null answer makes the label widths 0 until a measuring DC is installed.
DeviceContext* NoMeasuringDc() { return nullptr; }

}  // namespace

FontDesc ScoreFontHooks::ScaleLogFont(CEMFScore& score, int row, const TextStyle& style, const ZoomRatio& zoom) {
    const int resolution = PageFrameOf(score, row).resolution;
    FontDesc font;
    font.face = std::string(style.FaceName());
    font.weight = style.Weight();
    font.italic = style.Italic();
    // A style height of 16 at resolution 300 gives 16 * 300 / 96 = 50 page units, which the zoom
    // then scales.
    font.height = zoom.Scale(MulDiv(style.Height(), resolution > 0 ? resolution : kDefaultResolution, kScreenDpi));
    return font;
}

HookSlot<ScoreFontHooks>& ScoreFontSlot() {
    static HookSlot<ScoreFontHooks> slot(&StandInFonts());
    return slot;
}

HookSlot<MeasuringDcFunction>& MeasuringDcSlot() {
    static HookSlot<MeasuringDcFunction> slot(&NoMeasuringDc);
    return slot;
}

// The mode sits in bits 2 and 3 of the flag byte: 0x08 gives 2.
int StaffLabelMode() { return (ViewSettings().Byte(vovviewblock::kFlags) >> 2) & 0x03; }

std::string TitleLine(int flags, const std::string& title, const std::string& partName, int partIndex) {
    // The mask 13 keeps bits 1, 4 and 8, so the second title and tempo bits do not disturb the
    // choice. Flags 9 with part index 1 give "Title - Part 2"; flags 13 use the part's name
    // instead; without bit 1 the line is empty.
    switch (flags & 13) {
        case 1:
        case 5: return title;
        case 9: {
            char text[128];
            std::snprintf(text, sizeof text, "%s - Part %d", title.c_str(), partIndex + 1);
            return text;
        }
        case 13: return title + " - " + partName;
        default: return {};
    }
}

// The result is in the units of the font passed in: a zoomed font gives a zoomed width. The DC's
// former font is selected again before returning.
int StaffLabelWidth(CEMFScore& score, int row, const FontDesc& font, DeviceContext* dc) {
    if (!dc) dc = MeasuringDcSlot().Get()();
    if (!dc) return 0;
    FontDesc old;
    const bool selected = dc->SelectFont(font, &old);
    const bool first = OnFirstSystem(score, row);
    const int width = WidestLabel(score, row, dc, first, first ? kNameCut : 3);
    if (selected) dc->SelectFont(old, nullptr);
    return width;
}

// Adds up what the labels and the bracket need and, for systems after the first, takes off what
// the left margin already provides. The flag that hides the title block is read from row 0, not
// from the row measured.
int SystemHeaderWidth(CEMFScore& score, int row, DeviceContext* dc) {
    if (HidesTitleBlock(PartBlock(score, 0))) return 0;
    if (!dc) dc = MeasuringDcSlot().Get()();
    if (!dc) return 0;
    const bool first = OnFirstSystem(score, row);
    const CStaffTable table(score.GetVoiceTable(row));
    const CStaffTypeTable types(score.GetStaffTypeTable());
    const int last = table ? table.Count() - 1 : -1;
    const int lastSize = last >= 0 && types ? types.Size(table.StaffType(last)) : 0;
    // A quarter of the last staff's size plus the gap: a size of 160 gives 40 + 12 = 52.
    const int bracket = (lastSize >> 2) + kLabelGap;

    // The font is made at the default ratio and not at a caller's zoom, because its widths are
    // compared with the unzoomed margin.
    const TextScope text(dc, LabelFont(score, row, ZoomRatio{}, first), 0, gdi::TA_BASELINE);
    if (first) return WidestLabel(score, row, dc, true, kNameCut) + bracket;
    const int margin = PageFrameOf(score, row).left;
    int widest = 0;
    // Tries three characters first and two only if three do not fit the margin. With bracket 52,
    // width 60 and gap 12 the need is 124: a margin of 150 takes it, a margin of 100 leads to the
    // shorter cut.
    for (std::size_t cut : {std::size_t{3}, std::size_t{2}}) {
        widest = WidestLabel(score, row, dc, false, cut);
        if (bracket + widest + kLabelGap <= margin) break;
    }
    const int gap = margin > 0 && margin < kLabelGap ? margin : kLabelGap;
    // Only the excess over the margin is reserved. If two characters are 40 wide and the margin is
    // 100, that is 52 + 40 + 12 - 100 = 4.
    return std::max(0, bracket + widest + gap - margin);
}

int DrawStaffLabels(CEMFScore& score, int row, DeviceContext* dc, const ZoomRatio& zoom) {
    int mode = StaffLabelMode();
    const bool first = OnFirstSystem(score, row);
    if (!dc || mode == 0) return 1;
    // The first system starts from full names whatever non-zero mode is set; mode 2 labels no
    // later system.
    if (first) {
        mode = 2;
    } else if (mode == 2) {
        return 1;
    }
    const CScorePos keep(&score, row, 0);
    const TextStyle style = StyleOf(score, kLabelStyle);
    const FontDesc font = LabelFont(score, row, zoom, first);
    const TextScope text(dc, font, style.Colour(), gdi::TA_LEFT | gdi::TA_BASELINE);

    const int margin = zoom.Scale(PageFrameOf(score, row).left);
    // A left margin narrower than the usual gap becomes the gap itself; a margin of 0 keeps the
    // usual gap.
    const int gap = margin > 0 && margin < zoom.Scale(kLabelGap) ? margin : zoom.Scale(kLabelGap);
    const int widest = StaffLabelWidth(score, row, font, dc);
    RECT firstStaff{};
    // Falls back to abbreviations when the names would reach the first staff. The widest label was
    // measured in the zoomed font, so the staff's left edge is scaled before the comparison.
    if (mode == 2 && score.SeekStaff(row, 0) && score.GetStaffRect(row, &firstStaff) &&
        gap + widest >= zoom.Scale(firstStaff.left)) {
        mode = 3;
    }
    const bool indented = SystemHeaderWidth(score, row, dc) > 0;

    const auto parts = score.GetRowVoiceTable(row);
    const CInstrumentTable instruments(score.GetInstrumentTable());
    const CStaffTable table(score.GetVoiceTable(row));
    for (int i = 0, n = score.GetStaffCount(row); i < n; ++i) {
        RECT staff{};
        if (!score.SeekStaff(row, i) || !score.GetStaffRect(row, &staff)) staff = RECT{};
        zoom.ScaleRect(&staff);
        const bool valid = table && i < table.Count();
        const int part = valid ? table.PartNumber(i) : 0;
        std::string label;
        if (mode == 1) {
            label = std::to_string(part + 1) + ".";
        } else if (mode == 2) {
            label = PartNameToCString(parts, part, instruments).substr(0, kNameCut);
        } else {
            label = PartAbbrevToCString(parts, part, instruments).substr(0, kAbbreviationCut);
        }
        // The baseline lies a quarter of the staff's height above its bottom: a staff from 100 to
        // 140 gives 130.
        const int y = staff.bottom - (staff.bottom - staff.top) / 4;
        // An indented system starts its labels at the gap; otherwise each label is centred between
        // gap and margin. With margin 100, gap 12 and a label 40 wide, x is 12 + 48 / 2 = 36.
        const int x = indented ? gap : gap + (margin - TextWidth(dc, label) - gap) / 2;
        dc->TextOut(x, y, label);
    }
    return 1;
}

int DrawPage(CEMFScore& score, int row, DeviceContext* dc, const ZoomRatio& zoom, bool highlight) {
    if (!dc) return 1;
    const CScorePos keep(&score, row, 0);
    const int bkMode = dc->SetBkMode(gdi::TRANSPARENT);
    // A row that has no page yet takes its part and page from row 0. This comes before the frame
    // is read, since the frame belongs to the row's place.
    if (score.GetCurPage(row) < 0) {
        score.SeekPart(row, score.GetCurPart(0));
        score.SeekPage(row, score.GetCurPage(0));
    }
    const int page = score.GetCurPage(row);
    const PageFrame frame = PageFrameOf(score, row);
    ApplicationSettingsBlock& app = AppSettingsBlock();
    const std::uint32_t appFlags = app.DWord(0);
    // A one-time request: this call leaves out the title texts, the systems and the page number,
    // then clears the bit so that the next call draws them.
    const bool skip = (appFlags & kAppSkipPageContentOnce) != 0;

    if (page == 0) DrawTitleBlock(score, row, dc, zoom, frame, skip);
    if (skip) {
        app.SetDWord(0, appFlags & ~kAppSkipPageContentOnce);
    } else {
        for (int s = 0, n = score.GetSystemCount(row); s < n; ++s) {
            if (!score.SeekSystem(row, s)) continue;
            DrawSystem(score, row, dc, zoom, highlight);
            // The first system of page 0 already got its labels from the title block.
            if (StaffLabelMode() != 0 && !(page == 0 && s == 0)) DrawStaffLabels(score, row, dc, zoom);
        }
        DrawPageNumber(score, row, dc, zoom, frame, page);
    }
    if (ViewSettings().Word(vovviewblock::kFlags) & vovviewblock::kDrawFrames) FrameMargins(dc, zoom, frame);
    dc->SetBkMode(bkMode);
    return 1;
}

}  // namespace lyr
