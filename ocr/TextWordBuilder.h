#pragma once
// Turns the engine's character and notification stream into words: a word
// ends at a space with a gap after it or where the next character cannot
// belong to the same line; a word whose letters look implausible or were read
// with little confidence is dropped. Kept words go to the list line by line,
// and a line read after lines that lie below it (a two-column page read
// column by column) moves in front of them, joined with a line it continues.

#include <cstdint>
#include <list>
#include <vector>

#include "ocr/TextWord.h"
#include "ocr/engine/OcrOutput.h"

namespace lyr {

class TextWordBuilder {
public:
    // The words go to the end of `words`.
    explicit TextWordBuilder(std::list<TextWord>& words) : m_words(words) {}

    // Empties the word under construction and forgets the lines.
    void Reset();
    // The engine's notification (kind and value as in ocr/engine/OcrOutput.h).
    void Notify(int kind, std::intptr_t value);
    // One character and its box in page pixels.
    void Shape(int character, int score, int left, int top, int width, int height);
    // Ends the word under construction, and its line with `endOfLine`.
    void FlushWord(bool endOfLine);

    // Makes the builder the engine's character and shape receiver in full
    // output mode; the destructor puts back what was there.
    class Receivers {
    public:
        explicit Receivers(TextWordBuilder& builder);
        ~Receivers();
        Receivers(const Receivers&) = delete;
        Receivers& operator=(const Receivers&) = delete;

    private:
        TextWordBuilder* m_previousBuilder;
        int m_previousMode;
        OcrCharReceiver m_previousChar;
        OcrShapeReceiver m_previousShape;
    };

private:
    void KeepWord(bool endOfLine);
    void DropWord(bool endOfLine);
    void FinishLine();
    void SortLastLine();

    std::list<TextWord>& m_words;
    TextWord m_word;
    std::int16_t m_style = 0;  // the face of the next word
    int m_confidenceSum = 0;
    bool m_spacePending = false;
    std::int16_t m_lineSize = 0;
    int m_line = -1;  // index into m_lineCentres, -1 for none
    int m_lineWords = 0;
    std::vector<int> m_lineCentres;  // mean vertical centre of each line, in order of creation
};

}  // namespace lyr
