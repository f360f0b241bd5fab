#pragma once
// Drawing text items and lyrics on a device context, with the in-place edit
// (its text on a light grey ground, the selection inverted) where the score's
// text block edits one of them.
//
// Lyric lines: every chord's lyric is a run string with one syllable per
// verse; the verses of a staff are drawn in lines below it, the connector of
// each syllable (its code's low four bits: 14 hyphen, 15 extender, 12
// melisma, 11 extender to the staff end, 13 word end) drawn when the next
// syllable of the verse or the end of the staff is reached.

#include <span>
#include <string_view>

#include "notation/layout/DrawColours.h"
#include "platform/gfx/GdiTypes.h"

namespace lyr {

class CEMFScore;
class CStaffGeometry;
class DeviceContext;

inline constexpr COLORREF kToolColour = 0x466AB5;
inline constexpr COLORREF kEditGround = 0xD0D0D0;
inline constexpr COLORREF kEditSelection = 0x2F2F2F;

// What the drawing view decides about colours and options.
struct TextDrawSettings {
    COLORREF defaultColour = 0;  // the view's default colour
    COLORREF secondColour = 0;   // used in colour modes 2 and 3 and with the uniform colour
    int colourMode = 0;
    bool uniformColour = false;
    bool printInBlack = false;
    bool melismaDashes = false;  // melismas as dashes ("&Dash"), else underlined
    bool showHidden = false;     // Hidden Symbols mode
    bool screen = true;          // false when printing
};

// The colour of a record: selected records magenta, the others the default.
COLORREF RecordColour(std::span<const std::uint8_t> record, const TextDrawSettings& settings);
// Hidden records are drawn only on screen, and only when selected or in Hidden Symbols mode.
bool IsRecordShown(std::span<const std::uint8_t> record, const TextDrawSettings& settings);

// 1 when drawn or skipped, 0 when the font cannot be selected. The text being
// edited is left for later when a defer slot is given (its offset stored there).
int DrawTextItem(CEMFScore& score, int row, DeviceContext* dc, int offset, const CStaffGeometry& geometry,
                 int* deferSlot, const TextDrawSettings& settings);

// The lyric lines of the row's staff; 0 when the DC refuses a lyric font.
int DrawStaffLyrics(CEMFScore& score, int row, DeviceContext* dc, const CStaffGeometry& geometry,
                    const TextDrawSettings& settings);
// One syllable of one chord, moved by (dx, dy); 1 when drawn.
int DrawLyricVerse(CEMFScore& score, int row, DeviceContext* dc, int chordOffset, int verse, int highlight,
                   const CStaffGeometry& geometry, int dx, int dy, const TextDrawSettings& settings);
// The in-place edit's text at (x, y) on its grey ground, the bytes from
// selFrom to selTo on the selection's ground in the inverted colour; its extent.
SIZE DrawEditedText(DeviceContext* dc, int x, int y, std::string_view text, int selFrom, int selTo, COLORREF colour);
// A view rectangle back in page units.
RECT UnzoomedRect(const RECT& view, const CStaffGeometry& geometry);

// The page rectangles of the row's staff and of the next staff of its system
// (empty when it is the last); the gap between them, 0 for the last staff.
int StaffGapBelow(CEMFScore& score, int row, RECT* staff, RECT* next);

// "-" centred between x1 and x2, its top at y.
void DrawLyricHyphen(DeviceContext* dc, int x1, int x2, int y);

}  // namespace lyr
