#pragma once
// The piano roll's keyboard: the 96 keys of the key-row axis (notes 12 to
// 107) that draw the row lines behind the notes and the piano keys with
// their names in the keyboard column. Every track holds one (its keyboard
// state, made when it is first drawn) and so does the document, so that each
// track names its keys after its own instrument or drum set.
//
// RollKeyBoards is what the piano roll installs in the sequencer's keyboard
// seam: the track drawing reaches the tracks' keyboards through it.

#include <array>
#include <cstdint>
#include <vector>

#include "midi/sequencer/items/KeyBoardKey.h"
#include "midi/sequencer/items/KeyBoardSeam.h"

namespace lyr {

class CKeyBoard : public MidiKeyboardState {
public:
    static constexpr int kFirstNote = 12;
    static constexpr int kKeyCount = 96;
    // The label font: 85/128 of a row high, at most a fifth of the column.
    static constexpr std::int32_t kLabelRowPart = 85;

    CKeyBoard();

    // The rows drawn for a logical rectangle (top above bottom): one more
    // than it meets on each side, within 0 to 95.
    static void RowRange(const RECT& logical, int& first, int& last);
    // The label font's pixel height for the mapping and a column width.
    static std::int32_t LabelHeight(const CCoordMap& map, std::int32_t columnWidth);

    // The row lines of the rows a logical rectangle meets, across it.
    void DrawRowLines(CCoordMap& map, const RECT& logical) const;
    // The keys of the rows a device clip meets, in the view's keyboard lane,
    // white keys under black ones, named in a naming-system row; their items
    // go to `items` (may be null). Answers 0 when nothing could be drawn.
    std::int32_t DrawKeyLabels(MidiView& view, CCoordMap& map, CMidItemList* items, const RECT& clip, int namingRow);

    CKeyBoardKey& Key(int row) { return m_keys[static_cast<std::size_t>(row)]; }

private:
    std::vector<CKeyBoardKey> m_keys;
};

class RollKeyBoards : public KeyBoardSeam {
public:
    // The track's keyboard (made on first use); the document's for null.
    CKeyBoard& KeyBoardOf(const CMidiTrack* track);
    std::int32_t DrawKeyboard(const CMidiTrack* track, MidiView& view, CCoordMap& dc, CMidItemList* items,
                              const RECT& clip, const std::array<RECT, 4>& extents, int namingRow) override;

private:
    CKeyBoard m_document;
};

// The program's keyboards (the composition root installs them).
RollKeyBoards& ProgramKeyBoards();

// The row lines of the notes area under a logical rectangle, drawn with the
// keyboard of the view's track (the document's when it shows none).
class CMidView;
void DrawRowLines(CMidView& view, CCoordMap& map, const RECT& logical);

}  // namespace lyr
