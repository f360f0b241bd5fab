/*
 * Sets and queries the solo mark of a score and changes mute flags to match a solo request. The
 * mark lives in the score data and names a single pair, while mute is a setting in each voice
 * entry. Soloing a channel therefore stores the mark and unmutes its voices, whereas soloing a
 * part clears the mark and mutes the others.
 */
#include "store/parts/SoloMute.h"

#include "store/parts/MidiState.h"
#include "store/parts/PartTables.h"
#include "store/parts/VoiceLayout.h"

namespace lyr {

using namespace layout;
using parts::Bytes;

namespace {

void MuteOtherParts(Bytes dataBytes, Bytes rowTable, int soloPart) {
    parts::ForEachSharingTable(dataBytes, rowTable, [&](Bytes table) {
        for (int p = 0; p < kPartsPerScorePart; ++p) {
            // The part number alone is not enough: when part 2 is soloed, part 2 of another score
            // part has to be muted, so the table address is compared as well.
            if (table.data() == rowTable.data() && p == soloPart) continue;
            for (int v = 0; v < kVoicesPerPart; ++v) parts::VoiceEntry(table, p, v)[voiceentry::kMute] = 1;
        }
        return true;
    });
}

// Voices on one pair share their settings, so all of them are unmuted together and their mute
// flags stay equal.
void UnmutePair(Bytes dataBytes, Bytes rowTable, int port, int channel) {
    parts::ForEachSharingTable(dataBytes, rowTable, [&](Bytes table) {
        for (int p = 0; p < kPartsPerScorePart; ++p) {
            for (int v = 0; v < kVoicesPerPart; ++v) {
                Bytes entry = parts::VoiceEntry(table, p, v);
                if (entry[voiceentry::kPort] == port && entry[voiceentry::kChannel] == channel) {
                    entry[voiceentry::kMute] = 0;
                }
            }
        }
        return true;
    });
}

}  // namespace

int EmfSetSoloMark(ScoreData data, int port, int channel) {
    Bytes dataBytes = parts::DataBytesOf(data);
    if (dataBytes.empty() || !parts::IsCountedPair(port, channel)) return 0;
    parts::StoreSoloMark(dataBytes, port, channel);
    return 1;
}

int EmfClearSoloMark(ScoreData data) {
    Bytes dataBytes = parts::DataBytesOf(data);
    if (dataBytes.empty()) return 0;
    parts::ClearSolo(dataBytes);
    return 1;
}

int EmfIsSoloChannel(ScoreData data, int port, int channel, int otherwise) {
    Bytes dataBytes = parts::DataBytesOf(data);
    // Null outputs: only whether a mark is set matters here.
    if (!parts::SoloMark(dataBytes, nullptr, nullptr)) return otherwise;
    return parts::IsSoloPair(dataBytes, port, channel) ? 1 : 0;
}

int EmfIsVoiceSolo(ScoreData data, int row, int part, int voice) {
    Bytes entry = parts::GetterEntry(data, row, part, voice);
    return !entry.empty() && parts::EntryIsSolo(parts::DataBytesOf(data), entry) ? 1 : 0;
}

int EmfIsVoiceSilenced(ScoreData data, int row, int part, int voice) {
    Bytes entry = parts::GetterEntry(data, row, part, voice);
    return !entry.empty() && parts::EntryIsSilenced(parts::DataBytesOf(data), entry) ? 1 : 0;
}

int EmfMarkVoiceChannel(ScoreData data, int row, int part, int voice, int on) {
    Bytes table = parts::PartTableOfRow(data, row);
    Bytes dataBytes = parts::DataBytesOf(data);
    if (!parts::VoicePartInRange(table, part) || dataBytes.empty()) return 0;
    if (voice != kUnassigned && (voice < 0 || voice >= kVoicesPerPart)) return 0;
    // Part and voice were checked above, so even switching off is refused when they are out of
    // range.
    if (on == 0) {
        parts::ClearSolo(dataBytes);
        return 1;
    }
    if (voice == kUnassigned) {
        parts::ClearSolo(dataBytes);
        MuteOtherParts(dataBytes, table, part);
        return 1;
    }
    Bytes entry = parts::VoiceEntry(table, part, voice);
    const int port = entry[voiceentry::kPort];
    const int channel = entry[voiceentry::kChannel];
    // Tested before anything is written, so a voice without a usable pair leaves the earlier mark
    // in place.
    if (!parts::IsCountedPair(port, channel)) return 0;
    parts::StoreSoloMark(dataBytes, port, channel);
    UnmutePair(dataBytes, table, port, channel);
    return 1;
}

}  // namespace lyr
