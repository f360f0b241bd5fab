// The byte routines of Standard MIDI Files: bytes, words and variable-length
// numbers, with running status on reading.

#include <algorithm>

#include "midi/sequencer/MidiChunkFile.h"
#include "midi/sequencer/MidiObject.h"

namespace lyr {

std::uint32_t CMidiObject::WriteByte(MidiChunkFile& file, std::uint8_t byte) { return WriteBytes(file, &byte, 1); }

std::uint32_t CMidiObject::ReadBytes(MidiChunkFile& file, std::uint8_t* buffer, std::uint32_t count) {
    if (file.Read(buffer, count) != count) throw CmmioError_NotRead();
    return count;
}

std::uint32_t CMidiObject::WriteBytes(MidiChunkFile& file, const std::uint8_t* buffer, std::uint32_t count) {
    if (file.Write(buffer, count) != count) throw CmmioError_NotWrit();
    return count;
}

std::uint16_t CMidiObject::ReadWord(MidiChunkFile& file) {
    std::uint8_t bytes[2];
    ReadBytes(file, bytes, 2);
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

std::uint32_t CMidiObject::WriteWord(MidiChunkFile& file, std::uint16_t value) {
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    return WriteBytes(file, bytes, 2);
}

namespace {

// The held-back byte, else the next byte of the file.
std::uint8_t NextByte(MidiChunkFile& file) {
    if (file.m_bHeld) {
        file.m_bHeld = false;
        return file.m_byHeld;
    }
    std::uint8_t byte = 0;
    CMidiObject::ReadBytes(file, &byte, 1);
    return byte;
}

}  // namespace

std::uint8_t CMidiObject::ReadDataByte(MidiChunkFile& file) {
    const std::uint8_t byte = NextByte(file);
    if (byte >= 0x80) throw CmmioError_BadData();
    return byte;
}

std::uint8_t CMidiObject::ReadStatus(MidiChunkFile& file) {
    if (file.m_bHeld) throw CmmioError_BadData();
    std::uint8_t status = 0;
    ReadBytes(file, &status, 1);
    if (status < 0x80) {
        file.m_byHeld = status;
        file.m_bHeld = true;
        status = file.m_byLastStatus;
    }
    if (status < 0x80) throw CmmioError_BadStat();
    // Only channel messages run on: a data byte after a system or meta
    // record repeats the channel status before it.
    if (status < 0xF0) file.m_byLastStatus = status;
    return status;
}

std::uint32_t CMidiObject::ReadVarLen(MidiChunkFile& file) {
    std::uint32_t value = 0;
    // At most four bytes: a fifth would overflow the 28 bits a file may hold.
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t byte = NextByte(file);
        value = value << 7 | (byte & 0x7Fu);
        if (byte < 0x80) return value;
    }
    throw CmmioError_BadData();
}

std::size_t CMidiObject::EncodeVarLen(std::uint32_t value, std::uint8_t* out) {
    std::size_t count = 1;
    for (std::uint32_t rest = value >> 7; rest != 0; rest >>= 7) ++count;
    for (std::size_t i = count; i-- > 0; value >>= 7)
        out[i] = static_cast<std::uint8_t>((value & 0x7Fu) | (i + 1 < count ? 0x80u : 0u));
    return count;
}

std::uint32_t CMidiObject::WriteVarLen(MidiChunkFile& file, std::uint32_t value) {
    if (value > kMaxVarLen) throw CmmioError_BadData();
    std::uint8_t bytes[4];
    WriteBytes(file, bytes, static_cast<std::uint32_t>(EncodeVarLen(value, bytes)));
    return 1;
}

int CMidiObject::AscendChunk(MidiChunkFile& file, MidiChunkInfo& chunk) { return file.Ascend(chunk); }

void ReverseBytes(std::uint8_t* buffer, std::uint16_t count) { std::reverse(buffer, buffer + count); }

}  // namespace lyr
