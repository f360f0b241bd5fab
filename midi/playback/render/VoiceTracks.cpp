/*
 * Prepares the tracks and voices of the score for playback. The port setup goes out first; then a
 * cursor row is led through every score part, page, system and staff, naming the track of each
 * staff's part and setting up the voices of the staff the row stands on. A voice needs a port and
 * channel pair before its playback settings are passed on, and one with stems may be given a free
 * pair on the way. The row is shared by all these steps, so each must leave it where the next
 * expects it.
 */
#include "midi/playback/render/VoiceTracks.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "midi/playback/render/KeptRow.h"
#include "midi/playback/render/OutputSlots.h"
#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/playback/link/MidiPortSetup.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/parts/PartNames.h"
#include "store/parts/PortBytes.h"
#include "store/parts/SoloMute.h"
#include "store/parts/VoiceChannels.h"
#include "store/parts/VoiceDefaults.h"
#include "store/parts/VoiceLayout.h"
#include "store/parts/VoiceQueries.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

using namespace layout;

int InstrumentCount(ScoreData data) {
    return fld::U16(EmfInstrumentTable(data), instruments::kCount);
}

// The part's name as the row's score part holds it; empty when it has none.
std::string PartNameOf(ScoreData data, int row, int part) {
    // The name may fill its field without a terminator, so the length is bounded by the field. The
    // string is a copy that no longer depends on the store's bytes.
    std::span<std::uint8_t> name;
    if (!EmfGetPartName(data, row, part, &name, nullptr) || name.empty()) return {};
    const auto* text = reinterpret_cast<const char*>(name.data());
    return std::string(text, strnlen(text, name.size()));
}

// Stricter than HasBothSet, which only asks that neither byte is kUnassigned. A voice with both
// bytes set but one out of range therefore gets no new pair and no setup either.
bool HasPair(std::span<const std::uint8_t> entry) {
    return entry[voiceentry::kPort] < kMidiPorts && entry[voiceentry::kChannel] < kMidiChannels;
}
bool HasBothSet(std::span<const std::uint8_t> entry) {
    return entry[voiceentry::kPort] != kUnassigned && entry[voiceentry::kChannel] != kUnassigned;
}

// Gives a voice without a full pair but with stems on the staff the next
// free pair of the score.
void AssignFreePair(ScoreData data, int row, int part, int voice) {
    int port = 0;
    int channel = 0;
    // The drum channel is not handed out to a voice; the voice then stays as it was.
    if (!EmfNextFreeChannel(data, &port, &channel) || channel == kDrumChannel) return;
    EmfSetVoiceChannel(data, row, part, voice, port, channel, 1);
}

void SetupVoice(const ScoreMidiContext& ctx, int row, int scorePart, int part, int voice, std::uint8_t instrument,
                bool hasStems, const std::string& name, bool sendVolume) {
    std::span<std::uint8_t> entry = EmfVoiceMidiEntry(ctx.data, row, part, voice);
    if (entry.size() < voiceentry::kSize) return;
    if (!HasBothSet(entry) && hasStems) AssignFreePair(ctx.data, row, part, voice);
    // Tested after the assignment so that a pair just given counts. A voice without stems is not
    // given one, but is still set up if it already has a valid pair.
    if (!HasPair(entry)) return;

    VoicePlayback playback;
    if (!EmfGetVoicePlayback(ctx.data, row, part, voice, &playback)) return;
    ScoreInstrument setup;
    setup.voice = static_cast<std::uint8_t>(voice);
    setup.instrument = instrument;
    setup.name = name;
    setup.program = static_cast<std::uint8_t>(playback.program);
    setup.channel = entry[voiceentry::kChannel];
    setup.port = entry[voiceentry::kPort];
    setup.transposition = playback.transposition;
    setup.pan = playback.pan;
    setup.volume = static_cast<std::uint8_t>(playback.volume);
    // A soloed voice plays even when muted.
    setup.solo = EmfIsVoiceSolo(ctx.data, row, part, voice) != 0;
    setup.mute = entry[voiceentry::kMute] != 0 && !setup.solo;
    setup.sendVolume = sendVolume;
    ScoreMidi_SetInstrument(ctx.header, ctx.data, scorePart, part, setup);
}

}  // namespace

