/*
 * Commits an in-place edit into the score and gives layout its text fonts and verse counts.
 * EndTextEdit takes the string out of the edit state's text block, stores it in a chord's lyric or
 * a text record depending on m_nLyricMode, and closes an undo step that is still pending. After a
 * lyric it runs a pass over the staff's chords that brings the end codes of the verses into
 * agreement. Both font services go through one scaling function, which copes with a missing score,
 * device or zoom.
 */
#include "notation/edit/text/TextCommit.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "model/elements/ChordElements.h"
#include "model/elements/RecordAccess.h"
#include "model/elements/TaggedElements.h"
#include "model/score/EditScore.h"
#include "model/score/OpenScores.h"
#include "model/score/TextStyleLib.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/records/TextStyles.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/TextBlock.h"
#include "notation/layout/ZoomRatio.h"
#include "platform/core/MulDiv.h"
#include "platform/gfx/DeviceContext.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr int kFromChordLeft = 0x10;

// The code starts at 0 in case the call writes nothing, and the unsigned cast keeps a byte of 0x80
// or more from becoming a negative int.
int CodeOf(const CStringItem& lyric, int line) {
    char code = 0;
    CTextBlock::GetLineCode(lyric, &code, line);
    return static_cast<unsigned char>(code);
}
void SetCode(CStringItem& lyric, int line, int code) {
    const char c = static_cast<char>(code);
    CTextBlock::SetLineCode(lyric, line, &c);
}

struct ChordLyric {
    int offset;
    bool grace;
};

// The chord records of the row's staff in stream order.
std::vector<ChordLyric> ChordRecords(CEMFScore& score, int row) {
    std::vector<ChordLyric> chords;
    const StaffStreamView view = RowStream(score, row);
    // A row without a stream leaves the list empty, and a negative offset from NextRecord ends the
    // walk. FixLyricHyphensOfStaff keeps using these offsets while it stores lyrics, so storing
    // one must not move the chord records.
    for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
        const std::uint32_t tag = view.TagAt(at);
        if (tag == tag::kVrte || tag == tag::kGrcn) chords.push_back({at, tag == tag::kGrcn});
    }
    return chords;
}

CStringItem LyricOf(CEMFScore& score, int row, int offset) {
    // A chord without a lyric reads as an empty string, so callers can count its lines without a
    // null check.
    const char* lyric = CVrteElement(&score, row, offset).GetLyric();
    return CStringItem(lyric ? lyric : "");
}
void StoreLyric(CEMFScore& score, int row, int offset, const CStringItem& lyric) {
    CVrteElement(&score, row, offset).SetLyric(lyric.m_text.c_str());
}

}  // namespace

EditingTextServices& EditingTextServiceCalls() {
    static EditingTextServices services;
    return services;
}

FontDesc ScaleStyleFont(const CEMFScore* score, int row, const TextStyle& style, const DeviceContext* dc,
                        const ZoomRatio* zoom) {
    constexpr int kScreenDpi = 96;
    FontDesc font;
    font.face = std::string(style.FaceName());
    font.weight = style.Weight();
    font.italic = style.Italic();
    font.width = style.Width();
    int dpi = kScreenDpi;
    if (dc && !dc->IsPrinting()) {
        if (const DeviceContext* attribute = const_cast<DeviceContext*>(dc)->AttributeDC()) dpi = attribute->LogPixelsY();
    }
    // Both values start equal, so without a usable frame resolution the style's height passes
    // through unchanged. With a frame resolution of 600 at 96 dpi, a height of -16 becomes -16 *
    // 600 / 96 = -100.
    int resolution = dpi;
    if (score) {
        const auto frame = score->GetFrameInfo(row);
        if (frame.size() >= layout::frame::kResolution + 2) {
            // A frame without a resolution keeps the style's height.
            if (const int own = fld::U16(frame, layout::frame::kResolution); own > 0) resolution = own;
        }
    }
    // Keeps the division below valid: both values become 1, which leaves the style's height as it
    // is.
    if (dpi <= 0) resolution = dpi = 1;
    font.height = MulDiv(style.Height(), resolution, dpi);
    if (zoom) {
        font.height = zoom->Scale(font.height);
        font.width = zoom->Scale(font.width);
    }
    // Scaling down can round a small height to 0, which GDI would take as a request for its
    // default size.
    if (font.height == 0) font.height = -1;
    return font;
}

FontDesc EditingTextServices::ScaleLogFont(const TextStyle& style, int row, DeviceContext* dc,
                                          const ZoomRatio* zoom) {
    return ScaleStyleFont(OpenScoreOf(ScoreData{}), row, style, dc, zoom);
}

FontDesc EditingScoreFonts::ScaleLogFont(CEMFScore& score, int row, const TextStyle& style, const ZoomRatio& zoom) {
    // Without a device the height is reckoned at 96 dots per inch.
    return ScaleStyleFont(&score, row, style, nullptr, &zoom);
}

EditingScoreFonts& EditingScoreFontCalls() {
    static EditingScoreFonts fonts;
    return fonts;
}

int EditingTextServices::MaxLyricVerses(CEMFScore& score, int row) {
    int most = 1;
    for (const ChordLyric& chord : ChordRecords(score, row)) {
        // Grace chords are left out here as in the hyphen pass, so their lyrics never raise the
        // count.
        if (chord.grace) continue;
        most = std::max(most, CTextBlock::GetLineCount(LyricOf(score, row, chord.offset)));
    }
    return most;
}

