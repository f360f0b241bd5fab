/*
 * Hangs the syllables of words read below one staff on the chords they lie under. PlaceLyrics
 * builds a LyricPass, whose Run cuts words into syllables, picks chords and collects the new lyric
 * texts in a pending map instead of writing them at once. When the next text line places its first
 * syllable, or the words run out, FinishLyricLine writes or drops that map and CompactVerses
 * removes weak verses; the count it returns is the index of the next verse. The used marks on the
 * shared context's words carry the result of placing into that decision.
 */
#include "ocr/placement/LyricPlacement.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "model/elements/ChordElements.h"
#include "model/score/EMFScore.h"
#include "model/score/OpenScores.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/TextBlock.h"
#include "ocr/TextRecognitionContext.h"
#include "ocr/placement/PlacementGeometry.h"
#include "ocr/placement/ScoreWordMatch.h"
#include "recognition/analysis/LongestLine.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/analysis/RunQueries.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {
namespace {

constexpr int kMaxVerses = 8;
constexpr int kLeastLyricConfidence = 30;
constexpr int kHyphenReach = 10;    // pixels above the shared rows a drawn hyphen may lie
constexpr int kExtenderReach = 10;  // pixels below a syllable an extender may lie
constexpr int kExtenderSlack = 5;
constexpr int kLeastHyphen = 10;
// The low four bits of a line's code say how its syllable joins the next one; the other bits come
// from the default code.
constexpr char kCodeMask = 0x0F;
constexpr char kWordEnds = 0x0D;
constexpr char kHyphenFollows = 0x0E;
constexpr char kContinues = 0x0F;

// Adds up over the passes of a page; nothing in the passes resets it, so the caller must zero it
// first.
LyricStatistics g_statistics;

struct Chord {
    int offset = 0;
    int left = 0;
    int right = 0;
};

// A code with the text blocks' alignment bit.
char Code(char low) { return static_cast<char>((CTextBlock::DefaultCode() & ~kCodeMask) | low); }

char LineCode(const CStringItem& item, int n) {
    char code = 0;
    CTextBlock::GetLineCode(item, &code, n);
    return static_cast<char>(code & kCodeMask);
}

std::string LineText(const CStringItem& item, int n) {
    std::string text;
    CTextBlock::GetLine(item, &text, n);
    return text;
}

std::string StoredLyric(CEMFScore& score, int row, int offset) {
    const char* lyric = CVrteElement(&score, row, offset).GetLyric();
    return lyric != nullptr ? std::string(lyric) : std::string();
}

// The chords of the row's staff in stream order, their page extents.
std::vector<Chord> StaffChords(CEMFScore& score, int row, const CStaffGeometry& g) {
    std::vector<Chord> chords;
    const StaffStreamView view = RowStream(score, row);
    for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
        const std::uint32_t tag = view.TagAt(at);
        if (tag != tag::kVrte && tag != tag::kGrcn) continue;
        RECT bounds{};
        CVrteElement(&score, row, at).GetBounds(&bounds);
        // Chord bounds are relative to the staff and word boxes to the page, so the staff's left
        // edge is added.
        chords.push_back(Chord{at, bounds.left + g.m_nLeft, bounds.right + g.m_nLeft});
    }
    return chords;
}

bool Under(const Chord& chord, const RECT& box) { return chord.left < box.right && box.left < chord.right; }

// 0 for a chord that starts right of the box's left edge, else the larger of the two edge offsets.
// For a box 100..160, a chord at 120..140 gives 0 and one at 90..110 gives max(10, 50) = 50.
int Distance(const Chord& chord, const RECT& box) {
    if (chord.left - box.left > 0) return 0;
    return std::max(std::abs(box.left - chord.left), std::abs(box.right - chord.right));
}

// The longest horizontal line of the page in the box; false for none.
bool LongestLine(const RlePageImage& rows, const RECT& box, ShortPoint& start, ShortPoint& end) {
    if (rows.m_nUsedWords == 0 || IsEmptyRect(box)) return false;
    const CShortRect area{static_cast<std::int16_t>(box.left), static_cast<std::int16_t>(box.top),
                          static_cast<std::int16_t>(box.right), static_cast<std::int16_t>(box.bottom)};
    FindLongestLineInRect(rows, area, 1, start, end);
    return end.x > start.x;
}

