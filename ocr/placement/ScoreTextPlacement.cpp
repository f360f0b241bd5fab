/*
 * Distributes the words read on a page over its staves, working through the zones above, between
 * and below them from top to bottom. In each zone under a staff PlaceLyrics may go first;
 * PlaceWords then tries the words left as known score words, and joins the others into texts that
 * WriteText inserts. The steps share the context's word list, from which placed lyrics and texts
 * are removed, and the row's cursor, which must be on the right staff before a match or an
 * insertion. The lyric style is set last, from the counts of all passes.
 */
#include "ocr/placement/ScoreTextPlacement.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/elements/RecordAccess.h"
#include "model/elements/TaggedElements.h"
#include "model/score/EMFScore.h"
#include "model/score/OpenScores.h"
#include "model/score/TextStyleLib.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/TextBlock.h"
#include "ocr/TextRecognitionContext.h"
#include "ocr/placement/LyricPlacement.h"
#include "ocr/placement/PlacementGeometry.h"
#include "ocr/placement/ScoreWordMatch.h"
#include "ocr/placement/TextStyleChoice.h"
#include "platform/core/MulDiv.h"
#include "recognition/localizer/RecognitionOptions.h"
#include "recognition/analysis/RecognitionOptions.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {
namespace {

constexpr int kLyricStyle = 1;
constexpr int kLeastTextConfidence = 59;  // a text needs more
constexpr int kSizeSlack = 3;
// From this size on, words of the same style join however much their sizes differ.
constexpr int kLargeSize = 21;
constexpr int kLyricPoints = 10;

struct PageStaff {
    int system = 0;
    int staff = 0;
    RECT box{};
    bool lastOfSystem = false;
};

// Walks every system and staff with the row's cursor and releases the system before and after. A
// staff that cannot be reached or has no geometry is left out, so a position in the result is not
// a staff number; that is why each entry keeps its own system and staff.
std::vector<PageStaff> PageStaves(CEMFScore& score, ScoreData data, int row) {
    std::vector<PageStaff> staves;
    EmfReleaseSystem(data, row);
    for (int system = 0; EmfSeekSystem(data, row, system == 0 ? 0 : kSeekNext) > 0; ++system) {
        const int count = EmfStaffCount(data, row);
        for (int staff = 0; staff < count; ++staff) {
            if (EmfSeekStaff(data, row, staff) == 0) continue;
            CStaffGeometry geometry;
            if (geometry.Init(&score, row, nullptr) == 0) continue;
            staves.push_back(PageStaff{system, staff, StaffBox(geometry), staff == count - 1});
        }
    }
    EmfReleaseSystem(data, row);
    return staves;
}

bool SeekStaff(ScoreData data, int row, const PageStaff& staff) {
    EmfReleaseSystem(data, row);
    return EmfSeekSystem(data, row, staff.system) > 0 && EmfSeekStaff(data, row, staff.staff) > 0;
}

// A text made of a word and the words after it on its line.
struct ReadText {
    std::string text;
    RECT box{};
    int size = 0;
    int confidence = 0;
    int words = 0;
    int baseline = 0;
    std::int16_t style = 0;
};

int RoundedMean(int sum, int count) { return count > 0 ? static_cast<int>(std::lround(double(sum) / count)) : 0; }

// The word before the cursor and the words after it that belong to it.
ReadText JoinText(TextRecognitionContext& context, const TextWord& first) {
    ReadText text{first.text, first.box, first.size, first.confidence, 1, first.baseline, first.style};
    int sizes = first.size, confidences = first.confidence;
    // Looking ahead must not move the caller's cursor: WriteText later removes words counted from
    // that place.
    context.SaveCursor(1);
    const TextWord* last = &first;
    for (const TextWord* next = context.CurrentWord(); next != nullptr && (last->lineMarks & kLastOfLine) == 0;
         next = context.Step(true, false)) {
        const int height = text.box.bottom - text.box.top;
        // The gap must be smaller than the height of the text so far, so larger print may have
        // wider spaces.
        if (next->box.left - text.box.right >= height) break;
        // A metronome mark's "= 120" read as words ends the text before it:
        // joined to the tempo word, it took the word into its refusal.
        if (OnSymbolZone(next->box)) break;
        const bool closeSize = std::abs(next->size - text.size) <= kSizeSlack;
        const bool sameLarge = next->style == text.style && next->size >= kLargeSize;
        if (!closeSize && !sameLarge) break;
        text.text += ' ';
        text.text += next->text;
        text.box = RECT{std::min(text.box.left, next->box.left), std::min(text.box.top, next->box.top),
                        std::max(text.box.right, next->box.right), std::max(text.box.bottom, next->box.bottom)};
        ++text.words;
        sizes += next->size;
        confidences += next->confidence;
        // The mean is taken from the full sums, so rounding does not build up: sizes 10, 11 and 11
        // give 32 / 3, rounded to 11. Style and baseline stay those of the first word.
        text.size = RoundedMean(sizes, text.words);
        text.confidence = RoundedMean(confidences, text.words);
        last = next;
    }
    context.RestoreCursor(1);
    return text;
}

bool IsInk(unsigned char c) { return c > 0x20 && c != 0x7F && c != 0xA0; }

// Mostly printable characters: (length - words + 1) / (ink - words + 1) < 2.
bool LooksLikeText(std::string& text, int words) {
    int ink = 0;
    for (char& c : text) {
        if (IsInk(static_cast<unsigned char>(c))) ++ink;
        else c = ' ';
    }
    const int length = static_cast<int>(text.size());
    // Here the divisor below would be zero.
    if (ink == words - 1) return false;
    return (length - words + 1) / (ink - words + 1) < 2;
}

// Whether the staff-relative box meets a record of the row's staff other
// than texts, slurs and the records without a box. A slur's box spans the
// whole arc, and the tempo word over a long slur's measures lies in it on no
// ink of the slur.
bool MeetsStaffRecord(CEMFScore& score, int row, const RECT& box) {
    const StaffStreamView view = RowStream(score, row);
    for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
        const RecordSpan record = RowRecord(score, row, at);
        const std::uint32_t kind = view.TagAt(at);
        if (kind == tag::kText || kind == tag::kSlur || kind == tag::kSluEnd || !RecordHasBox(record)) continue;
        RECT other{};
        view.BoxAt(at).ToRect(&other);
        if (RectsMeet(other, box)) return true;
    }
    return false;
}

