/*
 * Gathers the characters the engine reports one by one into words and appends them to a list with
 * line marks. While a Receivers object lives, both engine callbacks reach the current builder
 * through one global pointer: Notify records spaces, face and size, and Shape judges from the
 * boxes whether a character extends the word or closes it. FlushWord then scores the closed word
 * and keeps or drops it, and a finished line may move up the list. A word still open is lost on
 * Reset unless it was flushed first.
 */
#include "ocr/TextWordBuilder.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <utility>

namespace lyr {
namespace {

TextWordBuilder* g_pBuilder = nullptr;  // user-interface thread only, like the engine

void OnOcrNotify(int kind, std::intptr_t value) {
    if (g_pBuilder != nullptr) g_pBuilder->Notify(kind, value);
}

void OnOcrShape(int character, int score, int left, int top, int width, int height) {
    if (g_pBuilder != nullptr) g_pBuilder->Shape(character, score, left, top, width, height);
}

bool HasAny(const std::string& text, const char* letters) {
    return text.find_first_of(letters) != std::string::npos;
}

bool IsTall(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
               const auto u = static_cast<unsigned char>(c);
               return std::isdigit(u) != 0 || std::isupper(u) != 0;
           }) ||
           HasAny(text, "bdfhijklt()");
}

int PlausibleCount(const std::string& text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || (c != 0 && std::strchr("(),.!?'\"", c) != nullptr);
    }));
}

void SetStyleBit(std::int16_t& style, std::int16_t bit, std::intptr_t on) {
    style = static_cast<std::int16_t>(on != 0 ? style | bit : style & ~bit);
}

}  // namespace

// Members are initialised in the order they are declared, so the builder is in place before a
// callback can arrive. Nested objects must end in reverse order, since each restores what it
// found.
TextWordBuilder::Receivers::Receivers(TextWordBuilder& builder)
    : m_previousBuilder(std::exchange(g_pBuilder, &builder)),
      m_previousMode(OcrSetOutputMode(kOcrOutputFull)),
      m_previousChar(OcrSetCharCallback(OnOcrNotify)),
      m_previousShape(OcrSetShapeCallback(OnOcrShape)) {}

TextWordBuilder::Receivers::~Receivers() {
    OcrSetShapeCallback(m_previousShape);
    OcrSetCharCallback(m_previousChar);
    OcrSetOutputMode(m_previousMode);
    g_pBuilder = m_previousBuilder;
}

// The fresh word carries the first-of-line mark, so the next kept word opens a line. Words already
// in the list and the last text size stay.
void TextWordBuilder::Reset() {
    m_word = TextWord{};
    m_style = 0;
    m_confidenceSum = 0;
    m_spacePending = false;
    m_line = -1;
    m_lineWords = 0;
    m_lineCentres.clear();
}

void TextWordBuilder::Notify(int kind, std::intptr_t value) {
    switch (kind) {
    case kOcrCharacter:
        if (value == ' ') m_spacePending = true;
        break;
    case kOcrItalic: SetStyleBit(m_style, kWordItalic, value); break;
    case kOcrBold: SetStyleBit(m_style, kWordBold, value); break;
    case kOcrUnderline: SetStyleBit(m_style, kWordUnderline, value); break;
    case kOcrTextSize: m_lineSize = static_cast<std::int16_t>(value); break;
    case kOcrParagraphLine:
    case kOcrPicture: FlushWord(true); break;
    // Counts only as a space; whether a new line begins is decided in Shape from where the next
    // character stands.
    case kOcrLineEnd: m_spacePending = true; break;
    default: break;
    }
}

void TextWordBuilder::Shape(int character, int score, int left, int top, int width, int height) {
    if (!m_word.text.empty()) {
        // With a word ending at right 200 and bottom 50, a character 10 wide and 12 high at left
        // 90 starts a line (90 + 100 < 200). At left 100 and top 55 the last test does it (55 > 50
        // and 100 + 12 < 200).
        const RECT& box = m_word.box;
        // A character below the word, or far back to its left, starts a new
        // line; a space before it ends the line rather than joining.
        if (top - height > box.bottom || left + 10 * width < box.right || (top > box.bottom && left + height < box.right)) {
            FlushWord(true);
        } else if (m_spacePending) {
            if (left - box.right > 0) {
                FlushWord(false);
            } else {
                // The space lies within the word: it stays a part of it.
                m_word.text += ' ';
                // A full score for the space keeps it from lowering the mean, which is taken over
                // the whole text.
                m_confidenceSum += 100;
            }
        }
    }
    m_spacePending = false;
    // The engine changes the face between the words: a word keeps the face
    // it began in.
    if (m_word.text.empty()) m_word.style = m_style;
    m_word.size = m_lineSize;
    // A weaker character adds nothing but still counts in the length, so it pulls the mean down.
    if (score >= 60) m_confidenceSum += score;
    const RECT shape{left, top, left + width, top + height};
    if (m_word.text.empty()) {
        m_word.box = shape;
    } else {
        m_word.box.left = std::min(m_word.box.left, shape.left);
        m_word.box.top = std::min(m_word.box.top, shape.top);
        m_word.box.right = std::max(m_word.box.right, shape.right);
        m_word.box.bottom = std::max(m_word.box.bottom, shape.bottom);
    }
    m_word.text += static_cast<char>(character);
}