int EditingTextServices::EndTextEdit(CEMFEditScore& score) {
    ScoreEditState* state = EditStateOf(score);
    if (!state || !state->IsEditing()) return 0;
    score.SelectContext();
    // The offset and text are copied out first, because closing the block and resetting the offset
    // end the edit.
    const int offset = state->m_nEditOffset;
    const std::string text = state->m_textBlock.Text();
    state->m_textBlock.Close();
    state->m_nEditOffset = -1;
    if (state->m_nLyricMode == 1) {
        CStringItem lyric(text);
        CTextBlock::TrimEmptyRuns(lyric);
        CVrteElement(&score, 0, offset).SetLyric(CTextBlock::GetLineCount(lyric) == 0 ? nullptr : lyric.m_text.c_str());
        // This must come after the edit is closed: m_nLyricMode is still 1, and FixLyricHyphens
        // returns at once while a lyric is being edited.
        FixLyricHyphens(score, 0);
        if (score.PendingUndoLevel() != 0) score.EndUndoStep(1);
        ScoreMidiCalls().RenderStaff(score.GetData(), 0, score.GetCurStaff(0), score.GetCurSystem(0),
                                     score.GetCurPage(0), score.GetCurPart(0));
        return 1;
    }
    // A text without a line keeps no string: the record goes.
    CTextElement record(&score, 0, offset);
    // The trimmed copy only decides whether a line is left. What gets stored is the untrimmed
    // text, unlike a lyric, which is stored trimmed.
    CStringItem typed(text);
    CTextBlock::TrimEmptyRuns(typed);
    record.SetText(CTextBlock::GetLineCount(typed) == 0 ? nullptr : text.c_str());
    const std::uint8_t* data = record.GetText20();
    // The record is read back after SetText: a string offset of 0 means that it holds no text.
    const bool empty = !data || GetField(RecordBytes(data, 20), rec::text::kStringOffset) == 0;
    if (empty && data) record.Delete();
    if (score.PendingUndoLevel() != 0) score.EndUndoStep(empty ? 0 : 1);
    return 1;
}

void EditingTextServices::FixLyricHyphens(CEMFEditScore& score, int row) {
    // While a syllable is being typed its codes are not settled, so the pass waits for
    // EndTextEdit.
    if (const ScoreEditState* state = EditStateOf(score); state && state->IsEditing() && state->m_nLyricMode == 1) {
        return;
    }
    FixLyricHyphensOfStaff(score, row);
}

// Walks the chords once and keeps, for each verse, the place from which a later continuation code
// has to be filled in. Lines from kMaxRuns on are ignored, as the tracker array has no slot for
// them.
void FixLyricHyphensOfStaff(CEMFScore& score, int row) {
    score.SelectContext();
    const std::vector<ChordLyric> chords = ChordRecords(score, row);
    std::array<int, kMaxRuns> trackers;
    trackers.fill(-1);  // index into `chords` of the chord whose syllable a verse continues
    bool first = true;
    for (std::size_t c = 0; c < chords.size(); ++c) {
        if (chords[c].grace) continue;
        CStringItem lyric = LyricOf(score, row, chords[c].offset);
        const int lines = std::min(CTextBlock::GetLineCount(lyric), kMaxRuns);
        if (first) {
            // Keeps the end code and replaces the other bits with the left marker, so 0x0E becomes
            // 0x1E. Only the first chord that is not a grace chord gets this, even if it has no
            // lyric.
            for (int i = 0; i < lines; ++i) SetCode(lyric, i, (CodeOf(lyric, i) & kLyricEndMask) | kFromChordLeft);
            if (lines > 0) StoreLyric(score, row, chords[c].offset, lyric);
            first = false;
        }
        for (int i = 0; i < lines; ++i) {
            const int code = CodeOf(lyric, i) & kLyricEndMask;
            auto& tracker = trackers[static_cast<std::size_t>(i)];
            if (code == kLyricMelisma || code == kLyricExtender) {
                // A continuation with no syllable before it in this verse has nothing to extend
                // and stays as it is.
                if (tracker < 0) continue;
                const int held = chords[static_cast<std::size_t>(tracker)].offset;
                CStringItem syllable = LyricOf(score, row, held);
                const int before = CodeOf(syllable, i);
                if ((before & kLyricEndMask) == kLyricHyphen) {
                    // A syllable that is held on cannot also be hyphenated to a next one. Only the
                    // low four bits change, so 0x1E becomes 0x1D.
                    SetCode(syllable, i, (before & 0xF0) | kLyricWordEnd);
                    StoreLyric(score, row, held, syllable);
                }
                // Fills every chord after the held one up to this one. With the syllable at index
                // 2 and the code at index 5, the lines at 3, 4 and 5 become empty and carry the
                // code.
                for (std::size_t r = static_cast<std::size_t>(tracker) + 1; r <= c; ++r) {
                    CStringItem continued = LyricOf(score, row, chords[r].offset);
                    const char empty = static_cast<char>((CodeOf(continued, i) & 0xF0) | code);
                    CTextBlock::ReplaceLine(continued, i, "", &empty);
                    StoreLyric(score, row, chords[r].offset, continued);
                }
                // The next search starts behind the filled stretch, so a continuation on the very
                // next chord does not rewrite these lines. At the last chord the tracker is
                // cleared.
                tracker = c + 1 < chords.size() ? static_cast<int>(c + 1) : -1;
                // The loop above has stored a new lyric for this chord too, so the local copy is
                // read again before the next verse uses it.
                lyric = LyricOf(score, row, chords[c].offset);
            } else {
                std::string text;
                if (!CTextBlock::GetLine(lyric, &text, i)->empty()) tracker = static_cast<int>(c);
            }
        }
    }
}

void EditingTextServices::ApplyToSelectedTexts(CEMFEditScore& score, int style) {
    // The qualifier is needed: a plain call would find this member, which takes two arguments, and
    // not the free function.
    lyr::ApplyToSelectedTexts(score, style, false);
}

}  // namespace lyr
