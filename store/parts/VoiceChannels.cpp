/*
 * Gives voices their port and channel and hands out pairs nobody uses. New pairs are written by
 * SetPair, which keeps the use counts, the solo mark and the shared settings in step with the
 * voice entry. The allocator's position is stored in the score data, so successive requests
 * continue one walk over the output channels, where a pair is free while its use count is 0. Full
 * assignment restarts that walk, empties inactive voices off the drum channel and then serves the
 * voices that are in use but have no pair.
 */
#include "store/parts/VoiceChannels.h"

#include <optional>

#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/parts/MidiState.h"
#include "store/parts/OutputChannels.h"
#include "store/parts/PartTables.h"
#include "store/parts/VoiceLayout.h"
#include "store/parts/VoiceUsage.h"

namespace lyr {

using namespace layout;
using parts::Bytes;

namespace {


bool IsByte(int value) { return value >= 0 && value <= 255; }

void SetPair(Bytes dataBytes, Bytes table, int part, unsigned voices, int port, int channel) {
    for (int v = 0; v < kVoicesPerPart; ++v) {
        if ((voices & (1u << v)) == 0) continue;
        Bytes entry = parts::VoiceEntry(table, part, v);
        const int oldPort = entry[voiceentry::kPort];
        const int oldChannel = entry[voiceentry::kChannel];
        if (oldPort == port && oldChannel == channel) continue;
        const bool active = entry[voiceentry::kActive] != 0;
        // Only active voices are counted. Moving one from port 0, channel 2 to channel 5 takes a
        // use from the first pair and adds one to the second; an inactive voice moves without
        // touching either count.
        if (active) parts::CountUse(dataBytes, oldPort, oldChannel, false);
        // The old pair is compared, so this has to happen before the entry is overwritten.
        if (parts::IsSoloPair(dataBytes, oldPort, oldChannel)) parts::ClearSolo(dataBytes);
        entry[voiceentry::kPort] = static_cast<std::uint8_t>(port);
        entry[voiceentry::kChannel] = static_cast<std::uint8_t>(channel);
        if (active) parts::CountUse(dataBytes, port, channel, true);
        // Runs after the new pair is stored, since the donor is found by it. If no other voice is
        // on the pair, the voice keeps its own settings.
        parts::TakeSharedSettings(dataBytes, table, entry);
    }
}

bool IsFree(Bytes dataBytes, const OutputChannel& at) { return parts::UseCount(dataBytes, at.port, at.channel) == 0; }

// The first free pair after `from` in one round of the walk, leaving out
// `skip` (the pair just handed out, which the walk passes again on its way
// back).
std::optional<OutputChannel> FindFree(Bytes dataBytes, OutputChannel from, const OutputChannel* skip) {
    OutputChannel at = from;
    const int length = OutputWalkLength();
    for (int i = 0; i < length; ++i) {
        // Steps before testing, so the starting pair is not the first candidate; callers that want
        // it test it themselves.
        at = NextOutputChannel(at);
        if ((!skip || !at.SamePair(*skip)) && IsFree(dataBytes, at)) return at;
    }
    return std::nullopt;
}

// Step 0 marks an allocator that has not started, which is the state full assignment stores. The
// drum channel is off the walk, so it is not handed out as a free channel.
bool OnWalk(const OutputChannel& at) {
    return at.step != 0 && at.port >= 0 && at.port < OutputPortCount() && at.channel >= 0 &&
           at.channel < kMidiChannels && at.channel != kDrumChannel;
}

}  // namespace

int EmfSetVoiceChannel(ScoreData data, int row, int part, int voice, int portOrDevice, int channel, int raw) {
    Bytes table = parts::PartTableOfRow(data, row);
    const unsigned voices = parts::SetterVoices(table, part, voice);
    if (voices == 0 || !IsByte(portOrDevice) || !IsByte(channel)) return 0;
    const int port = raw ? portOrDevice : OutDeviceToPort(portOrDevice);
    // Checked again after the conversion, because the entry stores the port in a single byte.
    if (!IsByte(port)) return 0;
    SetPair(parts::DataBytesOf(data), table, part, voices, port, channel);
    return 1;
}

int EmfNextFreeChannel(ScoreData data, int* port, int* channel) {
    Bytes dataBytes = parts::DataBytesOf(data);
    if (dataBytes.empty()) return 0;
    // Not started, or left off the walk when the enabled devices changed: start afresh.
    OutputChannel handed = parts::Allocator(dataBytes);
    if (!OnWalk(handed)) handed = FirstOutputChannel();
    // A started allocator stands on a pair that was free; counts may have changed since.
    const std::optional<OutputChannel> found =
        IsFree(dataBytes, handed) ? std::optional(handed) : FindFree(dataBytes, handed, nullptr);
    // With every pair taken the call still answers 1 and reports port 0, channel 0, so a result of
    // 1 does not promise an unused pair.
    if (!found) {
        if (port) *port = 0;
        if (channel) *channel = 0;
        parts::SetAllocator(dataBytes, OutputChannel{0, 0, 1});
        return 1;
    }
    handed = *found;
    // Moves on to the next free pair in advance. The one handed out has no use counted yet, as the
    // caller assigns it afterwards, so it must be skipped or it could be found again. If it was
    // the last free pair, the allocator stays on it.
    parts::SetAllocator(dataBytes, FindFree(dataBytes, handed, &handed).value_or(handed));
    if (port) *port = handed.port;
    if (channel) *channel = handed.channel;
    return 1;
}

int EmfAssignMidiChannels(ScoreData data) {
    Bytes dataBytes = parts::DataBytesOf(data);
    if (dataBytes.empty()) return 0;
    parts::SetAllocator(dataBytes, OutputChannel{0, 0, 0});
    parts::ClearSolo(dataBytes);
    ChildTable scoreParts = ChildrenOfBlock(dataBytes, kLevelPart);
    for (int i = 0; i < scoreParts.Count(); ++i) {
        Bytes table = parts::PartTableOfBlock(scoreParts.Child(i).Bytes());
        if (table.empty()) continue;
        for (int p = 0; p < kPartsPerScorePart; ++p) {
            for (int v = 0; v < kVoicesPerPart; ++v) {
                Bytes entry = parts::VoiceEntry(table, p, v);
                // Inactive voices are not in the use counts, so their pairs can be wiped without
                // counting down. Active voices and those on the drum channel keep theirs.
                if (entry[voiceentry::kActive] == 0 && entry[voiceentry::kChannel] != kDrumChannel) {
                    entry[voiceentry::kPort] = kUnassigned;
                    entry[voiceentry::kChannel] = kUnassigned;
                }
            }
        }
        VoiceUsageTable usage;
        // A score part whose usage cannot be read gets no new channels, but its inactive voices
        // have already been emptied.
        if (!EmfPartVoiceUsage(data, kScratchRow, i, usage)) continue;
        // The wipe above covers all part positions, while new channels go only to parts below the
        // count.
        const int count = parts::PartCount(table);
        for (int p = 0; p < count; ++p) {
            for (int v = 0; v < kVoicesPerPart; ++v) {
                if (usage[static_cast<std::size_t>(p)][static_cast<std::size_t>(v)] == 0 ||
                    parts::HasPair(parts::VoiceEntry(table, p, v))) {
                    continue;
                }
                int port = 0;
                int channel = 0;
                EmfNextFreeChannel(data, &port, &channel);
                // The pair is written before the next request, so the count of an active voice is
                // up to date when the allocator tests for free pairs again.
                SetPair(dataBytes, table, p, 1u << v, port, channel);
            }
        }
    }
    return 1;
}

}  // namespace lyr
