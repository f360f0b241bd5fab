/*
 * Fills the frame record of a new score from a settings block, and turns a frame record into
 * rectangles. Each read goes through a little-endian helper that answers 0 when the field cannot
 * be read, so a short block needs no check of its own.
 */
#include "model/score/ScoreFormatDefaults.h"

#include "platform/core/ByteFields.h"
#include "store/blocks/BlockLayouts.h"

namespace lyr {

using namespace layout;

namespace {

constexpr int kDefaultMargin = 100;

int Byte(std::span<const std::uint8_t> bytes, std::size_t at) { return ReadLE<std::uint8_t>(bytes, at).value_or(0); }
int Word(std::span<const std::uint8_t> bytes, std::size_t at) { return ReadLE<std::uint16_t>(bytes, at).value_or(0); }
int Signed(std::span<const std::uint8_t> bytes, std::size_t at) { return ReadLE<std::int16_t>(bytes, at).value_or(0); }

// Takes a word index, not a byte offset: word 5 lands in bytes 10 and 11. Only the low 16 bits of
// the value are kept.
void Put(std::span<std::uint8_t> record, int word, int value) {
    WriteLE<std::uint16_t>(record, 2 * static_cast<std::size_t>(word), static_cast<std::uint16_t>(value));
}

}  // namespace

void InitScoreFormatDefaults(std::span<std::uint8_t> record, std::span<const std::uint8_t> documentSettings) {
    Put(record, 0, 1);
    Put(record, 1, Byte(documentSettings, 18));
    Put(record, 2, Byte(documentSettings, 19));
    Put(record, 3, Byte(documentSettings, 20));
    Put(record, 4, Word(documentSettings, 22));
    Put(record, 5, Byte(documentSettings, 21));
    Put(record, 6, Word(documentSettings, 24));
    Put(record, 7, Word(documentSettings, 26));
    for (int word = 8; word < 12; ++word) Put(record, word, kDefaultMargin);
}

// Margins are signed, width and height unsigned: width 800 with a right margin of 100 gives right
// 700, and a margin of -20 gives 820, outside the frame.
RECT FrameInnerRect(std::span<const std::uint8_t> record) {
    return RECT{Signed(record, frame::kMarginLeft), Signed(record, frame::kMarginTop),
                Word(record, frame::kWidth) - Signed(record, frame::kMarginRight),
                Word(record, frame::kHeight) - Signed(record, frame::kMarginBottom)};
}

RECT FrameOuterRect(std::span<const std::uint8_t> record) {
    return RECT{0, 0, Word(record, frame::kWidth), Word(record, frame::kHeight)};
}

}  // namespace lyr
