#pragma once
// The page whose texts are read: the context keeps its own copy of the page
// (black ink as set bits, whatever the page's palette), the zone to read,
// the language and the words read, in reading order line by line, with a
// cursor and four cursor slots for the walks that place them. One context
// for the process, made by TextRecSetPage and gone after TextRecEnd.

#include <cstdint>
#include <list>
#include <optional>
#include <span>
#include <vector>

#include "ocr/TextWord.h"
#include "platform/core/Geometry.h"

namespace lyr {

struct ImageObject;
struct RecognizedChar;

// The characters inside the rectangle of a page (a packed bitmap), read on
// their own apart from the page being read; none when it cannot be read.
std::vector<RecognizedChar> ReadCharsOfPage(std::span<const std::uint8_t> pageDib, const RECT& rect);

class TextRecognitionContext {
public:
    TextRecognitionContext() : m_current(m_words.end()) {}
    virtual ~TextRecognitionContext();
    TextRecognitionContext(const TextRecognitionContext&) = delete;
    TextRecognitionContext& operator=(const TextRecognitionContext&) = delete;

    // Takes a copy of the packed page (info header, palette, rows); false
    // when it cannot be read. The words and the zone are emptied either way.
    bool SetPage(std::span<const std::uint8_t> pageDib, const RECT* zone);
    bool HasPage() const { return m_pPage != nullptr; }
    // Reads the zone (the whole page when empty) into the words; false when
    // there is no page or it cannot be read.
    bool Run();
    // The characters inside the rectangle of the page, read on their own;
    // the zone and the words stay as they were.
    std::vector<RecognizedChar> ReadRect(const RECT& rect) const;

    std::list<TextWord>& Words() { return m_words; }
    const std::list<TextWord>& Words() const { return m_words; }
    int m_nLanguage = 1;

    // The cursor (end() for none) and its slots 0 to 3; a slot above 3 is refused.
    bool SaveCursor(int slot);
    bool RestoreCursor(int slot);

    // The walks of placement. Each answers the word the cursor then stands
    // on (null for none). First puts the cursor on the first word; Step moves
    // it one word forward or back, and with no current word starts at the
    // first (forward) or last (back) word only when `startWhenNone`.
    TextWord* FirstWord();
    TextWord* Step(bool forward, bool startWhenNone);
    TextWord* CurrentWord();
    bool HasCurrent() const { return m_current != m_words.end(); }
    // The word at the cursor, the cursor then one word on; null for none.
    TextWord* NextWord(bool forward);
    // The words before and after the cursor's word (null for none).
    TextWord* WordBeforeCursor();
    TextWord* WordAfterCursor();

    // Removing a word passes its line marks on: a line's first word hands
    // its mark to the word after it, its last word to the word before it.
    // Removes the word at the cursor (the cursor goes to the word after it).
    bool RemoveCurrent();
    // Removes the word before the cursor (the last word with no current one).
    bool RemoveBeforeCursor();
    // Removes up to `count` words from the cursor on; answers how many.
    int RemoveWords(int count);
    // Removes the line of the word before the cursor: from that line's first
    // word up to and including the next word that ends a line. The cursor
    // stays on the word after them.
    void RemoveLineBeforeCursor();
    void ClearWords();
    // Removes the words whose box meets `rect` with its middle column inside
    // it, or holding a digit or "=" (line marks passed on); answers how many.
    int RemoveWordsOn(const RECT& rect);
    // The page's height in pixels (0 without a page).
    int PageHeight() const;

private:
    void FreePage();
    // Removes the word, passing its line marks on; answers the word after it.
    std::list<TextWord>::iterator Erase(std::list<TextWord>::iterator at);

    ImageObject* m_pPage = nullptr;
    RECT m_zone{};
    std::list<TextWord> m_words;

public:
    std::list<TextWord>::iterator m_current;

private:
    std::optional<std::list<TextWord>::iterator> m_saved[4];
};

// The process-wide context, null when there is none.
TextRecognitionContext* TextRecContext();

// Makes the context when there is none, copies the page, sets the zone (null:
// the whole page) and the language, and loads the language's dictionary; 0
// when the page cannot be copied.
int TextRecSetPage(std::span<const std::uint8_t> pageDib, int language, const RECT* zone);
// Reads the page into the context's words and reports every word's box to
// the localizer in use as a text zone; 0 without a page.
int RecognizePageText();
// Deletes the context; 0 when there was none.
int TextRecEnd();
int TextRecIsActive();
// Of the words whose box meets the rectangle, the longest (the first of equal
// length): its box, and its text in at most `length` - 1 characters and a
// terminating zero; nothing is written to a buffer of no length. 1 when such
// a word with a character or more exists.
int TextRecFindWordInRect(const RECT& rect, RECT* box, char* text, int length);
// Forgets the words whose box meets the rectangle with its middle column
// inside it: what another reader took (a metronome mark's note, "=" and
// number) is no text. A word reaching far out of it (a tempo word read
// together with the mark's opening bracket) stays unless it holds a digit or
// "=", which the engine may join to a letter left of the mark. Answers how
// many.
int TextRecForgetWordsOn(const RECT& rect);

// The folder the dictionaries are read from (set once at start-up).
void SetTextDictionaryFolder(const char* folder);

}  // namespace lyr
