/*
 * Answers how a voice sounds by locating its ten-byte entry and resolving what the entry leaves to
 * the instrument table and the score-wide solo mark. The simple getters return one stored value,
 * while the playback query gathers everything into a VoicePlayback, which it hands over only on
 * success. The comparison of two voices builds on that query, and the check of a whole part builds
 * on the comparison. Nothing here changes the score data.
 */
#include "store/parts/VoiceQueries.h"

#include "store/parts/MidiState.h"
#include "store/parts/OutputChannels.h"
#include "store/parts/PartTables.h"
#include "store/parts/VoiceLayout.h"

namespace lyr {

using namespace layout;
using parts::Bytes;

namespace {

// Port and channel are left out on purpose: two voices on different channels still play alike when
// the rest agrees.
bool PlayAlike(const VoicePlayback& a, const VoicePlayback& b) {
    return a.program == b.program && a.silenced == b.silenced && a.solo == b.solo && a.volume == b.volume &&
           a.pan == b.pan && a.transposition == b.transposition;
}

}  // namespace

int EmfGetVoiceChannel(ScoreData data, int row, int part, int voice, int* device, int* channel) {
    Bytes entry = parts::GetterEntry(data, row, part, voice);
    if (entry.empty()) return 0;
    if (device) *device = PortToOutDevice(entry[voiceentry::kPort]);
    if (channel) *channel = entry[voiceentry::kChannel];
    return 1;
}

int EmfVoiceOutDevice(ScoreData data, int row, int part, int voice) {
    int device = 0;
    return EmfGetVoiceChannel(data, row, part, voice, &device, nullptr) ? device : 0;
}

int EmfVoiceChannelByte(ScoreData data, int row, int part, int voice) {
    Bytes entry = parts::GetterEntry(data, row, part, voice);
    return entry.empty() ? 0 : entry[voiceentry::kChannel];
}

int EmfGetVoiceActiveFlag(ScoreData data, int row, int part, int voice) {
    Bytes entry = parts::GetterEntry(data, row, part, voice);
    return entry.empty() ? 0 : entry[voiceentry::kActive];
}

int EmfGetVoiceProgram(ScoreData data, int row, int part, int voice) {
    Bytes table = parts::PartTableOfRow(data, row);
    const int v = parts::GetterVoice(table, part, voice);
    if (v < 0) return 0;
    return parts::VoiceProgram(parts::InstrumentsOf(parts::DataBytesOf(data)), table, part, v);
}

int EmfGetVoicePlayback(ScoreData data, int row, int part, int voice, VoicePlayback* playback) {
    Bytes table = parts::PartTableOfRow(data, row);
    const int v = parts::GetterVoice(table, part, voice);
    if (v < 0 || !playback) return 0;
    Bytes dataBytes = parts::DataBytesOf(data);
    Bytes instruments = parts::InstrumentsOf(dataBytes);
    Bytes entry = parts::VoiceEntry(table, part, v);
    VoicePlayback result;
    result.port = entry[voiceentry::kPort];
    result.channel = entry[voiceentry::kChannel];
    result.program = parts::VoiceProgram(instruments, table, part, v);
    result.transposition = parts::VoiceTransposition(instruments, table, part, v);
    result.volume = entry[voiceentry::kVolume];
    // The cast restores the sign: a stored 226 becomes -30.
    result.pan = static_cast<std::int8_t>(entry[voiceentry::kPan]);
    result.silenced = parts::EntryIsSilenced(dataBytes, entry) ? 1 : 0;
    // Needs the silenced result first. A muted voice on the soloed channel reports silenced 1 and
    // solo 0, so the two are never both 1.
    result.solo = parts::EntryIsSolo(dataBytes, entry) && !result.silenced ? 1 : 0;
    *playback = result;
    return 1;
}

int EmfVoicesPlayAlike(ScoreData data, int row, int part, int voiceA, int voiceB) {
    VoicePlayback a;
    VoicePlayback b;
    if (!EmfGetVoicePlayback(data, row, part, voiceA, &a) || !EmfGetVoicePlayback(data, row, part, voiceB, &b)) {
        // A failed query counts as alike, so it gives no reason to play a part voice by voice.
        return 1;
    }
    return PlayAlike(a, b) ? 1 : 0;
}

int EmfSingleAssignedVoice(ScoreData data, int row, int part, int* voice) {
    // Set before the range check, so the caller finds 255 even when the part is refused.
    if (voice) *voice = kUnassigned;
    Bytes table = parts::PartTableOfRow(data, row);
    if (!parts::VoicePartInRange(table, part)) return 0;
    int first = -1;
    int assigned = 0;
    int result = 0;
    for (int v = 0; v < kVoicesPerPart; ++v) {
        if (!parts::HasAnyPair(parts::VoiceEntry(table, part, v))) continue;
        ++assigned;
        // Comparing with the first assigned voice is enough, since playing alike is plain
        // equality. With voices 1 and 3 assigned at different volumes, first is 1, assigned
        // reaches 2, the result is 1 and the voice stays 255.
        if (first < 0) {
            first = v;
        } else if (!EmfVoicesPlayAlike(data, row, part, first, v)) {
            result = 1;
        }
    }
    if (voice && assigned == 1) *voice = first;
    return result;
}

}  // namespace lyr
