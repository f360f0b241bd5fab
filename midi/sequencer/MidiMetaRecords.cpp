// Standard MIDI File records of meta events.

#include <algorithm>
#include <string>

#include "midi/sequencer/MidiChunkFile.h"
#include "midi/sequencer/MidiRecordWriter.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSystemEvents.h"

namespace lyr {
namespace {

// MIDI clocks per whole note: a time signature's beat is written in clocks,
// 24 to the quarter note, and kept in the song's ticks.
constexpr std::uint32_t kClocksPerWhole = 96;

std::uint8_t ClampByte(std::uint32_t value, std::uint32_t low) {
    return static_cast<std::uint8_t>(std::clamp<std::uint32_t>(value, low, 255));
}

// The clocks of one beat of the meter's denominator (2 to the power).
std::uint8_t DefaultClocks(std::uint8_t denominatorPower) {
    return static_cast<std::uint8_t>(
        std::max<std::uint32_t>(kClocksPerWhole >> std::min(denominatorPower, CMetaEvent::kMaxDenominatorPower), 1));
}

std::uint32_t WholeTicks() { return std::max<std::uint32_t>(CurrentTimeBase().wholeNoteTicks, 1); }

}  // namespace

bool CMetaEvent::ReadData(MidiChunkFile& file, std::uint8_t status, std::uint32_t delta) {
    if (status != 0xFF) return false;
    try {
        m_byMetaType = ReadDataByte(file);
        const std::uint32_t length = ReadVarLen(file);
        // The End of Track sits at the time of the record before it.
        CMidiEvent::ReadData(file, status, m_byMetaType == kEndOfTrack ? 0 : delta);
        if (length > file.Size() - file.Tell()) {
            file.Seek(file.Size());  // cut short: its bytes are not read again as records
            throw CmmioError_NotRead();
        }
        m_data.Free();
        if (length <= MidiMessageData::kInlineBytes) {
            std::uint8_t bytes[MidiMessageData::kInlineBytes] = {};
            if (length) ReadBytes(file, bytes, length);
            if (length && !m_data.Assign(bytes, length)) return false;
        } else {
            if (!m_data.Alloc(length)) return false;
            try {
                ReadBytes(file, m_data.Data(), length);
            } catch (const CmmioError&) {
                m_data.Free();
                throw;
            }
        }
    } catch (const CmmioError&) {
        return false;
    }
    TrimLyric();
    // A denominator finer than a 128th note is damage: the record is left out.
    if (m_byMetaType == kTimeSignature && m_data.Length() >= 2 && m_data.Data()[1] > kMaxDenominatorPower) return false;
    if (m_byMetaType == kTimeSignature && m_data.Length() >= 3) {
        std::uint8_t* data = m_data.Data();
        const std::uint32_t ticks = (data[2] * WholeTicks() + kClocksPerWhole / 2) / kClocksPerWhole;
        // A beat longer than a byte holds keeps the meter's own beat as 0
        // (what the song reads as the default beat) when the file has it.
        if (ticks > 255 && data[2] == DefaultClocks(data[1])) data[2] = 0;
        else data[2] = ClampByte(ticks, data[2] ? 1 : 0);
    }
    return true;
}

bool CMetaEvent::WriteData(MidiRecordWriter& out, std::int32_t timeBase, int pass) const {
    if (m_byMetaType == kEndOfTrack) return true;  // the chunk writer ends the chunk itself
    const bool linked = MidiCalls().IsLinkedToScore();
    if (linked && m_byMetaType == kTimeSignature && FindSameTimeSetting(false)) return true;

    std::string bytes;
    if (const std::uint8_t* data = m_data.Data()) bytes.assign(reinterpret_cast<const char*>(data), m_data.Length());

    if (m_byMetaType == kLyric) {
        bytes = LyricVerse(bytes, pass);
        if (bytes.empty()) return true;
        if (bytes == "_") bytes.clear();
    } else if (m_byMetaType == kTempo && linked) {
        std::uint32_t tempo = 0;
        GetTempoAndMeter(nullptr, &tempo, nullptr, nullptr, nullptr, nullptr);
        tempo /= 4;
        bytes = {static_cast<char>(tempo >> 16), static_cast<char>(tempo >> 8), static_cast<char>(tempo)};
    } else if (m_byMetaType == kTimeSignature && bytes.size() >= 3) {
        const auto ticks = static_cast<std::uint8_t>(bytes[2]);
        bytes[2] = static_cast<char>(ticks ? ClampByte((ticks * kClocksPerWhole + WholeTicks() / 2) / WholeTicks(), 1)
                                           : DefaultClocks(static_cast<std::uint8_t>(bytes[1])));
    }

    try {
        if (!CMidiEvent::WriteData(out, timeBase, pass)) return false;
        WriteByte(out.File(), m_byMetaType);
        WriteVarLen(out.File(), static_cast<std::uint32_t>(bytes.size()));
        if (!bytes.empty())
            WriteBytes(out.File(), reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
    } catch (const CmmioError&) {
        return false;
    }
    return true;
}

}  // namespace lyr
