// Reads outside bytes with the Standard MIDI File byte routines the way a
// track reader does: chunks, then in each chunk delta times, statuses with
// running status, data bytes, and length-prefixed system and meta data. The
// routines must refuse what they cannot read by their exceptions (never by a
// crash, a read past the bytes or an allocation the input sizes), every
// number they read must fit four bytes and write back to the same bytes, and
// the chunks written again must read back with the same sizes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "midi/sequencer/MidiChunkFile.h"
#include "midi/sequencer/MidiObject.h"

using lyr::fuzz::Check;

namespace {

using lyr::CMidiObject;
using lyr::MidiChunkFile;
using lyr::MidiChunkInfo;

// A number read back through the writer gives the same value and length.
void CheckVarLen(std::uint32_t value, std::size_t length) {
    Check(value <= CMidiObject::kMaxVarLen);
    MidiChunkFile out;
    CMidiObject::WriteVarLen(out, value);
    Check(out.Size() <= length);  // the input may have had leading zero groups
    MidiChunkFile in(out.Bytes());
    Check(CMidiObject::ReadVarLen(in) == value);
}

// The events of one chunk; the count of events read.
int ReadEvents(MidiChunkFile& file, std::size_t end) {
    file.m_byLastStatus = 0;
    file.m_bHeld = false;
    int events = 0;
    try {
        while (file.Tell() < end) {
            const std::size_t start = file.Tell();
            // A byte held back by running status starts the number.
            const std::size_t before = start - (file.m_bHeld ? 1 : 0);
            const std::uint32_t delta = CMidiObject::ReadVarLen(file);
            CheckVarLen(delta, file.Tell() - before);
            const std::uint8_t status = CMidiObject::ReadStatus(file);
            Check(status >= 0x80);
            if (status < 0xF0) {
                CMidiObject::ReadDataByte(file);
                if ((status & 0xE0) != 0xC0) CMidiObject::ReadDataByte(file);
            } else if (status == 0xF0 || status == 0xF7 || status == 0xFF) {
                if (status == 0xFF) CMidiObject::ReadDataByte(file);  // the meta type
                const std::uint32_t length = CMidiObject::ReadVarLen(file);
                // Skip without taking memory the input names.
                std::uint8_t buffer[64];
                for (std::uint32_t left = length; left > 0;) {
                    const auto step = static_cast<std::uint32_t>(std::min<std::uint32_t>(left, sizeof buffer));
                    CMidiObject::ReadBytes(file, buffer, step);
                    left -= step;
                }
            }
            Check(file.Tell() > start);  // every event takes at least its status byte
            ++events;
        }
    } catch (const CMidiObject::CmmioError&) {
        // Refused input: the reader stops here.
    }
    return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MidiChunkFile file(std::vector<std::uint8_t>(data, data + size));
    std::vector<std::vector<std::uint8_t>> chunks;
    MidiChunkInfo chunk;
    for (int result; (result = file.Descend(chunk, 0)) != lyr::kChunkNotFound;) {
        Check(chunk.dwDataOffset <= size);
        const std::size_t end = std::min<std::size_t>(size, std::size_t{chunk.dwDataOffset} + chunk.cksize);
        ReadEvents(file, end);
        const auto begin = data + chunk.dwDataOffset;
        chunks.emplace_back(begin, data + end);
        Check(file.Ascend(chunk) == lyr::kChunkDone);
        Check(file.Tell() == end);
        if (result == lyr::kChunkTruncated) break;
    }

    // Written again, the chunks read back with their sizes.
    MidiChunkFile out;
    for (const auto& bytes : chunks) {
        MidiChunkInfo written{lyr::ChunkId("MTrk")};
        Check(out.CreateChunk(written) == lyr::kChunkDone);
        CMidiObject::WriteBytes(out, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        Check(CMidiObject::AscendChunk(out, written) == lyr::kChunkDone);
    }
    MidiChunkFile again(out.Bytes());
    for (const auto& bytes : chunks) {
        Check(again.Descend(chunk, lyr::ChunkId("MTrk")) == lyr::kChunkDone);
        Check(chunk.cksize == bytes.size());
        Check(again.Ascend(chunk) == lyr::kChunkDone);
    }
    return 0;
}
