#pragma once
// Byte layouts of the part and voice tables of a score part block, the
// instrument table and the score-wide MIDI state of the score data block.

#include <cstddef>

#include "store/blocks/BlockLayouts.h"

namespace lyr::layout {

inline constexpr int kPartsPerScorePart = 36;
inline constexpr int kVoicesPerPart = 4;
inline constexpr int kMidiPorts = 32;
inline constexpr int kMidiChannels = 16;
inline constexpr int kDrumChannel = 9;
inline constexpr int kUnassigned = 255;     // a voice's port or channel, or the solo mark, when not set

// The part table: the part of a score part block from its staff table on
// (staff table, part entries, voice entries), as the structure dialogs copy it.
namespace parttable {
inline constexpr std::size_t kStaffTable = 0;
inline constexpr std::size_t kParts = part::kNameEntries - part::kStaffTable;     // 36 part entries
inline constexpr std::size_t kVoices = part::kVoiceEntries - part::kStaffTable;   // 36 x 4 voice entries
inline constexpr std::size_t kSize = part::kTablesSize;
}  // namespace parttable

// Part entry: instrument index (-1: own name and abbreviation), name, abbreviation.
namespace partentry {
inline constexpr std::size_t kSize = 146;
inline constexpr std::size_t kInstrument = 0;
inline constexpr std::size_t kName = 2;
inline constexpr std::size_t kNameSize = 128;
inline constexpr std::size_t kAbbreviation = 130;
inline constexpr std::size_t kAbbreviationSize = 16;
inline constexpr int kOwnName = -1;
}  // namespace partentry

// Voice MIDI entry: ten bytes.
namespace voiceentry {
inline constexpr std::size_t kSize = 10;
inline constexpr std::size_t kPort = 0;
inline constexpr std::size_t kChannel = 1;
inline constexpr std::size_t kActive = 2;
inline constexpr std::size_t kProgramFromInstrument = 3;
inline constexpr std::size_t kProgram = 4;
inline constexpr std::size_t kMute = 5;
inline constexpr std::size_t kVolume = 6;
inline constexpr std::size_t kPan = 7;            // signed
inline constexpr std::size_t kTransposeFromInstrument = 8;
inline constexpr std::size_t kTransposition = 9;  // signed
inline constexpr int kDefaultVolume = 100;
}  // namespace voiceentry

// The instrument table's layout is the score data's own.
namespace instrument = layout::instruments;

// Score-wide MIDI state, relative to data::kMidiState.
namespace midistate {
inline constexpr std::size_t kAllocPort = 0;
inline constexpr std::size_t kAllocChannel = 1;
inline constexpr std::size_t kAllocStep = 2;      // 16-bit signed: +1 or -1 while started, 0 when not
inline constexpr std::size_t kSoloPort = 4;
inline constexpr std::size_t kSoloChannel = 5;
inline constexpr std::size_t kUseCounts = 6;      // port x 16 + channel
}  // namespace midistate

// Port bytes, relative to data::kPortBytes.
namespace portbytes {
inline constexpr int kCount = 32;
inline constexpr std::size_t kExtra = 32;
inline constexpr int kDefault = 80;
}  // namespace portbytes

static_assert(parttable::kParts + kPartsPerScorePart * partentry::kSize == parttable::kVoices);
static_assert(parttable::kVoices + kPartsPerScorePart * kVoicesPerPart * voiceentry::kSize == parttable::kSize);
static_assert(instrument::Entry(instrument::kMaxEntries) == data::kInstrumentsSize);
static_assert(midistate::kUseCounts + kMidiPorts * kMidiChannels == data::kMidiStateSize);
static_assert(portbytes::kExtra + 1 == data::kPortBytesSize);

}  // namespace lyr::layout