// Whether the black holding the pixel `from` (its row runs joined through
// the rows above and below, corners included) lies strictly between the
// columns left and right. A drawn hyphen is a stroke of its own; a staff
// line that noise has broken into pieces too short to be traced across the
// gap may leave one piece in it, but that piece hangs on the line's other
// rows, which run on past the words.
bool StrokeLiesBetween(const RlePageImage& rows, ShortPoint from, int left, int right) {
    // A flood fill over row runs rather than pixels: each pending point is widened to its whole
    // run, then the runs touching it above and below are queued.
    std::vector<ShortPoint> pending{from};
    std::set<std::pair<int, int>> seen;  // row, run start
    while (!pending.empty()) {
        const ShortPoint at = pending.back();
        pending.pop_back();
        std::int16_t start = at.x;
        std::int16_t end = 0;
        // start comes back as the run's first column, so row and start name a run; without the
        // set, touching runs would queue each other for ever.
        if (GetRowRun(rows, start, end, at.y) != 0 || !seen.insert({at.y, start}).second) continue;
        if (start <= left || end >= right) return false;
        for (const int y : {at.y - 1, at.y + 1}) {
            // The runs of the neighbouring row that touch [start - 1, end].
            for (int x = start - 1; x <= end;) {
                std::int16_t runStart = static_cast<std::int16_t>(x);
                std::int16_t runEnd = 0;
                const bool black = GetRowRun(rows, runStart, runEnd, static_cast<std::int16_t>(y)) == 0;
                if (black) pending.push_back(ShortPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
                if (runEnd <= x) break;
                x = runEnd;
            }
        }
    }
    return true;
}

// One pass over a zone. The rows, zone and score are held by reference and must outlive it.
// m_verse is -1 until StartLine has run, m_pending holds the current text line's unwritten texts,
// and the offsets in m_chords are that map's keys.
class LyricPass {
public:
    LyricPass(ScoreData data, int row, const RlePageImage& rows, const LyricZone& zone, CEMFScore& score)
        : m_data(data), m_row(row), m_rows(rows), m_zone(zone), m_score(score) {
        m_geometry.Init(&score, row, nullptr);
        m_chords = StaffChords(score, row, m_geometry);
    }

    void Run(TextRecognitionContext& context);

private:
    struct Syllable {
        std::string text;
        RECT box{};
        bool continues = false;     // the syllable goes on a hyphenated word
        bool hyphenFollows = false;
    };

    bool IsCandidate(const TextWord& word) const {
        return RectsMeet(word.box, m_zone.area) && !RectsMeet(word.box, m_zone.staffAbove) &&
               (IsEmptyRect(m_zone.staffBelow) || !RectsMeet(word.box, m_zone.staffBelow)) &&
               word.confidence >= kLeastLyricConfidence && !OnSymbolZone(word.box);
    }
    Syllable NextSyllable(const TextWord& word);
    int ChooseChord(std::size_t from, const RECT& box, const TextWord* next) const;
    // The pending text wins over the stored one, so a later syllable sees what earlier ones of the
    // same line put on the chord, extender marks included.
    CStringItem LyricOf(int chord) {
        const auto found = m_pending.find(m_chords[static_cast<std::size_t>(chord)].offset);
        return CStringItem(found != m_pending.end() ? found->second
                                                     : StoredLyric(m_score, m_row, m_chords[static_cast<std::size_t>(chord)].offset));
    }
    void Keep(int chord, const CStringItem& item) { m_pending[m_chords[static_cast<std::size_t>(chord)].offset] = item.m_text; }
    // Free means that the chord has no such line yet, or holds a continuation there, which a real
    // syllable may replace.
    bool IsFree(const CStringItem& item) const {
        return CTextBlock::GetLineCount(item) <= m_verse || LineCode(item, m_verse) == kContinues;
    }
    bool DrawnHyphen(const RECT& box) const;
    void Extend(int chord, const RECT& box);
    // False when the staff has no free verse left.
    bool StartLine();

    ScoreData m_data;
    int m_row;
    const RlePageImage& m_rows;
    const LyricZone& m_zone;
    CEMFScore& m_score;
    CStaffGeometry m_geometry;
    std::vector<Chord> m_chords;
    PendingLyrics m_pending;
    int m_verse = -1;
    int m_cut = -1;  // where the next syllable of the word starts; -1: the next word
    bool m_hyphenBefore = false;
    bool m_newLine = false;
    RECT m_previous{};
    bool m_hasPrevious = false;
};

// Cuts off the piece that starts at m_cut and moves m_cut to the piece after it, or to -1 at the
// word's end. Box edges are shared out by character count: "glo-ri-a" in columns 100..180 gives
// "glo" at 100..130 with m_cut 4, "ri" at 140..160 with m_cut 7, then "a" at 170..180.
LyricPass::Syllable LyricPass::NextSyllable(const TextWord& word) {
    Syllable s;
    const int length = static_cast<int>(word.text.size());
    const int width = word.box.right - word.box.left;
    int start = m_cut < 0 ? 0 : m_cut;
    s.box = word.box;
    if (m_cut >= 0 && length > 0) s.box.left = word.box.left + width * m_cut / length;
    s.continues = m_hyphenBefore;
    int end = length;
    // Outer hyphens go before a cut is sought, so "glo-" yields one syllable with hyphenFollows
    // and no empty one after it. A word of hyphens alone ends as empty text, which Run skips.
    while (end > start && word.text[static_cast<std::size_t>(end - 1)] == '-') {
        --end;
        s.hyphenFollows = true;
    }
    while (start < end && word.text[static_cast<std::size_t>(start)] == '-') {
        ++start;
        s.continues = true;
    }
    m_cut = -1;
    for (int at = start; at < end; ++at) {
        if (word.text[static_cast<std::size_t>(at)] != '-') continue;
        s.box.right = word.box.left + width * at / std::max(length, 1);
        s.hyphenFollows = true;
        m_cut = at + 1;
        end = at;
        break;
    }
    s.text = word.text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    return s;
}

// Starts with the first chord under the box and moves right while the distance strictly falls. For
// a box 100..160, chords at 90..110 and 130..150 have distances 50 and 0, so the second wins,
// unless the next word's box reaches it too. Returns -1 when no chord from `from` on is under the
// box.
int LyricPass::ChooseChord(std::size_t from, const RECT& box, const TextWord* next) const {
    int chosen = -1;
    int nearest = 0;
    for (std::size_t i = from; i < m_chords.size(); ++i) {
        const Chord& chord = m_chords[i];
        const bool under = Under(chord, box);
        if (chosen < 0) {
            if (under) {
                chosen = static_cast<int>(i);
                nearest = Distance(chord, box);
            }
            continue;
        }
        if (!under) break;
        const int distance = Distance(chord, box);
        if (distance >= nearest) break;
        if (next == nullptr || !Under(chord, next->box)) {
            chosen = static_cast<int>(i);
            nearest = distance;
        }
    }
    return chosen;
}

// Searches the middle half of the gap after the last placed syllable: between columns 200 and 280
// that is 220..260. The line found must be longer than both 10 pixels and a quarter of the
// syllable's height, and must be a stroke of its own.
bool LyricPass::DrawnHyphen(const RECT& box) const {
    const int gap = box.left - m_previous.right;
    if (gap <= 0) return false;
    const RECT search = ClipRect(RECT{m_previous.right + gap / 4, std::max(m_previous.top, box.top) - kHyphenReach,
                                      m_previous.right + 3 * gap / 4, std::min(m_previous.bottom, box.bottom)},
                                 m_zone.area);
    ShortPoint start, end;
    if (!LongestLine(m_rows, search, start, end)) return false;
    const int length = end.x - start.x;
    return start.x > m_previous.right && end.x < box.left &&
           length > std::max(kLeastHyphen, (box.bottom - box.top) / 4) &&
           StrokeLiesBetween(m_rows, start, m_previous.right, box.left);
}

// Looks for a line between the syllable and the next chord and marks the later chords it covers as
// continuing. With a syllable ending at 200 and a line at 210..290, the gap of 10 is under half
// the length, 40, so chords starting left of 295 are marked unless they have text in this verse.
void LyricPass::Extend(int chord, const RECT& box) {
    const std::size_t next = static_cast<std::size_t>(chord) + 1;
    if (next >= m_chords.size()) return;
    const RECT search =
        ClipRect(RECT{box.right, box.top, m_chords[next].left, box.bottom + kExtenderReach}, m_zone.area);
    ShortPoint start, end;
    if (!LongestLine(m_rows, search, start, end)) return;
    const int length = end.x - start.x;
    if (start.x - box.right >= length / 2) return;
    for (std::size_t i = next; i < m_chords.size(); ++i) {
        if (m_chords[i].left - end.x >= kExtenderSlack) continue;
        CStringItem item = LyricOf(static_cast<int>(i));
        if (!LineText(item, m_verse).empty()) continue;
        const char code = Code(kContinues);
        CTextBlock::ReplaceLine(item, m_verse, "", &code);
        Keep(static_cast<int>(i), item);
    }
}

// Settles the previous text line first, then counts the verses left. That count is the new line's
// verse index, so the number of a dropped line is used again.
bool LyricPass::StartLine() {
    m_verse = std::min(m_verse + 1, kMaxVerses);
    FinishLyricLine(m_data, m_row, m_pending, m_zone.lastPass);
    m_verse = CompactVerses(m_data, m_row);
    // The staff's lyrics may just have been rewritten, so the offsets are read afresh; the map
    // keyed by the old ones is empty by now.
    m_chords = StaffChords(m_score, m_row, m_geometry);
    return m_verse < kMaxVerses;
}

void LyricPass::Run(TextRecognitionContext& context) {
    context.FirstWord();
    while (TextWord* word = context.NextWord(true)) {
        // A word alone on its line is passed over before it can announce a new verse.
        if ((word->lineMarks & kFirstOfLine) != 0 && (word->lineMarks & kLastOfLine) != 0) continue;
        if ((word->lineMarks & kFirstOfLine) != 0) {
            // Only a flag: the verse is opened when a syllable of the line finds a chord, so a
            // line without one uses up no verse.
            m_newLine = true;
            m_hasPrevious = false;
            m_hyphenBefore = false;
        }
        if (!IsCandidate(*word)) continue;
        m_cut = -1;
        do {
            Syllable syllable = NextSyllable(*word);
            if (syllable.text.empty()) break;
            RECT known = syllable.box;
            if (MatchScoreWord(m_data, m_row, syllable.text, known, MatchMode::Known)) {
                m_cut = -1;
                break;
            }
            const TextWord* next = context.CurrentWord();
            if (next != nullptr && (next->lineMarks & kFirstOfLine) != 0) next = nullptr;
            int chord = ChooseChord(0, syllable.box, next);
            if (chord < 0) {
                m_cut = -1;
                break;
            }
            if (m_newLine) {
                m_newLine = false;
                if (!StartLine()) return;
                // StartLine has reloaded m_chords, so the index chosen before it no longer counts.
                chord = ChooseChord(0, syllable.box, next);
                if (chord < 0) {
                    m_cut = -1;
                    break;
                }
            }
            CStringItem lyric = LyricOf(chord);
            // A chord already taken in this verse sends the syllable on to the next chord under
            // its box; if there is none, the rest of the word is given up.
            while (!IsFree(lyric)) {
                chord = ChooseChord(static_cast<std::size_t>(chord) + 1, syllable.box, next);
                if (chord < 0) break;
                lyric = LyricOf(chord);
            }
            if (chord < 0) {
                m_cut = -1;
                break;
            }
            if (!syllable.continues && m_hasPrevious && DrawnHyphen(syllable.box)) {
                // If the chord already carries an extender mark in this verse, the stroke in the
                // gap was taken for that extender and does not make a hyphenated word.
                const bool onlyContinuation =
                    CTextBlock::GetLineCount(lyric) > m_verse && LineCode(lyric, m_verse) == kContinues &&
                    LineText(lyric, m_verse).empty();
                if (!onlyContinuation) syllable.continues = true;
            }
            // Each syllable is stored as a word end until its successor settles it: when "ri"
            // follows "glo" on the next chord, the code of "glo" changes from 0x0D to 0x0E. An
            // empty line or a continuation before it is left alone.
            if (chord > 0) {
                CStringItem before = LyricOf(chord - 1);
                if (!LineText(before, m_verse).empty() && LineCode(before, m_verse) != kContinues) {
                    const char code = Code(syllable.continues ? kHyphenFollows : kWordEnds);
                    CTextBlock::SetLineCode(before, m_verse, &code);
                    Keep(chord - 1, before);
                }
            }
            const char code = Code(kWordEnds);
            CTextBlock::ReplaceLine(lyric, m_verse, syllable.text.c_str(), &code);
            Keep(chord, lyric);
            LyricStatistics& counts = g_statistics;
            ++counts.syllables;
            if ((word->style & kWordItalic) != 0) ++counts.italic;
            if ((word->style & kWordBold) != 0) ++counts.bold;
            if ((word->style & kWordUnderline) != 0) ++counts.underline;
            Extend(chord, syllable.box);
            m_previous = syllable.box;
            m_hasPrevious = true;
            m_hyphenBefore = syllable.hyphenFollows;
            // The word counts as used once its last syllable has a chord; FinishLyricLine judges
            // by these marks.
            if (m_cut < 0) word->used = 1;
        } while (m_cut >= 0);
    }
    FinishLyricLine(m_data, m_row, m_pending, m_zone.lastPass);
    CompactVerses(m_data, m_row);
}

}  // namespace

