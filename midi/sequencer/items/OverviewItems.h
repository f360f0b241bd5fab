#pragma once
// The items of the overview view: a track's header and the title box. A
// header's click selects tracks (Ctrl toggles, Shift takes a range from the
// current track) and the time range of the selection; its right or bottom
// edge resizes the header column and the lanes; its right click opens the
// Track Properties and its double click the track's piano roll. The title
// box resizes the header column and the title lane, and opens the File
// Settings (after taking the score's title on a double click).

#include <cstdint>
#include <string>

#include "midi/sequencer/items/MidItem.h"

namespace lyr {

class CMidiSong;
class CMidiTrack;

inline constexpr std::uintptr_t kOverTrackOwner = 5;
inline constexpr std::uintptr_t kOverTitleOwner = 6;
// Right and bottom edges; a header's corner drags start from its body too.
inline constexpr std::uint16_t kOverTrackZones = 0x98;
inline constexpr std::uint16_t kOverTitleZones = 0x18;

class COverTrackItem : public CMidItem {
public:
    explicit COverTrackItem(MidiView* view);

    // The track number the header stands for (its track is looked up anew
    // on every use: 127, or a number past the main table, stands for none).
    int m_trackNumber = 127;
    CMidiTrack* Track() const;

    int OnLButtonUp(MidiView& view, unsigned keys, int x, int y, int hit) override;
    int OnRButtonUp(MidiView& view, unsigned keys, int x, int y, int hit) override;
    int OnLButtonDblClk(MidiView& view, unsigned keys, int x, int y, int hit) override;

    // After a release that ended a drag: the header column takes the
    // outline's width and the lanes its height, in whole pixels with the top
    // of the first lane kept in place. 0 when nothing was resized.
    int ApplyResize(int answer, std::uint16_t flagsBefore, MidiView& view);

private:
    void SelectTracks(CMidiSong& song, CMidiTrack& track, unsigned keys) const;
};

class COverTitleItem : public CMidItem {
public:
    explicit COverTitleItem(MidiView* view);

    int OnLButtonUp(MidiView& view, unsigned keys, int x, int y, int hit) override;
    int OnRButtonUp(MidiView& view, unsigned keys, int x, int y, int hit) override;
    int OnLButtonDblClk(MidiView& view, unsigned keys, int x, int y, int hit) override;

    // After a release that ended a drag: the header column takes the
    // outline's width and the title lane its height. Answers 1 after a drag,
    // else the answer given.
    int ApplyResize(int answer, std::uint16_t flagsBefore, MidiView& view);
};

// The current document's title, at most 79 characters; its length.
int GetDocumentTitleText(std::string& text);

// New items for a view; null when memory is short.
COverTrackItem* NewOverTrackItem(MidiView* view);
COverTitleItem* NewOverTitleItem(MidiView* view);

}  // namespace lyr
