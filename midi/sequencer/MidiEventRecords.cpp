// Standard MIDI File records of the event classes: reading what follows a
// status byte, writing delta, status and data.

#include <algorithm>

#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiChunkFile.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSystemEvents.h"

namespace lyr {
namespace {

// The data of a system exclusive or meta record: bytes that cannot be in
// what is left of the file are refused before anything is allocated.
bool ReadMessageData(MidiChunkFile& file, MidiMessageData& data, std::uint32_t length) {
    if (length > file.Size() - file.Tell()) throw CMidiObject::CmmioError_NotRead();
    if (length <= MidiMessageData::kInlineBytes) {
        std::uint8_t bytes[MidiMessageData::kInlineBytes] = {};
        if (length) CMidiObject::ReadBytes(file, bytes, length);
        data.Free();
        return length == 0 || data.Assign(bytes, length);
    }
    if (!data.Alloc(length)) return false;
    try {
        CMidiObject::ReadBytes(file, data.Data(), length);
    } catch (const CMidiObject::CmmioError&) {
        data.Free();
        throw;
    }
    return true;
}

// The delta and the status of a record at `time` (never before `lastTime`).
void WriteHead(MidiChunkFile& file, std::int32_t time, std::int32_t& lastTime, std::uint8_t status, bool running,
               std::uint8_t& runningStatus) {
    time = std::max(time, lastTime);
    CMidiObject::WriteVarLen(file, static_cast<std::uint32_t>(time - lastTime));
    if (!running || status != runningStatus) CMidiObject::WriteByte(file, status);
    runningStatus = status;
    lastTime = time;
}

}  // namespace

bool CMidiEvent::ReadData(MidiChunkFile& file, std::uint8_t status, std::uint32_t delta) {
    if ((status & 0x80) == 0) return false;
    m_byKind = status;
    const std::int64_t time = std::int64_t{file.m_nCurrentTime} + delta;
    file.m_nCurrentTime = static_cast<std::int32_t>(std::min<std::int64_t>(time, kMaxTime));
    m_pParent = nullptr;
    m_nOffset = file.m_nCurrentTime;
    return true;
}

bool CMidiEvent::WriteData(MidiChunkFile& file, std::uint8_t& runningStatus, std::int32_t& lastTime,
                           std::int32_t timeBase, int /*pass*/) const {
    try {
        WriteHead(file, GetAbsTime() - timeBase, lastTime, m_byKind, false, runningStatus);
    } catch (const CmmioError&) {
        return false;
    }
    return true;
}

bool CChannelEvent::ReadData(MidiChunkFile& file, std::uint8_t status, std::uint32_t delta) {
    if ((status & 0xF0) != (m_byKind & 0xF0) || status >= 0xF0) return false;
    try {
        CMidiEvent::ReadData(file, status, delta);
        m_byChannel = status & 0x0F;
        m_byKind = status & 0xF0;
        ReadChannelData(file);
    } catch (const CmmioError&) {
        return false;
    }
    return true;
}

bool CChannelEvent::WriteData(MidiChunkFile& file, std::uint8_t& runningStatus, std::int32_t& lastTime,
                              std::int32_t timeBase, int /*pass*/) const {
    // Channel records are most of a file: each goes out in one piece.
    const std::uint16_t portChannel = GetPortChannel();
    const auto status = static_cast<std::uint8_t>((m_byKind & 0xF0) | (portChannel & 0x0F));
    const std::int32_t time = std::max(GetAbsTime() - timeBase, lastTime);
    const auto delta = static_cast<std::uint32_t>(time - lastTime);
    if (delta > kMaxVarLen) return false;
    std::uint8_t record[4 + 1 + 2];
    std::size_t count = EncodeVarLen(delta, record);
    if (status != runningStatus) record[count++] = status;
    count += static_cast<std::size_t>(PutChannelData(record + count, portChannel));
    if (file.Write(record, count) != count) return false;
    runningStatus = status;
    lastTime = time;
    return true;
}

void CChannelDataEvent::ReadChannelData(MidiChunkFile& file) {
    for (int i = 0; i < DataCount(); ++i) m_abyData[i] = ReadDataByte(file);
}

int CChannelDataEvent::PutChannelData(std::uint8_t* out, std::uint16_t /*portChannel*/) const {
    const int count = DataCount();
    for (int i = 0; i < count; ++i) out[i] = m_abyData[i];
    return count;
}

bool CNoteEvent::ReadData(MidiChunkFile& file, std::uint8_t status, std::uint32_t delta) {
    const std::uint8_t kind = status & 0xF0;
    if (kind != 0x80 && kind != 0x90) return false;
    m_byKind = kind;  // the class takes both note statuses
    if (!CChannelEvent::ReadData(file, status, delta)) return false;
    if (kind == 0x90 && m_byVelocity != 0) m_byFlags |= kOn;
    else m_byFlags &= static_cast<std::uint8_t>(~kOn);
    return true;
}

void CNoteEvent::ReadChannelData(MidiChunkFile& file) {
    m_byPitch = ReadDataByte(file);
    m_byVelocity = ReadDataByte(file);
}

bool CNoteEvent::WriteData(MidiChunkFile& file, std::uint8_t& runningStatus, std::int32_t& lastTime,
                           std::int32_t timeBase, int pass) const {
    if (IsTied()) return false;
    return CChannelEvent::WriteData(file, runningStatus, lastTime, timeBase, pass);
}

int CNoteEvent::PutChannelData(std::uint8_t* out, std::uint16_t portChannel) const {
    const int transpose = static_cast<std::int8_t>(MidiCalls().GetChannelEntry(portChannel & 0x0F).scoreTranspose);
    // A transposition past either end of the keyboard stays on its last key.
    out[0] = static_cast<std::uint8_t>(std::clamp(m_byPitch + transpose, 0, 127));
    out[1] = m_byVelocity;
    return 2;
}

bool CSysExEvent::ReadData(MidiChunkFile& file, std::uint8_t status, std::uint32_t delta) {
    if (status != 0xF0) return false;
    try {
        CMidiEvent::ReadData(file, status, delta);
        return ReadMessageData(file, m_data, ReadVarLen(file));
    } catch (const CmmioError&) {
        return false;
    }
}

bool CSysExEvent::WriteData(MidiChunkFile& file, std::uint8_t& runningStatus, std::int32_t& lastTime,
                            std::int32_t timeBase, int /*pass*/) const {
    try {
        WriteHead(file, GetAbsTime() - timeBase, lastTime, 0xF0, false, runningStatus);
        WriteVarLen(file, m_data.Length());
        if (m_data.Length()) WriteBytes(file, m_data.Data(), m_data.Length());
    } catch (const CmmioError&) {
        return false;
    }
    return true;
}

bool CTimeCodeEvent::ReadData(MidiChunkFile& file, std::uint8_t status, std::uint32_t delta) {
    if (status != 0xF1) return false;
    try {
        CMidiEvent::ReadData(file, status, delta);
        const std::uint8_t byte = ReadDataByte(file);
        m_byType = byte >> 4;
        m_byValue = byte & 0x0F;
    } catch (const CmmioError&) {
        return false;
    }
    return true;
}

bool CTimeCodeEvent::WriteData(MidiChunkFile& file, std::uint8_t& runningStatus, std::int32_t& lastTime,
                               std::int32_t timeBase, int /*pass*/) const {
    try {
        WriteHead(file, GetAbsTime() - timeBase, lastTime, 0xF1, false, runningStatus);
        WriteByte(file, static_cast<std::uint8_t>((m_byType << 4 | (m_byValue & 0x0F)) & 0x7F));
    } catch (const CmmioError&) {
        return false;
    }
    return true;
}

bool CSongPositionEvent::ReadData(MidiChunkFile& file, std::uint8_t status, std::uint32_t delta) {
    if (status != 0xF2) return false;
    try {
        CMidiEvent::ReadData(file, status, delta);
        m_abyData[0] = ReadDataByte(file);
        m_abyData[1] = ReadDataByte(file);
    } catch (const CmmioError&) {
        return false;
    }
    return true;
}

bool CSongPositionEvent::WriteData(MidiChunkFile& file, std::uint8_t& runningStatus, std::int32_t& lastTime,
                                   std::int32_t timeBase, int /*pass*/) const {
    try {
        WriteHead(file, GetAbsTime() - timeBase, lastTime, 0xF2, false, runningStatus);
        WriteBytes(file, m_abyData, 2);
    } catch (const CmmioError&) {
        return false;
    }
    return true;
}

bool CSongSelectEvent::ReadData(MidiChunkFile& file, std::uint8_t status, std::uint32_t delta) {
    if (status != 0xF3) return false;
    try {
        CMidiEvent::ReadData(file, status, delta);
        m_bySong = ReadDataByte(file);
    } catch (const CmmioError&) {
        return false;
    }
    return true;
}

bool CSongSelectEvent::WriteData(MidiChunkFile& file, std::uint8_t& runningStatus, std::int32_t& lastTime,
                                 std::int32_t timeBase, int /*pass*/) const {
    try {
        WriteHead(file, GetAbsTime() - timeBase, lastTime, 0xF3, false, runningStatus);
        WriteByte(file, m_bySong);
    } catch (const CmmioError&) {
        return false;
    }
    return true;
}

bool CSimpleEvent::ReadData(MidiChunkFile& file, std::uint8_t status, std::uint32_t delta) {
    if (status < 0xF6 || status > 0xFE) return false;
    return CMidiEvent::ReadData(file, status, delta);
}

bool CSimpleEvent::WriteData(MidiChunkFile& file, std::uint8_t& runningStatus, std::int32_t& lastTime,
                             std::int32_t timeBase, int pass) const {
    return CMidiEvent::WriteData(file, runningStatus, lastTime, timeBase, pass);
}

}  // namespace lyr
