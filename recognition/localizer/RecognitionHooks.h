#pragma once
// Calls symbol recognition makes into layers above the engines. With nothing
// installed they do nothing.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/HookSlot.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class CEMFScore;
struct RlePageImage;

// One recognised character: its byte, its box and its word flags.
struct RecognizedChar {
    char m_cChar = 0;
    RECT m_rcBox{};
    std::uint8_t m_nFlags = 0;  // kWordStart, kWordEnd
};
inline constexpr std::uint8_t kWordStart = 0x10;
inline constexpr std::uint8_t kWordEnd = 0x01;

class RecognitionHooks {
public:
    virtual ~RecognitionHooks() = default;
    // The text-recognition driver: recognises the page's text zones and
    // places the texts into the score, once at the end of every page.
    virtual void RecognizePageText(ScoreData, int /*row*/, const RlePageImage& /*rowImage*/) {}
    // The characters recognised inside a rectangle of the page, in reading
    // order; none while text recognition is not ready.
    virtual std::vector<RecognizedChar> RecognizeTextInRect(const RECT& /*rect*/) { return {}; }
    // The characters inside a rectangle of the page bitmap given (info
    // header, colour table, rows bottom-up), read on their own whether or
    // not the job reads text; none while no reader is installed.
    virtual std::vector<RecognizedChar> ReadPageRect(std::span<const std::uint8_t> /*pageDib*/, const RECT& /*rect*/) {
        return {};
    }
    // The palette manager's tool state word with the bits of `mask`
    // replaced by `bits` (a mask of 0 reads it); answers the new word. The
    // curve writer switches the tool class around its insertions.
    virtual std::uint32_t SetToolBits(std::uint32_t /*mask*/, std::uint32_t /*bits*/) { return 0; }
    // Of the words recognised on the page, the longest whose box meets the
    // rectangle: its box and its text (at most `length` - 1 characters,
    // terminated). False when there is none; no words while text
    // recognition is not ready.
    virtual bool TextWordInRect(const RECT& /*rect*/, RECT& /*box*/, char* /*text*/, int /*length*/) { return false; }
    // The words recognised on the page that lie on the rectangle (a sign
    // read otherwise, such as a metronome mark) are no text: they are
    // forgotten before the page's texts are placed.
    virtual void ForgetWordsOn(const RECT& /*rect*/) {}

    // Notation editing, for the curve writer; the score's cursor row 0 on
    // the staff, rectangles in page units.
    // A crescendo (16504) or decrescendo (16505) hairpin over the rectangle,
    // below the staff when its top lies below its bottom; above 0 when inserted.
    virtual int InsertHairpin(CEMFScore&, int /*tool*/, const RECT&) { return 0; }
    // The Insert click of a tuplet tool over the chords under the rectangle,
    // the bracket below the notes when its top lies below its bottom; above
    // 0 when a tuplet was made.
    virtual int TupletToolClick(CEMFScore&, int /*tool*/, const RECT&) { return 0; }
    // The barline operations of the alternative endings, on the barline with
    // the key in row 0's system (see notation/edit/BarlineLayout.h).
    virtual int SetBarlineEndings(CEMFScore&, int /*key*/, int /*endings*/, int /*count*/) { return -1; }
    virtual int SetBarlineKind(CEMFScore&, int /*key*/, int /*endings*/) { return 0; }
    virtual int RenumberEndings(CEMFScore&) { return 0; }
    virtual int LayoutBarline(CEMFScore&, int /*offset*/) { return -1; }
    // The barline ending code of an ending tool (16468 start: 15, 16469
    // end: 240) from the ending tools' table; 0 for another tool.
    virtual int EndingCode(int /*tool*/) { return 0; }
};

HookSlot<RecognitionHooks>& RecognitionSlot();
inline RecognitionHooks& RecognitionCalls() { return *RecognitionSlot().Get(); }

}  // namespace lyr