class TextPlacement {
public:
    TextPlacement(ScoreData data, int row, const RlePageImage& rows, CEMFScore& score, TextRecognitionContext& context)
        : m_data(data), m_row(row), m_rows(rows), m_score(score), m_context(context) {}

    void Run();

private:
    void PlaceWords(const RECT& zone, const PageStaff& reference, const PageStaff* below);
    bool WriteText(ReadText text, const RECT& zone, const PageStaff& reference);
    void SetLyricStyle();

    ScoreData m_data;
    int m_row;
    const RlePageImage& m_rows;
    CEMFScore& m_score;
    TextRecognitionContext& m_context;
};

void TextPlacement::Run() {
    const std::vector<PageStaff> staves = PageStaves(m_score, m_data, m_row);
    if (staves.empty()) return;
    const int pageBottom = m_context.PageHeight() - 1;
    const bool lyricsUnderLast = RecognitionOption(kRecognizeLyrics);
    // One round more than there are staves: three staves give four zones. Rounds 0 and 1 both
    // refer to the first staff, once for the zone above it and once for the one below.
    for (std::size_t i = 0; i <= staves.size(); ++i) {
        const PageStaff& previous = staves[i == 0 ? 0 : i - 1];
        RECT zone{};
        RECT area{};
        const PageStaff* below = nullptr;
        if (i == 0) {
            zone = RECT{previous.box.left, 0, previous.box.right, previous.box.top};
        } else if (i < staves.size()) {
            below = &staves[i];
            // Staves that touch or overlap leave no gap to search.
            if (previous.box.bottom >= below->box.top) continue;
            zone = RECT{previous.box.left, previous.box.bottom, previous.box.right, below->box.top};
            area = zone;
        } else {
            zone = RECT{previous.box.left, previous.box.bottom, previous.box.right, pageBottom};
            const int height = previous.box.bottom - previous.box.top;
            area = zone;
            // Lyrics are sought no further than one and a half staff heights below the last staff,
            // while other texts may lie anywhere down to the page's end. A staff 40 high with its
            // bottom at 1000 gives 1060.
            area.bottom = std::min(pageBottom, previous.box.bottom + 3 * height / 2);
        }
        if (!SeekStaff(m_data, m_row, previous)) continue;
        // Under the last staff of a system lyrics are sought only with the option on. This pass
        // goes before PlaceWords, which would otherwise take the syllables as plain texts.
        if (i > 0 && (!previous.lastOfSystem || lyricsUnderLast)) {
            PlaceLyrics(m_data, m_row, m_rows,
                        LyricZone{area, previous.box, below != nullptr ? below->box : RECT{}, i == staves.size()});
        }
        PlaceWords(zone, previous, below);
    }
    SetLyricStyle();
}

void TextPlacement::PlaceWords(const RECT& zone, const PageStaff& reference, const PageStaff* below) {
    // Words centred on this row or lower go to the staff below: a zone 400..600 splits at 500, so
    // a box 490..520, centred on 505, goes down.
    const int middle = (zone.top + zone.bottom) / 2;
    m_context.FirstWord();
    while (TextWord* word = m_context.NextWord(true)) {
        const PageStaff* staff = &reference;
        RECT box = word->box;
        // A word between two staves belongs to the one it is nearer: chord
        // names printed high above a staff (over an ending's bracket) reach
        // into the upper half of the gap, yet stand closer to the staff below.
        if (below != nullptr &&
            ((word->box.top + word->box.bottom) / 2 >= middle ||
             (RectsMeet(word->box, zone) && MatchScoreWord(m_data, m_row, word->text, box, MatchMode::ToCoda)))) {
            staff = below;
        }
        if (!SeekStaff(m_data, m_row, *staff)) continue;
        // The match above was handed this box to work on, so it is set back to the word's own
        // before the next one.
        box = word->box;
        if (RectsMeet(word->box, zone) && MatchScoreWord(m_data, m_row, word->text, box, MatchMode::Place)) continue;
        WriteText(JoinText(m_context, *word), zone, *staff);
        SeekStaff(m_data, m_row, reference);
    }
}

