#pragma once
// The view port through which the sequencer's objects and items reach the
// MIDI view they are drawn in (piano roll, event list, overview, karaoke):
// its state, its mapping block with the setters that pass each value on to
// the chained view, its drawing contexts and feedback layer, the mouse
// capture and cursor, its status texts, repainting, the key-row table, the
// document's track brushes and pens, and the player that sounds clicked keys.
// The views implement it; tests use a fake (tests/midi/sequencer/items).

#include <cstdint>
#include <memory>
#include <string>

#include "midi/sequencer/MidiHint.h"
#include "midi/sequencer/items/CoordMap.h"
#include "platform/gfx/GdiTypes.h"

namespace lyr {

class CMidItemList;
class CMidiPlayer;

// Key rows: 128 logical units each, row 0 (note 12) from y -6144; note 60
// starts at y 0 and y grows upward.
inline constexpr std::int32_t kKeyRowHeight = 128;
inline constexpr std::int32_t kKeyRowOrigin = -48 * kKeyRowHeight;
inline constexpr int kLastKeyRow = 95;

// The pens the document keeps for its views' track drawing.
enum class ViewPen { Selection, Cursor, Null };

class MidiView : public MappingBlock {
public:
    static constexpr int kNoTrack = 127;

    virtual ~MidiView() = default;

    // ---- State ----
    // While busy, items do nothing, mouse moves reach no item and items stay
    // when their object goes.
    bool m_busy = false;
    // While set, the recorder neither starts nor draws and the grid and ruler
    // are not drawn.
    bool m_drawingSuspended = false;
    bool m_allTracks = false;
    bool m_overview = false;
    // The track shown and recorded into (127: none) and the channel slot (1 to 16).
    int m_track = kNoTrack;
    int m_channelSlot = 1;
    // Whether note drawing with the right button is offered.
    bool m_rightButtonNotes = false;
    std::int32_t m_maxNoteHeight = 0;
    // The piano roll's state in which it draws no keyboard.
    bool m_noKeyboard = false;
    // Receives the negated device height of the key range before a track is drawn.
    std::int32_t m_keyRangeHeight = 0;

    // ---- Beyond the mapping block (what the view hands its coordinate map) ----
    // Device width of the left column (keyboard, track headers) and height
    // of the top band (ruler and markers, the overview's title lane).
    std::int32_t KeybWidth = 0;
    std::int32_t AxesWidth = 0;
    // The overview's lane height in logical units, whether it gives track 0
    // (the tempo track) a lane, and the colour of its title box.
    std::int32_t m_LogDY = 0;
    bool m_showTrackZero = false;
    COLORREF m_titleColor = 0xC0FFFF;
    // The view whose mapping follows this one's (null: none).
    MidiView* m_chained = nullptr;

    // Each stores the value here and in every view chained behind; answers this view.
    MidiView& SetChainWindXOrg(std::int32_t value);
    MidiView& SetChainWindXExt(std::int32_t value);
    MidiView& SetChainWindYOrg(std::int32_t value);
    MidiView& SetChainWindYExt(std::int32_t value);
    MidiView& SetChainViewXOrg(std::int32_t value);
    MidiView& SetChainViewXExt(std::int32_t value);
    MidiView& SetChainViewYOrg(std::int32_t value);
    MidiView& SetChainViewYExt(std::int32_t value);
    // Stores KeybWidth and passes it on to the chained view.
    virtual void SetKeybWidth(std::int32_t width);
    // Rows of `rowHeight` logical units scaled by oldSize / newSize and
    // then made a whole number of pixels high, with the logical y at device
    // y `fixedY` kept there (in this view and the chained ones); the
    // vertical scroll range follows.
    void ScaleRows(std::int32_t fixedY, std::int64_t oldSize, std::int64_t newSize, std::int32_t rowHeight);
    // Puts the view's mapping block into a coordinate map.
    void ApplyMapping(CCoordMap& map) const;

    // ---- Drawing contexts ----
    // A coordinate map on a device context of the view's window holding the
    // view's current mapping (the map keeps the context).
    virtual std::unique_ptr<CCoordMap> GetViewDC() = 0;
    // The context for one track lane (by default the view's).
    virtual std::unique_ptr<CCoordMap> GetTrackDC(int track);
    // A device context that draws into the view's feedback layer (XOR frames,
    // drag outlines), in the view's device pixels; the view repaints when it
    // is released. Nothing else may draw outside a paint.
    virtual std::unique_ptr<DeviceContext> CreateFeedbackDC() = 0;

    // ---- Items, mouse, cursor, status ----
    virtual CMidItemList& Items() = 0;
    virtual void SetCapture() {}
    virtual void ReleaseCapture() {}
    // One of the item cursors (kCursorArrow...).
    virtual void SetCursorIndex(int /*index*/) {}
    // The two status texts of a point (device pixels); false: none.
    virtual bool FormatStatusTexts(int /*x*/, int /*y*/, std::string& /*first*/, std::string& /*second*/) {
        return false;
    }
    virtual void ShowStatusTexts(const std::string& /*first*/, const std::string& /*second*/) {}
    // Repaints a device rectangle (null: the client area) later, or at once.
    virtual void Invalidate(const RECT* /*rect*/, bool /*erase*/) {}
    virtual void UpdateWindow() {}
    // Scroll ranges from the mapping, passed on to the chained view.
    virtual void UpdateHScroll(int /*first*/, int /*second*/) {}
    virtual void UpdateVScroll(int /*first*/, int /*second*/) {}
    // Sends the horizontal mapping and KeybWidth to the document's other views.
    virtual void SendXMapping(int /*code*/) {}
    // The document's view option word (m_nViewOption; 0: views keep their own x mapping).
    virtual int ViewOption() const { return 0; }
    // Sizes the corner panel to (KeybWidth, AxesWidth).
    virtual void PlaceCornerPanel() {}
    // Moves the play or step cursor to a tick.
    virtual void SetPosition(std::int32_t /*tick*/) {}
    // The keyboard lane, device pixels: from KeyboardLeft to KeyboardLeft + KeybWidth.
    virtual std::int32_t KeyboardLeft() const { return 0; }

    // ---- Key rows ----
    // The key row of a logical y, 0 to 95.
    static int PitchRowFromY(std::int32_t y);
    // Either output may be null.
    static void RowBounds(int row, std::int32_t* bottom, std::int32_t* top);

    // ---- The document's brushes and pens for track drawing ----
    // Takes and gives back a use of them; each answers the use count before
    // (acquire) or after (release).
    virtual int AcquireTrackGdi() { return 0; }
    virtual int ReleaseTrackGdi() { return 0; }
    virtual int TrackBrushCount() const { return 16; }
    // The brush of a slot (CMidiTrack::GetBrush); an index out of range gives brush 0.
    virtual BrushDesc TrackBrush(int index) const;
    virtual PenDesc TrackPen(ViewPen pen) const;

    // ---- Sound ----
    // The player of the view's document (previews of clicked keys); null: none.
    virtual CMidiPlayer* NotePlayer() { return nullptr; }
};

// The colours of the sixteen track brushes of a document not linked to a score.
COLORREF TrackTableColor(int index);

}  // namespace lyr
