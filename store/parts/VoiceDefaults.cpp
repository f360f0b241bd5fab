/*
 * Writes default values into the voice entries of score parts and into the score-wide MIDI state
 * that goes with them. Work on one score part starts from its block; score-wide work starts from
 * the data bytes and visits all 36 x 4 entries of a part table, whatever its part count. Entries
 * are changed in place, through spans into the score data. When the score data or the block is
 * missing, the resets return 0 before writing anything.
 */
#include "store/parts/VoiceDefaults.h"

#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/parts/MidiState.h"
#include "store/parts/PartTables.h"
#include "store/parts/PortBytes.h"
#include "store/parts/VoiceLayout.h"

namespace lyr {

using namespace layout;
using parts::Bytes;

namespace {

constexpr std::uint8_t kSpreadFlag = 0x08;
constexpr int kSpreadPan = 30;

// Calls `change` for every voice entry of every score part.
template <typename Change>
void ForEveryVoice(Bytes dataBytes, Change change) {
    parts::ForEachScorePart(dataBytes, [&](Bytes table) {
        for (int part = 0; part < kPartsPerScorePart; ++part) {
            for (int voice = 0; voice < kVoicesPerPart; ++voice) change(parts::VoiceEntry(table, part, voice));
        }
        return true;
    });
}

void ResetVoicesOfBlock(Bytes partBlock) {
    Bytes table = parts::PartTableOfBlock(partBlock);
    if (table.empty()) return;
    // The count must be exactly 2: with the flag set and three parts, all pans stay at the
    // default.
    const bool spread = (partBlock[part::kFlags] & kSpreadFlag) != 0 && parts::PartCount(table) == 2;
    for (int p = 0; p < kPartsPerScorePart; ++p) {
        for (int voice = 0; voice < kVoicesPerPart; ++voice) {
            Bytes entry = parts::VoiceEntry(table, p, voice);
            parts::SetVoiceDefaults(entry);
            // Has to follow SetVoiceDefaults, which would put the pan back to 0. The byte is
            // signed, so -30 is stored as 226.
            if (spread) entry[voiceentry::kPan] = static_cast<std::uint8_t>(p % 2 == 0 ? kSpreadPan : -kSpreadPan);
        }
    }
}

}  // namespace

std::span<std::uint8_t> EmfVoiceMidiEntry(ScoreData data, int row, int part, int voice) {
    Bytes table = parts::PartTableOfRow(data, row);
    // A negative result means that the part or voice is out of range, so no entry may be addressed
    // with it.
    const int v = parts::GetterVoice(table, part, voice);
    return v < 0 ? Bytes{} : parts::VoiceEntry(table, part, v);
}

int EmfResetPartVoices(ScoreData data, int row) {
    Bytes block = parts::PartBlockOfRow(data, row);
    if (block.empty()) return 0;
    ResetVoicesOfBlock(block);
    return 1;
}

int EmfResetAllParts(ScoreData data) {
    Bytes dataBytes = parts::DataBytesOf(data);
    if (dataBytes.empty()) return 0;
    ChildTable scoreParts = ChildrenOfBlock(dataBytes, kLevelPart);
    for (int i = 0; i < scoreParts.Count(); ++i) ResetVoicesOfBlock(scoreParts.Child(i).Bytes());
    return EmfResetPortBytes(data);
}

int EmfResetVoiceChannels(ScoreData data) {
    Bytes dataBytes = parts::DataBytesOf(data);
    if (dataBytes.empty()) return 0;
    EmfResetPortBytes(data);
    ForEveryVoice(dataBytes, [](Bytes entry) { parts::SetSettingDefaults(entry); });
    parts::ClearSolo(dataBytes);
    return 1;
}

int EmfClearVoiceChannels(ScoreData data) {
    Bytes dataBytes = parts::DataBytesOf(data);
    if (dataBytes.empty()) return 0;
    parts::SetAllocator(dataBytes, OutputChannel{0, 0, 0});
    // The counts stand for active voices, so they are zeroed along with the active flags below;
    // clearing only one of the two would leave them out of step.
    parts::ClearUseCounts(dataBytes);
    parts::ClearSolo(dataBytes);
    ForEveryVoice(dataBytes, [](Bytes entry) {
        entry[voiceentry::kPort] = kUnassigned;
        entry[voiceentry::kChannel] = kUnassigned;
        entry[voiceentry::kActive] = 0;
    });
    return 1;
}

}  // namespace lyr