void TextWordBuilder::FlushWord(bool endOfLine) {
    if (m_word.text.empty()) return;
    if (endOfLine) m_word.lineMarks = static_cast<std::int16_t>(m_word.lineMarks | kLastOfLine);
    const int length = static_cast<int>(m_word.text.size());
    const int meanConfidence = m_confidenceSum / length;
    const bool tall = IsTall(m_word.text);
    const bool descending = HasAny(m_word.text, "gjpqy()");
    const RECT& box = m_word.box;
    // For a box from 30 to 60 the baseline is 50 with tall and descending letters, 45 with
    // descending ones only, and otherwise 60.
    int baseline = box.bottom;
    if (tall && descending)
        baseline = box.top + 2 * (box.bottom - box.top) / 3;
    else if (descending)
        baseline = (box.top + box.bottom) / 2;
    m_word.baseline = static_cast<std::int16_t>(baseline);
    // Half plausible characters, half mean score: "Ab~" scored 90, 80 and 50 gives 2 * 100 / 3 =
    // 66 and (90 + 80) / 3 = 56, so 61, just enough to be kept.
    m_word.confidence = static_cast<std::int16_t>((PlausibleCount(m_word.text) * 100 / length + meanConfidence) / 2);
    if (m_word.confidence > 60)
        KeepWord(endOfLine);
    else
        DropWord(endOfLine);
    m_word.text.clear();
    m_word.box = RECT{};
    m_word.confidence = 0;
    m_word.baseline = 0;
    m_confidenceSum = 0;
}

void TextWordBuilder::KeepWord(bool endOfLine) {
    if ((m_word.lineMarks & kFirstOfLine) != 0 || m_line < 0) {
        m_word.lineMarks = static_cast<std::int16_t>(m_word.lineMarks | kFirstOfLine);
        m_lineCentres.push_back(0);
        m_line = static_cast<int>(m_lineCentres.size()) - 1;
        m_lineWords = 0;
    }
    // Holds a sum while the line is open; FinishLine turns it into the mean.
    m_lineCentres[static_cast<std::size_t>(m_line)] += (m_word.box.top + m_word.box.bottom) / 2;
    ++m_lineWords;
    m_words.push_back(m_word);
    if (endOfLine) FinishLine();
    m_word.lineMarks = endOfLine ? kFirstOfLine : 0;
}

void TextWordBuilder::DropWord(bool endOfLine) {
    if (!endOfLine) return;  // the next word takes this one's start mark
    // Without the start mark, an earlier word of this line was kept and can take the end mark. A
    // line with no kept word leaves no trace.
    if ((m_word.lineMarks & kFirstOfLine) == 0 && !m_words.empty()) {
        // The line ends at its last kept word.
        m_words.back().lineMarks = static_cast<std::int16_t>(m_words.back().lineMarks | kLastOfLine);
        FinishLine();
    }
    m_word.lineMarks = kFirstOfLine;
}

void TextWordBuilder::FinishLine() {
    if (m_line < 0 || m_lineWords == 0) return;
    m_lineCentres[static_cast<std::size_t>(m_line)] /= m_lineWords;
    m_lineWords = 0;
    SortLastLine();
}

void TextWordBuilder::SortLastLine() {
    const int centre = m_lineCentres[static_cast<std::size_t>(m_line)];
    // The lines read just before this one that lie below it.
    int below = 0;
    // With centres 100, 200, 300 and now 150, two lines lie below; the walk back passes three
    // start marks and stops at the line at 200, before which the new line is put.
    for (int k = m_line - 1; k >= 0 && m_lineCentres[static_cast<std::size_t>(k)] > centre; --k) ++below;
    if (below == 0) return;
    // The first word of the line `below` lines back in the list.
    auto first = m_words.end();
    auto at = m_words.end();
    int starts = 0;
    while (at != m_words.begin() && starts <= below) {
        --at;
        if ((at->lineMarks & kFirstOfLine) != 0) {
            ++starts;
            if (starts == 1) first = at;
        }
    }
    // A line joined to another has lost its start mark but keeps its entry in the centres, so the
    // two counts can differ.
    if (starts <= below) return;  // fewer lines in the list than counted
    m_words.splice(at, m_words, first, m_words.end());
    if (first == m_words.begin()) return;
    // A line that continues the line before it to the right is one with it.
    TextWord& before = *std::prev(first);
    if (before.box.right < first->box.left && before.box.bottom >= first->box.top) {
        before.lineMarks = static_cast<std::int16_t>(before.lineMarks & ~kLastOfLine);
        first->lineMarks = static_cast<std::int16_t>(first->lineMarks & ~kFirstOfLine);
    }
}

}  // namespace lyr
