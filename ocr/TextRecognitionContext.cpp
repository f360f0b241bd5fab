/*
 * Reads the text of a page image through the OCR engine and keeps the words in a list with a
 * cursor and saved cursor slots. SetPage takes the image, Run fills the list, and the cursor
 * methods then walk or edit it. ReadRect reads a rectangle separately into characters and leaves
 * the list alone. The cursor and slots are list iterators, so code that removes words must move or
 * reset them. The free functions at the end work on one shared context, which TextRecSetPage
 * creates and TextRecEnd destroys.
 */
#include "ocr/TextRecognitionContext.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "imaging/library/DibConversion.h"
#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImageEdits.h"
#include "ocr/TextWordBuilder.h"
#include "ocr/engine/Dictionary.h"
#include "ocr/engine/OcrEntryPoints.h"
#include "ocr/engine/OcrOutput.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/RecognitionHooks.h"
#include "store/records/Rect16.h"

namespace lyr {
namespace {

std::unique_ptr<TextRecognitionContext> g_context;  // user-interface thread only
std::string g_dictionaryFolder = ".";

struct ImageDeleter {
    void operator()(ImageObject* image) const { ImgDelete(image); }
};
using PageCopy = std::unique_ptr<ImageObject, ImageDeleter>;

// The packed page as an image of the library (black ink set); null when it
// cannot be read.
ImageObject* ImageOfDib(std::span<const std::uint8_t> dib) {
    const auto header = ReadInfoHeader(dib);
    // The later subtraction of biSize from the data's size relies on this check; without it the
    // unsigned difference could wrap.
    if (!header || header->biSize < BitmapInfoHeader::kSize || header->biSize > dib.size()) return nullptr;
    std::size_t entries = header->biClrUsed;
    // No stated count means a full palette: 8 bits give 256 entries, or 1024 bytes. Above 8 bits
    // no palette is skipped, whatever the header states.
    if (entries == 0 && header->biBitCount <= 8) entries = std::size_t{1} << header->biBitCount;
    if (header->biBitCount > 8) entries = 0;
    const std::size_t paletteBytes = entries * 4;
    if (paletteBytes > dib.size() - header->biSize) return nullptr;
    return ImgFromDib(*header, dib.subspan(header->biSize, paletteBytes), dib.subspan(header->biSize + paletteBytes));
}

// A working copy of the rectangle of the page (the whole page for an empty
// one), clipped to it; null when nothing of it lies on the page.
PageCopy CopyOfRect(const ImageObject* page, const RECT& rect) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        PageCopy copy(ImgNew());
        if (copy && ImgCopy(copy.get(), page) != 0) copy.reset();
        return copy;
    }
    const int left = std::max(0, rect.left);
    const int top = std::max(0, rect.top);
    const int right = std::min(ImgGetWidth(page), rect.right);
    const int bottom = std::min(ImgGetHeight(page), rect.bottom);
    if (right <= left || bottom <= top) return nullptr;
    return PageCopy(ImgCrop(page, left, top, right - left, bottom - top));
}

// The characters of a rectangle read on their own, with their word marks.
struct CharCollector {
    std::vector<RecognizedChar>& chars;
    bool wordStart = true;
};
// Set only while ReadRect runs: the engine's callbacks carry no context argument, so they find
// their target here. It points to a local object of ReadRect and must be null again before that
// returns.
CharCollector* g_pCollector = nullptr;

// Needs a collector, which the caller has checked. Several ends in a row do no harm: the same flag
// is set again on the same character.
void EndCollectedWord() {
    if (!g_pCollector->chars.empty()) g_pCollector->chars.back().m_nFlags |= kWordEnd;
    g_pCollector->wordStart = true;
}

void OnCollectorNotify(int kind, std::intptr_t value) {
    if (g_pCollector == nullptr) return;
    if ((kind == kOcrCharacter && value == ' ') || kind == kOcrLineEnd || kind == kOcrParagraphLine) EndCollectedWord();
}

