#pragma once
// One key of the piano roll's keyboard: its pitch class, octave and colour,
// its rectangle in the keyboard lane, its name text, its drawing and the
// item that sounds it when clicked (and resizes the keyboard when its right
// or bottom edge is dragged). Note events use a key on the stack to name a
// pitch.
//
// Key rows are 128 logical units high; key 60 has row 0 and higher keys lie
// higher. x in the keyboard lane is in device pixels.

#include <cstdint>
#include <string>

#include "midi/sequencer/MidiItemOwner.h"
#include "platform/gfx/GdiTypes.h"

namespace lyr {

class CCoordMap;
class CMidItemList;

// The custom names' row of the naming systems (its drum names are the user's).
inline constexpr int kCustomNamingRow = 11;

class CKeyBoardKey : public CMidiItemOwner {
public:
    explicit CKeyBoardKey(int key = 60);
    CKeyBoardKey(const CKeyBoardKey& other);
    // The key's items leave their views.
    ~CKeyBoardKey() override;

    MidiClassTag GetClassTag() const override { return MidiClassTag::None; }

    // Recomputes every field; answers whether the key is black.
    bool SetKey(int key);
    // The key's rectangle: x from the view's keyboard lane (device pixels),
    // y logical, top above bottom.
    RECT GetExtentRect(const MidiView* view) const override;
    // The rectangle in a lane from `left` to `right`.
    RECT ExtentInLane(std::int32_t left, std::int32_t right) const;
    // The key's name in a naming-system row: a drum name where the row names
    // the key, else its number ("%3u") or its note name ("C#-5").
    std::string GetNameText(int row) const;
    // Whether the row gives the key a drum name.
    bool RowNamesKey(int row) const;
    // Draws the key in the lane when it meets the clip (device pixels), makes
    // or reuses its item for the view in `items`, and writes its name on
    // C keys and drum keys the row names.
    void Draw(MidiView& view, CCoordMap& dc, CMidItemList* items, const FontDesc& font, const RECT& clip,
              std::int32_t laneLeft, std::int32_t laneRight, int row);
    // A line at the key's row across [left, right] (logical) when visible.
    void DrawRowLine(CCoordMap& dc, const RECT& clip, std::int32_t left, std::int32_t right) const;

    std::uint8_t m_key = 60;
    std::int32_t m_rowY = 0;
    int m_black = 0;
    int m_pitchClass = 0;
    std::uint8_t m_octave = 5;

protected:
    CMidiObject* NewCopy() const override;
};

// The note name of a pitch class ("C" to "B").
const char* PitchClassName(int pitchClass);

}  // namespace lyr
