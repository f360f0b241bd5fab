/*
 * Swaps its own receivers into the engine's output hooks and turns a recognition run into lists
 * that a test can inspect. The hooks take plain function pointers, so the receivers are static
 * members and what they record sits in function-local statics, shared by all recorders. The
 * constructor empties those lists and switches cancelling off, so a test sets CancelAtCall after
 * constructing the recorder and before starting the run.
 */
#pragma once
// Receivers that record what a text-recognition run sends out: every
// notification, every character's page box and every progress point, with a
// progress answer the test chooses. Installed for the recorder's lifetime.

#include <cstdint>
#include <string>
#include <vector>

#include "ocr/engine/OcrOutput.h"

namespace lyr::test {

struct OcrNote {
    int kind = 0;
    std::intptr_t value = 0;
};

struct OcrBox {
    int character = 0;
    int score = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class OcrRecorder {
public:
    // Each OcrSet call installs a new value and hands back the old one, which the member keeps
    // until the destructor restores it. Nested recorders would have to end in reverse order, and
    // they would share the same lists.
    explicit OcrRecorder(int mode = kOcrOutputFull)
        : m_mode(OcrSetOutputMode(mode)),
          m_characters(OcrSetCharCallback(&Note)),
          m_shapes(OcrSetShapeCallback(&Box)),
          m_progress(OcrSetProgressCallback(&Progress)) {
        Clear();
        CancelAtCall() = -1;
    }
    ~OcrRecorder() {
        OcrSetOutputMode(m_mode);
        OcrSetCharCallback(m_characters);
        OcrSetShapeCallback(m_shapes);
        OcrSetProgressCallback(m_progress);
    }
    // A copy would restore the saved receivers a second time when it ended.
    OcrRecorder(const OcrRecorder&) = delete;
    OcrRecorder& operator=(const OcrRecorder&) = delete;

    // CancelAtCall keeps its value here, so a test can clear between two runs without choosing its
    // cancel point again.
    static void Clear() {
        Notes().clear();
        Boxes().clear();
        Percents().clear();
        NotesAfterCancel() = 0;
    }
    static std::vector<OcrNote>& Notes() {
        static std::vector<OcrNote> notes;
        return notes;
    }
    static std::vector<OcrBox>& Boxes() {
        static std::vector<OcrBox> boxes;
        return boxes;
    }
    static std::vector<int>& Percents() {
        static std::vector<int> percents;
        return percents;
    }
    // The progress call (from 0) that answers cancel; −1 for none.
    static int& CancelAtCall() {
        static int call = -1;
        return call;
    }
    static int& NotesAfterCancel() {
        static int count = 0;
        return count;
    }

    // The characters as text: a space between words, '\n' for a line end
    // and '|' for an area end.
    static std::string Text() {
        std::string text;
        for (const OcrNote& note : Notes()) {
            if (note.kind == kOcrCharacter) text += static_cast<char>(note.value);
            if (note.kind == kOcrParagraphLine || (note.kind == kOcrLineEnd && note.value == 1)) text += '\n';
            if (note.kind == kOcrLineEnd && note.value == 2) text += '|';
        }
        return text;
    }
    static int Count(int kind, std::intptr_t value) {
        int count = 0;
        for (const OcrNote& note : Notes()) count += note.kind == kind && note.value == value ? 1 : 0;
        return count;
    }
    static int CountKind(int kind) {
        int count = 0;
        for (const OcrNote& note : Notes()) count += note.kind == kind ? 1 : 0;
        return count;
    }

private:
    // The size of Percents is the number of progress calls so far. With CancelAtCall at 2, the
    // third call brings the size to 3, and 3 > 2 holds from then on.
    static bool Cancelled() {
        return CancelAtCall() >= 0 && static_cast<int>(Percents().size()) > CancelAtCall();
    }
    static void Note(int kind, std::intptr_t value) {
        if (Cancelled()) ++NotesAfterCancel();
        Notes().push_back({kind, value});
    }
    static void Box(int character, int score, int left, int top, int width, int height) {
        if (Cancelled()) ++NotesAfterCancel();
        Boxes().push_back({character, score, left, top, width, height});
    }
    static int Progress(int percent) {
        // Tested before the push, so the call that first answers cancel is not counted as coming
        // after it. Later calls are counted and answer 1 again.
        if (Cancelled()) ++NotesAfterCancel();
        Percents().push_back(percent);
        return Cancelled() ? 1 : 0;
    }

    int m_mode;
    OcrCharReceiver m_characters;
    OcrShapeReceiver m_shapes;
    OcrProgressReceiver m_progress;
};

}  // namespace lyr::test