LyricStatistics& PageLyricStatistics() { return g_statistics; }

void PlaceLyrics(ScoreData data, int row, const RlePageImage& rows, const LyricZone& zone) {
    TextRecognitionContext* context = TextRecContext();
    CEMFScore* score = GetScoreOfData(data);
    if (context == nullptr || score == nullptr) return;
    LyricPass pass(data, row, rows, zone, *score);
    pass.Run(*context);
}

// Weighs all words still in the list, not just the current line's. Used words and words under
// three characters count as lyric-like.
void FinishLyricLine(ScoreData data, int row, PendingLyrics& pending, bool lastPass) {
    TextRecognitionContext* context = TextRecContext();
    CEMFScore* score = GetScoreOfData(data);
    if (context == nullptr || score == nullptr) {
        pending.clear();
        return;
    }
    int lyricLike = 0, plain = 0, lyricTotal = 0, plainTotal = 0;
    for (const TextWord& word : context->Words()) {
        if (word.used != 0 || word.text.size() < 3) ++lyricLike;
        else ++plain;
        // Plain words of lines without a lyric-like word carry over into the next line that has
        // one; such lines at the end of the list are left out.
        if ((word.lineMarks & kLastOfLine) != 0 && lyricLike > 0) {
            lyricTotal += lyricLike;
            plainTotal += plain;
            lyricLike = plain = 0;
        }
    }
    // The division is integral: against 3 lyric-like words, 11 plain ones give 3 < 3 and the texts
    // are dropped, while 8 give 2 < 3 and they are written.
    const bool commit = plainTotal / 3 < lyricTotal || (lastPass && plainTotal < lyricTotal);
    // Run is in the middle of its own walk, so its place is kept in slot 2 while this function
    // goes through the list.
    context->SaveCursor(2);
    if (commit) {
        for (const auto& [offset, text] : pending) CVrteElement(score, row, offset).SetLyric(text.c_str());
        context->FirstWord();
        while (const TextWord* word = context->NextWord(true)) {
            if (word->used != 0) context->RemoveLineBeforeCursor();
        }
    } else {
        // Otherwise the dropped words would still count as lyric-like when the next line is
        // judged.
        for (TextWord& word : context->Words()) word.used = 0;
    }
    context->RestoreCursor(2);
    pending.clear();
}

