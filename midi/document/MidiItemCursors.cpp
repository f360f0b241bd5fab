/*
 * Looks up the Qt cursor shape of an item cursor index in a fixed table, whose order must match
 * the index constants.
 */
#include "midi/document/MidiItemCursors.h"

#include <array>

#include "midi/sequencer/items/MidItem.h"

namespace lyr {

namespace {

constexpr std::array<Qt::CursorShape, kItemCursorCount> kShapes = {
    Qt::ArrowCursor,    Qt::SizeAllCursor,  Qt::SizeHorCursor,   Qt::SizeVerCursor,   Qt::SizeHorCursor,
    Qt::SizeVerCursor,  Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor, Qt::SizeBDiagCursor};

}  // namespace

Qt::CursorShape MidiItemCursorShape(int index) {
    // The range check comes before the lookup, so -1 gives the arrow.
    return index >= 0 && index < kItemCursorCount ? kShapes[static_cast<std::size_t>(index)] : Qt::ArrowCursor;
}

QCursor MidiItemCursor(int index) { return QCursor(MidiItemCursorShape(index)); }

}  // namespace lyr