void OnCollectorShape(int character, int /*score*/, int left, int top, int width, int height) {
    if (g_pCollector == nullptr) return;
    RecognizedChar c;
    c.m_cChar = static_cast<char>(character);
    c.m_rcBox = RECT{left, top, left + width, top + height};
    if (g_pCollector->wordStart) c.m_nFlags = kWordStart;
    g_pCollector->wordStart = false;
    g_pCollector->chars.push_back(c);
}

void MoveBox(RECT& box, int dx, int dy) {
    box.left += dx;
    box.right += dx;
    box.top += dy;
    box.bottom += dy;
}

// Edges that only touch do not meet: 0 to 10 and 10 to 20 are apart.
bool Meets(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

TextRecognitionContext::~TextRecognitionContext() { FreePage(); }

void TextRecognitionContext::FreePage() {
    if (m_pPage != nullptr) ImgDelete(m_pPage);
    m_pPage = nullptr;
}

// Drops the old words, cursor and slots even when the new page cannot be read; in that case no
// page is held. A null zone becomes an empty rectangle, which stands for the whole page.
bool TextRecognitionContext::SetPage(std::span<const std::uint8_t> pageDib, const RECT* zone) {
    m_words.clear();
    m_current = m_words.end();
    // The slots hold iterators into the list just cleared and would dangle.
    for (auto& slot : m_saved) slot.reset();
    m_zone = zone != nullptr ? *zone : RECT{};
    FreePage();
    m_pPage = ImageOfDib(pageDib);
    return m_pPage != nullptr;
}

bool TextRecognitionContext::Run() {
    if (m_pPage == nullptr) return false;
    m_words.clear();
    // The list's end stays valid while words are added, so after a run no word is current until
    // FirstWord or a starting Step.
    m_current = m_words.end();
    for (auto& slot : m_saved) slot.reset();
    // The engine normalises the image it reads: it reads a copy.
    PageCopy work = CopyOfRect(m_pPage, m_zone);
    if (!work) return false;
    TextWordBuilder builder(m_words);
    builder.Reset();
    {
        const TextWordBuilder::Receivers receivers(builder);
        const bool whole = m_zone.right <= m_zone.left || m_zone.bottom <= m_zone.top;
        const int read = whole ? OcrRunOnImage(work.get(), 0) : OcrFindSkewDefault(work.get(), 0);
        // The last word has no following character to close it, so it is flushed here, before the
        // result is tested.
        builder.FlushWord(true);
        if (read != 0) return false;
    }
    if (m_zone.right > m_zone.left && m_zone.bottom > m_zone.top) {
        // The crop's boxes start at the zone's corner.
        const int dx = std::max(0, m_zone.left);
        const int dy = std::max(0, m_zone.top);
        for (TextWord& word : m_words) {
            MoveBox(word.box, dx, dy);
            word.baseline = static_cast<std::int16_t>(word.baseline + dy);
        }
    }
    return true;
}

// Unlike Run, an empty rectangle gives no characters instead of the whole page. The engine's
// output mode and receivers are global, so the previous ones are put back before the result is
// looked at, on failure too.
std::vector<RecognizedChar> TextRecognitionContext::ReadRect(const RECT& rect) const {
    std::vector<RecognizedChar> chars;
    if (m_pPage == nullptr || rect.right <= rect.left || rect.bottom <= rect.top) return chars;
    PageCopy crop = CopyOfRect(m_pPage, rect);
    if (!crop) return chars;
    CharCollector collector{chars};
    g_pCollector = &collector;
    const int previousMode = OcrSetOutputMode(kOcrOutputFull);
    const OcrCharReceiver previousChar = OcrSetCharCallback(OnCollectorNotify);
    const OcrShapeReceiver previousShape = OcrSetShapeCallback(OnCollectorShape);
    const int read = OcrFindSkewDefault(crop.get(), 0);
    OcrSetShapeCallback(previousShape);
    OcrSetCharCallback(previousChar);
    OcrSetOutputMode(previousMode);
    g_pCollector = nullptr;
    if (read != 0) return {};
    // Closes the word that was still open when the reading ended.
    if (!chars.empty()) chars.back().m_nFlags |= kWordEnd;
    // The crop's boxes start at the rectangle's corner (clipped to the page).
    const int dx = std::max(0, rect.left);
    const int dy = std::max(0, rect.top);
    for (RecognizedChar& c : chars) MoveBox(c.m_rcBox, dx, dy);
    return chars;
}

std::vector<RecognizedChar> ReadCharsOfPage(std::span<const std::uint8_t> pageDib, const RECT& rect) {
    // A reader of its own leaves the shared context's page and words untouched.
    TextRecognitionContext reader;
    if (!reader.SetPage(pageDib, nullptr)) return {};
    return reader.ReadRect(rect);
}

// A cursor past the last word can be saved too; restoring it succeeds and leaves no current word.
bool TextRecognitionContext::SaveCursor(int slot) {
    if (slot < 0 || slot > 3) return false;
    m_saved[slot] = m_current;
    return true;
}

bool TextRecognitionContext::RestoreCursor(int slot) {
    if (slot < 0 || slot > 3 || !m_saved[slot]) return false;
    m_current = *m_saved[slot];
    return true;
}

TextWord* TextRecognitionContext::FirstWord() {
    m_current = m_words.begin();
    return CurrentWord();
}

TextWord* TextRecognitionContext::CurrentWord() { return HasCurrent() ? &*m_current : nullptr; }

// Leaving the list at either end puts the cursor on end(), that is, on no word. From there
// startWhenNone enters again at the first word going forward or at the last going backward;
// without it the cursor stays put.
TextWord* TextRecognitionContext::Step(bool forward, bool startWhenNone) {
    if (!HasCurrent()) {
        if (!startWhenNone || m_words.empty()) return nullptr;
        m_current = forward ? m_words.begin() : std::prev(m_words.end());
    } else if (forward) {
        ++m_current;
    } else {
        m_current = m_current == m_words.begin() ? m_words.end() : std::prev(m_current);
    }
    return CurrentWord();
}

// Returns the word the cursor was on, not the one it moves to, so a loop sees each word before
// stepping past it.
TextWord* TextRecognitionContext::NextWord(bool forward) {
    TextWord* word = CurrentWord();
    if (word != nullptr) Step(forward, false);
    return word;
}

// With the cursor past the end this is the last word, so the list can still be edited backward
// from there.
TextWord* TextRecognitionContext::WordBeforeCursor() {
    if (m_words.empty() || m_current == m_words.begin()) return nullptr;
    return &*std::prev(m_current);
}

TextWord* TextRecognitionContext::WordAfterCursor() {
    if (!HasCurrent() || std::next(m_current) == m_words.end()) return nullptr;
    return &*std::next(m_current);
}

// The only place that removes a single word. Line marks pass to the neighbour in the same line; a
// word that is both first and last takes its line with it, so nothing is passed on. Slots and
// cursor must leave the node before it is erased, as its iterators then become invalid.
std::list<TextWord>::iterator TextRecognitionContext::Erase(std::list<TextWord>::iterator at) {
    const bool first = (at->lineMarks & kFirstOfLine) != 0;
    const bool last = (at->lineMarks & kLastOfLine) != 0;
    const auto after = std::next(at);
    if (first && !last && after != m_words.end()) after->lineMarks |= kFirstOfLine;
    if (last && !first && at != m_words.begin()) std::prev(at)->lineMarks |= kLastOfLine;
    // A slot on the word goes on to the word after it.
    for (auto& slot : m_saved)
        if (slot && *slot == at) slot = after;
    if (m_current == at) m_current = after;
    m_words.erase(at);
    return after;
}

int TextRecognitionContext::RemoveWordsOn(const RECT& rect) {
    int removed = 0;
    for (auto at = m_words.begin(); at != m_words.end();) {
        const int middle = (at->box.left + at->box.right) / 2;
        const bool inside = middle >= rect.left && middle <= rect.right;
        // A word that merely reaches into the rectangle goes only if it holds a digit or '='. With
        // rect from 150 to 200, a word from 100 to 180 has its middle at 140: "Allegro" stays,
        // "q=120" goes.
        if (Meets(at->box, rect) && (inside || at->text.find_first_of("0123456789=") != std::string::npos)) {
            at = Erase(at);
            ++removed;
        } else {
            ++at;
        }
    }
    return removed;
}

bool TextRecognitionContext::RemoveCurrent() {
    if (!HasCurrent()) return false;
    Erase(m_current);
    return true;
}

bool TextRecognitionContext::RemoveBeforeCursor() {
    if (m_words.empty() || m_current == m_words.begin()) return false;
    // The cursor keeps its word, since only the one before it goes.
    Erase(std::prev(m_current));
    return true;
}

// Erase puts the cursor on the following word, so repeated removal runs forward and stops early at
// the end of the list.
int TextRecognitionContext::RemoveWords(int count) {
    int removed = 0;
    while (removed < count && RemoveCurrent()) ++removed;
    return removed;
}

// Goes back from the word before the cursor to the start of its line, then erases up to the line's
// last word, including words at or after the cursor if it stood inside the line.
void TextRecognitionContext::RemoveLineBeforeCursor() {
    if (m_words.empty() || m_current == m_words.begin()) return;
    auto at = std::prev(m_current);
    while (at != m_words.begin() && (at->lineMarks & kFirstOfLine) == 0) --at;
    while (at != m_words.end()) {
        // Read before Erase, which destroys the word.
        const bool last = (at->lineMarks & kLastOfLine) != 0;
        at = Erase(at);
        if (last) break;
    }
    m_current = at;
}

void TextRecognitionContext::ClearWords() {
    m_words.clear();
    m_current = m_words.end();
    for (auto& slot : m_saved) slot.reset();
}

int TextRecognitionContext::PageHeight() const { return m_pPage != nullptr ? ImgGetHeight(m_pPage) : 0; }

TextRecognitionContext* TextRecContext() { return g_context.get(); }

void SetTextDictionaryFolder(const char* folder) { g_dictionaryFolder = folder != nullptr ? folder : "."; }

// A context is made once and reused for later pages. If the page cannot be read, the context stays
// but holds no page, so the functions below return 0.
int TextRecSetPage(std::span<const std::uint8_t> pageDib, int language, const RECT* zone) {
    if (!g_context) g_context = std::make_unique<TextRecognitionContext>();
    if (!g_context->SetPage(pageDib, zone)) return 0;
    g_context->m_nLanguage = language;
    // A missing dictionary is not an error: the words are read without its help.
    OcrLoadDictionary(language, g_dictionaryFolder.c_str());
    return 1;
}

// The 1 tells that a page was there, not that words were found. The words stay in the context for
// the searches below.
int RecognizePageText() {
    if (!g_context || !g_context->HasPage()) return 0;
    g_context->Run();
    for (const TextWord& word : g_context->Words()) {
        CShortRect box{};
        box.FromRect(&word.box);
        LocAddTextZone(TheLocalizer(), -1, box);
    }
    return 1;
}

int TextRecEnd() {
    if (!g_context) return 0;
    g_context.reset();
    return 1;
}

int TextRecIsActive() { return g_context && g_context->HasPage() ? 1 : 0; }

// Of the words meeting the rectangle the longest text wins, and the earlier word on a tie. The
// text is cut to fit with its terminator: a length of 5 turns "Allegro" into "Alle". Both outputs
// may be null, and they are left untouched when 0 is returned.
int TextRecFindWordInRect(const RECT& rect, RECT* box, char* text, int length) {
    if (!g_context || !g_context->HasPage()) return 0;
    const TextWord* found = nullptr;
    for (const TextWord& word : g_context->Words())
        if (Meets(word.box, rect) && (found == nullptr || word.text.size() > found->text.size())) found = &word;
    if (found == nullptr || found->text.empty()) return 0;
    if (text != nullptr && length > 0) {
        const std::size_t count = std::min(found->text.size(), static_cast<std::size_t>(length - 1));
        std::memcpy(text, found->text.data(), count);
        text[count] = '\0';
    }
    if (box != nullptr) *box = found->box;
    return 1;
}

// 0 means either that no page is held or that no word was removed.
int TextRecForgetWordsOn(const RECT& rect) { return g_context && g_context->HasPage() ? g_context->RemoveWordsOn(rect) : 0; }

}  // namespace lyr