int ScoreMidi_SetupStaffVoices(const ScoreMidiContext& ctx, int row, bool sendVolume) {
    std::span<std::uint8_t> table = EmfCurrentStaffTable(ctx.data, row);
    std::span<std::uint8_t> block = EmfCurrentStaffBlock(ctx.data, row);
    const int index = EmfCurStaff(ctx.data, row);
    // Nothing has been changed yet when this returns 0. The index must be in range because it
    // selects the staff's entry in the table below.
    if (table.size() < stafftable::kSize || block.size() < staff::kStream || index < 0 || index >= kMaxStaves) return 0;
    const KeptRow kept(ctx.data, row);
    // Two numbers that are easily mixed up: the score part the row is in, and the part within it
    // that this staff carries. Track calls take both, in this order.
    const int scorePart = EmfCurPart(ctx.data, row);
    const int part = EmfPartOfStaff(ctx.data, row);
    const int count = InstrumentCount(ctx.data);
    const std::string name = PartNameOf(ctx.data, row, part);
    for (int voice = 0; voice < kVoicesPerPart; ++voice) {
        const int stored = fld::U8(table, stafftable::Entry(index) + stafftable::kInstruments + static_cast<std::size_t>(voice));
        // A stored number past the table wraps round: 10 with 8 instruments becomes 2. An empty
        // table gives 0 and avoids dividing by zero.
        const auto instrument = static_cast<std::uint8_t>(count > 0 ? stored % count : 0);
        // Done for every voice, even one that SetupVoice then skips for want of a pair.
        ScoreMidi_AddTrackChannel(ctx.header, ctx.data, scorePart, part, static_cast<std::uint8_t>(voice), instrument);
        // The staff block keeps one 16-bit counter per voice; any value but zero counts as having
        // stems.
        const bool hasStems = fld::U16(block, staff::kVoiceCounters + 2 * static_cast<std::size_t>(voice)) != 0;
        SetupVoice(ctx, row, scorePart, part, voice, instrument, hasStems, name, sendVolume);
    }
    // The linked document looks parts up on a cursor row of its own, which
    // can be this one (the store renders on its scratch row): the row goes
    // back to the staff it stood on.
    if (EmfCursorDepth(ctx.data, row) != kDepthStaff || EmfCurStaff(ctx.data, row) != index) kept.Restore();
    return 1;
}

// Without instruments ScoreMidi_SetupTracks still names the tracks but sets up no voices.
bool ScoreMidi_HasInstruments(ScoreData data) { return InstrumentCount(data) > 0; }

int ScoreMidi_SetupTracks(const ScoreMidiContext& ctx, int row, bool sendVolume) {
    std::array<std::uint8_t, portbytes::kCount> volumes{};
    for (int port = 0; port < portbytes::kCount; ++port) {
        volumes[static_cast<std::size_t>(port)] = static_cast<std::uint8_t>(EmfGetPortByte(ctx.data, port));
    }
    MidiLink_SendPortSetup(ctx.header, ctx.data, volumes, static_cast<std::int8_t>(EmfGetMidiExtraByte(ctx.data)));

    SavedCursor saved{};
    EmfSaveCursor(ctx.data, row, saved);
    const bool instruments = InstrumentCount(ctx.data) > 0;
    const int scoreParts = EmfPartCount(ctx.data, row);
    for (int scorePart = 0; scorePart < scoreParts; ++scorePart) {
        if (!EmfSeekPart(ctx.data, row, scorePart)) continue;
        for (int page = 0; page < EmfPageCount(ctx.data, row); ++page) {
            if (!EmfSeekPage(ctx.data, row, page)) continue;
            for (int system = 0; system < EmfSystemCount(ctx.data, row); ++system) {
                if (!EmfSeekSystem(ctx.data, row, system)) continue;
                // Page, system and staff counts are asked of the row again on each round, so the
                // row must still be inside this system after a staff was set up.
                for (int staffIndex = 0; staffIndex < EmfStaffCount(ctx.data, row); ++staffIndex) {
                    const bool onStaff = EmfSeekStaff(ctx.data, row, staffIndex) == kDepthStaff;
                    // For a staff that cannot be reached its index stands in as the part number,
                    // so a track is still named; its voices are skipped because they are read from
                    // the staff under the row.
                    const int part = onStaff ? EmfPartOfStaff(ctx.data, row) : staffIndex;
                    ScoreMidi_SetTrackName(ctx.header, ctx.data, scorePart, part, PartNameOf(ctx.data, row, part), false);
                    if (instruments && onStaff) ScoreMidi_SetupStaffVoices(ctx, row, sendVolume);
                }
            }
        }
        // Runs even when the score part had no page, system or staff to visit.
        ScoreMidi_EnsureTrack(ctx.header, ctx.data, scorePart, 0);
    }
    EmfRestoreCursor(ctx.data, row, saved);
    return 1;
}

}  // namespace lyr
