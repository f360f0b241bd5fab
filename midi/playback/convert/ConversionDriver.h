#pragma once
// The conversion of the current MIDI document's song into a new, empty
// score: the options asked until the user accepts a layout, the empty score
// built, every staff written, then the tempo, the parts' MIDI settings, the
// signatures, a fresh MIDI rendering and every chord laid out again.
// Synchronisation with the score's MIDI rendering stays off while it runs
// (back on however it ends, but for the rendering in the middle).

#include <functional>
#include <string>
#include <vector>

namespace lyr {

class CEMFScore;
class CMidiSong;

// What the conversion asks of the MIDI document besides its song (which
// comes through the sequencer's hooks, as the current document's).
struct MidiConversionSource {
    std::string title;
    int soloKey = -1;            // the document's solo channel key, -1 none
    bool checkOverlaps = false;  // the document's option to look for overlapping notes
    // Stops the document's player when it plays or records.
    std::function<void()> stopPlayer;
};

enum class ConversionResult {
    kConverted,
    kNothingToConvert,  // no track that becomes a staff has notes but drums
    kCancelled,         // options cancelled, too many staves, page limit refused
    kFailed,            // the empty score could not be built, or Single Voice refused
};

struct ConversionOutcome {
    ConversionResult result = ConversionResult::kCancelled;
    // Notes the voice split could not place, and the tracks they were in.
    int droppedNotes = 0;
    std::vector<int> droppedTracks;
};

// The message shown when Single Voice is chosen for tracks of several channels.
inline constexpr const char* kSingleVoiceRefusal =
    "You selected Single Voice on a file that appears to contain more than one voice per track. "
    "Please select \"Multiple Voices\" and try again.\n\n";

ConversionOutcome MidiToScore_Convert(CEMFScore& score, const MidiConversionSource& source);

// How many "Systems per Page" counts the options offer for the song:
// 32 / the staves of a system.
int SystemsPerPageChoices(bool singleTrack, bool byMidiChannel);

// The tracks after the conductor's that become staves: those with notes
// on a channel other than the drums' (drum notes are not written, and a
// track of lyrics or text alone has nothing to show on a staff).
std::vector<int> TracksWithStaves(const CMidiSong& song);

// The plain words that report dropped notes; empty when none were dropped.
std::string DroppedNotesText(const ConversionOutcome& outcome);

}  // namespace lyr
