// The keyboard of a track in the piano roll.

#include <stdexcept>

#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/items/KeyBoardSeam.h"
#include "midi/sequencer/items/MidiView.h"

namespace lyr {

std::int32_t CMidiSong::DrawTrackKeyboard(int number, MidiView& view, CCoordMap& dc, CMidItemList* items,
                                          const RECT& clip, const std::array<RECT, 4>& extents) const {
    const int last = GetLastTrack();
    if (view.m_noKeyboard) return 0;
    // A single-track file keeps everything in track 0.
    if (m_header.m_wFormat == 0) number = 0;
    // This test comes after the format rule, so in a format 0 file number 5 has already become 0
    // and passes.
    if (last == kNoTrack || number < 0 || number > last) return 0;
    const CMidiTrack* track = GetTrack(number);
    if (!track) return 0;
    int row = 0;
    try {
        // The view's slot counts from 1, so slot 1 asks for channel 0, and slot 0 wraps to 255. A
        // channel the track refuses with an exception gets row 0, as does a negative row below.
        row = track->GetNameTable(static_cast<std::uint8_t>(view.m_channelSlot - 1));
    } catch (const std::invalid_argument&) {
        row = 0;
    }
    return KeyBoardCalls().DrawKeyboard(track, view, dc, items, clip, extents, row < 0 ? 0 : row);
}

}  // namespace lyr