// Tests the text and inserts it on the staff the cursor stands on. A text refused by the tests
// leaves its words in the list, where a later zone can try them again.
bool TextPlacement::WriteText(ReadText text, const RECT& zone, const PageStaff& reference) {
    if (!RectsMeet(text.box, zone) || OnSymbolZone(text.box)) return false;
    const RECT relative{text.box.left - reference.box.left, text.box.top - reference.box.top,
                        text.box.right - reference.box.left, text.box.bottom - reference.box.top};
    // Texts of one or two words are the likeliest misreadings, so they must have two characters
    // and touch no record of the staff; longer texts skip both tests.
    if (text.words <= 2 && (text.text.size() < 2 || MeetsStaffRecord(m_score, m_row, relative))) return false;
    if (!LooksLikeText(text.text, text.words)) return false;
    if (text.confidence <= kLeastTextConfidence || RectsMeet(text.box, reference.box)) return false;

    // The style run goes into a copy, so that the character count given to ChooseTextStyle below
    // covers the text alone.
    std::string runs = text.text;
    CTextBlock::WriteStyleRun(&runs, 0, nullptr);
    CTextElement element(&m_score, m_row, -1);
    const int offset = element.InsertText(text.box, runs.c_str());
    if (offset > 0) {
        const ReadTextFont font{text.size, text.style, static_cast<int>(text.text.size()), text.words,
                                text.box.right - text.box.left};
        element.SetStyle(ChooseTextStyle(m_score.TextStyles(), font));
        if (std::uint8_t* record = element.GetText20()) {
            const RecordSpan bytes(record, CTextElement::kSize);
            // Both edges get the baseline, measured from the staff's top; the flag set below tells
            // the layout how to read them.
            const int baseline = text.baseline - reference.box.top;
            SetField(bytes, rec::hdr::kBoxTop, baseline);
            SetField(bytes, rec::hdr::kBoxBottom, baseline);
            SetField(bytes, rec::text::kReserved18, 1);
            // The layout turns the baseline into a box from the style's font
            // only when the record says its top is a baseline; without it the
            // text would hang from its baseline, a line lower than printed.
            SetField(bytes, rec::text::kLayoutFlags, GetField(bytes, rec::text::kLayoutFlags) | rec::text::kTopIsBaseline);
        }
    }
    // The text's words leave the list, written or refused by the store.
    m_context.RemoveBeforeCursor();
    // The first word lies before the cursor and the joined ones after it, since JoinText put the
    // cursor back; hence one less here.
    m_context.RemoveWords(text.words - 1);
    return offset > 0;
}

// Each trait needs more than half of the syllables: of 9, at least 5 must be italic. The count
// cancels out of the height, leaving 10 * 96 / 72, about 13, negative because Windows fonts take
// that as character height. Without syllables or without that entry in the style table nothing
// changes.
void TextPlacement::SetLyricStyle() {
    const LyricStatistics& counts = PageLyricStatistics();
    if (counts.syllables == 0 || m_score.TextStyles().GetSize() <= kLyricStyle) return;
    TextStyle& style = m_score.TextStyles().ElementAt(kLyricStyle);
    const int half = counts.syllables / 2;
    style.SetHeight(-MulDiv(kLyricPoints * counts.syllables, 96, 72 * counts.syllables));
    style.SetItalic(counts.italic > half);
    style.bytes[TextStyle::kUnderline] = counts.underline > half ? 1 : 0;
    style.SetWeight(counts.bold > half ? 700 : 400);
    style.SetFaceName("Times New Roman");
    style.SetColour(kDefaultLyricColour);
}

}  // namespace

// Returns 0 only when there is no text context or no page; having nothing to place still counts as
// done and gives 1.
int RecognizeScoreText(ScoreData data, int row, const RlePageImage& rows) {
    TextRecognitionContext* context = TextRecContext();
    if (context == nullptr || !context->HasPage()) return 0;
    if (context->m_nLanguage == -1 || context->Words().empty()) return 1;
    CEMFScore* score = GetScoreOfData(data);
    if (score == nullptr) return 1;
    // Zeroed here so that the lyric style rests on this page's syllables alone.
    PageLyricStatistics() = LyricStatistics{};
    TextPlacement(data, row, rows, *score, *context).Run();
    return 1;
}

}  // namespace lyr
