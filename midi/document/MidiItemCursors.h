#pragma once
// The cursors the MIDI views show over their items: an item cursor index
// (kCursorArrow...) as a Qt cursor.

#include <QCursor>

namespace lyr {

// Arrow (0), move (1, the program's cursor 20601), west-east (2, 4),
// north-south (3, 5), north-west/south-east (6, 8), north-east/south-west
// (7, 9); the arrow for anything else.
Qt::CursorShape MidiItemCursorShape(int index);
QCursor MidiItemCursor(int index);

}  // namespace lyr
