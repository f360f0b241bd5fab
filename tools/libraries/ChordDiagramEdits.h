#pragma once
// Drawing a chord's diagram with the mouse: where a point of the chord
// preview falls (string column and fret row of the same grid the preview
// draws), what the three tools do there, and the diagram's size and
// position lists.

#include <array>
#include <optional>
#include <string_view>

#include "model/elements/GuitarChordElement.h"

namespace lyr {

// The tools, numbered as their buttons.
enum class DiagramTool { kDot = 1024, kMute = 1025, kBarre = 1026 };

struct DiagramCell {
    int string = 0;
    int row = 0;  // 0 above the nut, then the fret spaces
    friend bool operator==(const DiagramCell&, const DiagramCell&) = default;
};

// Where the preview draws the diagram in its client rectangle: 2 units in
// from each side, scaled by the chord's size about its bottom-left corner.
RECT ChordDiagramArea(const CGuitarChordElement& chord, const RECT& client);
// The cell under `point`, held to the diagram's strings and rows; none for a
// point outside the client rectangle or a chord without a diagram grid.
std::optional<DiagramCell> HitChordDiagram(const CGuitarChordElement& chord, const RECT& client, POINT point);

// A left click with the dot or the mute tool; the tool in force afterwards
// (a mute click on a fret row places a dot and picks the dot tool).
DiagramTool ClickChordDiagram(CGuitarChordElement& chord, DiagramTool tool, DiagramCell cell);
// The barre tool: a drag starts on the cell's string and row, follows the
// mouse to strings right of its start (true when the barre changed) and,
// on release, barres that reach no other string are dropped.
void StartChordBarre(CGuitarChordElement& chord, DiagramCell cell);
bool DragChordBarre(CGuitarChordElement& chord, int startString, int column);
void EndChordBarre(CGuitarChordElement& chord);

// "Strings × Frets:" and its diagram-size bytes.
struct DiagramSizeItem {
    std::string_view text;
    int size;
};
inline constexpr std::array<DiagramSizeItem, 15> kDiagramSizeItems = {{
    {"6 \u00d7 4", 0x65}, {"6 \u00d7 5", 0x66}, {"6 \u00d7 6", 0x67},
    {"4 \u00d7 4", 0x45}, {"4 \u00d7 5", 0x46}, {"4 \u00d7 6", 0x47},
    {"5 \u00d7 4", 0x55}, {"5 \u00d7 5", 0x56}, {"5 \u00d7 6", 0x57},
    {"7 \u00d7 4", 0x75}, {"7 \u00d7 5", 0x76}, {"7 \u00d7 6", 0x77},
    {"8 \u00d7 4", 0x85}, {"8 \u00d7 5", 0x86}, {"8 \u00d7 6", 0x87},
}};
// The size list's item for a size byte, -1 when no item has it.
int DiagramSizeItemOf(int size);
// The size byte of an item (no selection: 6 strings, 4 frets).
int DiagramSizeOfItem(int item);

// "Position Selector:": "Open", "2 Fr" .. "10 Fr", "12 Fr".
inline constexpr int kDiagramPositionItems = 11;
std::string_view DiagramPositionText(int item);
int DiagramPositionOfItem(int item);
// -1 when no item has the position.
int DiagramPositionItemOf(int position);

int ChordDiagramSize(const CGuitarChordElement& chord);
int ChordDiagramPosition(const CGuitarChordElement& chord);
void SetChordDiagramSize(CGuitarChordElement& chord, int size);
// Bits 0-3 of the position byte; its flag bits stay.
void SetChordDiagramPosition(CGuitarChordElement& chord, int position);
// Clear all: the markers and barres go, size and position stay.
void ClearChordDiagramMarks(CGuitarChordElement& chord);

}  // namespace lyr