// Counts the chords that use each verse, then rewrites the lyrics without the weak ones. The
// remaining verses close up, so the returned count is also the next free index; when every verse
// is weak, all are deleted and 0 comes back.
int CompactVerses(ScoreData data, int row) {
    CEMFScore* score = GetScoreOfData(data);
    if (score == nullptr) return 0;
    CStaffGeometry geometry;
    geometry.Init(score, row, nullptr);
    std::array<int, kMaxVerses> used{};   // chords whose verse line is not empty
    std::array<int, kMaxVerses> worded{}; // of them, those of two characters or more
    int verses = 0;
    const std::vector<Chord> chords = StaffChords(*score, row, geometry);
    std::vector<std::pair<int, CStringItem>> lyrics;
    for (const Chord& chord : chords) {
        CStringItem item(StoredLyric(*score, row, chord.offset));
        if (item.m_text.empty()) continue;
        for (int n = 0; n < kMaxVerses; ++n) {
            const std::string text = LineText(item, n);
            if (text.empty()) continue;
            ++used[static_cast<std::size_t>(n)];
            if (text.size() >= 2) ++worded[static_cast<std::size_t>(n)];
            verses = std::max(verses, n + 1);
        }
        lyrics.emplace_back(chord.offset, std::move(item));
    }
    std::vector<int> kept;
    // A verse needs texts of two or more characters on at least two chords.
    for (int n = 0; n < verses; ++n)
        if (worded[static_cast<std::size_t>(n)] > 1) kept.push_back(n);
    if (kept.size() > 1) {
        int most = 0;
        for (const int n : kept) most = std::max(most, used[static_cast<std::size_t>(n)]);
        // Next to others, a verse must also reach a third of the fullest one's chords: with most
        // at 20 the limit is 6, so 5 goes and 6 stays.
        std::erase_if(kept, [&](int n) { return used[static_cast<std::size_t>(n)] < most / 3; });
    }
    if (static_cast<int>(kept.size()) == verses) return verses;
    for (auto& [offset, item] : lyrics) {
        // From the last verse down, so that a deletion does not shift the lines still to be
        // checked.
        for (int n = verses - 1; n >= 0; --n)
            if (std::find(kept.begin(), kept.end(), n) == kept.end()) CTextBlock::DeleteLine(item, n);
        CVrteElement(score, row, offset).SetLyric(CTextBlock::GetLineCount(item) > 0 ? item.m_text.c_str() : nullptr);
    }
    return static_cast<int>(kept.size());
}

}  // namespace lyr
