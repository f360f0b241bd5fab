/*
 * Turns mouse points into cells of a chord's diagram grid, applies the dot, mute and barre tools
 * to those cells, and reads or writes the size and position bytes of the chord's record. A barre
 * drag calls StartChordBarre once, DragChordBarre with that same start string as the mouse moves,
 * and EndChordBarre on release. The list functions translate between item indexes and stored
 * values; the record functions return 0 or do nothing when the chord has no record.
 */
#include "tools/libraries/ChordDiagramEdits.h"

#include <algorithm>

#include "store/records/RecordLayouts.h"

namespace lyr {

namespace {

// Runs parallel to kPositions, index by index. The list skips 11, so item 10 is position 12 and an
// item's position can't be had by adding 1.
constexpr std::array<std::string_view, kDiagramPositionItems> kPositionTexts = {
    "Open", "2 Fr", "3 Fr", "4 Fr", "5 Fr", "6 Fr", "7 Fr", "8 Fr", "9 Fr", "10 Fr", "12 Fr"};
constexpr std::array<int, kDiagramPositionItems> kPositions = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12};

}  // namespace

RECT ChordDiagramArea(const CGuitarChordElement& chord, const RECT& client) {
    RECT area{client.left + 2, client.top + 2, client.right - 2, client.bottom - 2};
    chord.ApplyScale(area);
    return area;
}

std::optional<DiagramCell> HitChordDiagram(const CGuitarChordElement& chord, const RECT& client, POINT point) {
    if (point.x < client.left || point.x >= client.right || point.y < client.top || point.y >= client.bottom) {
        return std::nullopt;
    }
    RECT grid = ChordDiagramArea(chord, client);
    int width = 0, height = 0;
    // The divisions below need the cell width and height filled in here, so a chord without a grid
    // has to leave first.
    if (!chord.ComputeGrid(grid, width, height)) return std::nullopt;
    // Half a cell is added so that a point picks the nearest string line: with a width of 10, an
    // offset of 14 gives string 1 and 15 gives string 2. Rows are the spaces between lines, so a
    // whole height is added instead: with a height of 12, an offset of -1 gives row 0 and 0 gives
    // row 1.
    const int string = (point.x - grid.left + width / 2) / width;
    const int row = (point.y - grid.top + height) / height;
    return DiagramCell{std::clamp(string, 0, std::max(0, chord.StringCount() - 1)),
                       std::clamp(row, 0, std::max(0, chord.FretLines() - 1))};
}

DiagramTool ClickChordDiagram(CGuitarChordElement& chord, DiagramTool tool, DiagramCell cell) {
    // This has to come before the two tool checks, so that a mute click on a fret row goes on to
    // place its dot in the same call. The barre tool passes through unchanged.
    if (tool == DiagramTool::kMute && cell.row > 0) tool = DiagramTool::kDot;
    if (tool == DiagramTool::kDot) chord.SetStringMarker(cell.string, cell.row, CGuitarChordElement::kDotMarker);
    if (tool == DiagramTool::kMute) chord.SetStringMarker(cell.string, 0, CGuitarChordElement::kCrossMarker);
    return tool;
}

void StartChordBarre(CGuitarChordElement& chord, DiagramCell cell) { chord.SetBarreFret(cell.string, cell.row); }

bool DragChordBarre(CGuitarChordElement& chord, int startString, int column) {
    column = std::clamp(column, 0, std::max(0, chord.StringCount() - 1));
    // Left of the start the barre keeps the extent it last had.
    if (column < startString) return false;
    // The start string's word is read before and after SetBarre, and a difference between the two
    // is what counts as a change.
    const int before = chord.StringWord(startString);
    chord.SetBarre(startString, column);
    return chord.StringWord(startString) != before;
}

void EndChordBarre(CGuitarChordElement& chord) { chord.DropOpenBarres(); }

int DiagramSizeItemOf(int size) {
    for (std::size_t i = 0; i < kDiagramSizeItems.size(); ++i) {
        if (kDiagramSizeItems[i].size == size) return static_cast<int>(i);
    }
    return -1;
}

int DiagramSizeOfItem(int item) {
    // An unlisted size gives item -1, and that item leads back here to the first size, 0x65, not
    // to the size it came from.
    if (item < 0 || item >= static_cast<int>(kDiagramSizeItems.size())) return kDiagramSizeItems[0].size;
    return kDiagramSizeItems[static_cast<std::size_t>(item)].size;
}

std::string_view DiagramPositionText(int item) {
    return item >= 0 && item < kDiagramPositionItems ? kPositionTexts[static_cast<std::size_t>(item)] : "";
}

int DiagramPositionOfItem(int item) {
    return item >= 0 && item < kDiagramPositionItems ? kPositions[static_cast<std::size_t>(item)] : 1;
}

int DiagramPositionItemOf(int position) {
    const auto at = std::find(kPositions.begin(), kPositions.end(), position);
    return at == kPositions.end() ? -1 : static_cast<int>(at - kPositions.begin());
}

int ChordDiagramSize(const CGuitarChordElement& chord) {
    const auto record = RecordSpanOf(chord.GetGuitarChord());
    return record.empty() ? 0 : GetField(record, rec::guch::kDiagramSize);
}

int ChordDiagramPosition(const CGuitarChordElement& chord) {
    const auto record = RecordSpanOf(chord.GetGuitarChord());
    return record.empty() ? 0 : GetField(record, rec::guch::kFretInfo) & 0x0F;
}

void SetChordDiagramSize(CGuitarChordElement& chord, int size) {
    const auto record = RecordSpanOf(chord.GetGuitarChord());
    if (!record.empty()) SetField(record, rec::guch::kDiagramSize, size);
}

void SetChordDiagramPosition(CGuitarChordElement& chord, int position) {
    const auto record = RecordSpanOf(chord.GetGuitarChord());
    if (record.empty()) return;
    // The upper four bits are kept and only the lower four replaced: 0x83 with position 12 becomes
    // 0x8C. A position above 15 loses its higher bits.
    SetField(record, rec::guch::kFretInfo, (GetField(record, rec::guch::kFretInfo) & 0xF0) | (position & 0x0F));
}

void ClearChordDiagramMarks(CGuitarChordElement& chord) {
    const int size = ChordDiagramSize(chord);
    const auto record = RecordSpanOf(chord.GetGuitarChord());
    if (record.empty()) return;
    // The whole byte is saved, flag bits included, unlike ChordDiagramPosition, which masks them
    // off. Both values must be read before ClearDiagram and are written back after it.
    const int position = GetField(record, rec::guch::kFretInfo);
    chord.ClearDiagram();
    SetField(record, rec::guch::kDiagramSize, size);
    SetField(record, rec::guch::kFretInfo, position);
}

}  // namespace lyr
