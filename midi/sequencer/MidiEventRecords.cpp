// Standard MIDI File records of the event classes: reading what follows a
// status byte, writing delta, status and data.

#include <algorithm>
#include <new>

#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiChunkFile.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiRecordWriter.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSystemEvents.h"

namespace lyr {
namespace {

// The data of a system exclusive or meta record: bytes that cannot be in
// what is left of the file are refused before anything is allocated, and
// the record takes the rest of the file: it is cut short, and its bytes are
// not read again as records.
bool ReadMessageData(MidiChunkFile& file, MidiMessageData& data, std::uint32_t length) {
    if (length > file.Size() - file.Tell()) {
        file.Seek(file.Size());
        throw CMidiObject::CmmioError_NotRead();
    }
    // Short data is read into a local buffer first, so a failed read leaves the old data
    // untouched. A length of 0 is valid and just empties the message.
    if (length <= MidiMessageData::kInlineBytes) {
        std::uint8_t bytes[MidiMessageData::kInlineBytes] = {};
        if (length) CMidiObject::ReadBytes(file, bytes, length);
        data.Free();
        return length == 0 || data.Assign(bytes, length);
    }
    // Longer data is read straight into its final buffer. Running out of memory returns false,
    // while a failed read frees the half-filled buffer and throws on, for the event's ReadData to
    // turn into false.
    if (!data.Alloc(length)) return false;
    try {
        CMidiObject::ReadBytes(file, data.Data(), length);
    } catch (const CMidiObject::CmmioError&) {
        data.Free();
        throw;
    }
    return true;
}

// The delta and the status of a record at `time` (never before the last
// record's time). System and meta records always write their status.
void WriteHead(MidiRecordWriter& out, std::int32_t time, std::uint8_t status) {
    // Without this clamp an earlier time would give a negative difference, which as an unsigned
    // delta is enormous. After a record at 480, one at 470 is written with delta 0 and the last
    // time stays 480.
    time = std::max(time, out.m_nLastTime);
    CMidiObject::WriteVarLen(out.File(), static_cast<std::uint32_t>(time - out.m_nLastTime));
    CMidiObject::WriteByte(out.File(), status);
    // Keeping this status stops the next channel record from relying on running status: it cannot
    // equal a system or meta status, so PutRecord writes its own in full. Both fields change only
    // after the writes, which may throw.
    out.m_byRunningStatus = status;
    out.m_nLastTime = time;
}

}  // namespace

// The common first step of reading: it adds the delta to the file's running time and places the
// event there. Data bytes are left to the subclasses.
bool CMidiEvent::ReadData(MidiChunkFile& file, std::uint8_t status, std::uint32_t delta) {
    if ((status & 0x80) == 0) return false;
    m_byKind = status;
    // The sum is made in 64 bits because a large delta could overflow 32; past kMaxTime the time
    // stays at that limit.
    const std::int64_t time = std::int64_t{file.m_nCurrentTime} + delta;
    file.m_nCurrentTime = static_cast<std::int32_t>(std::min<std::int64_t>(time, kMaxTime));
    // With no parent the offset is the absolute time, so the file's current time can be stored as
    // it is.
    m_pParent = nullptr;
    m_nOffset = file.m_nCurrentTime;
    return true;
}

// Writes delta and status alone, which is a whole record only for events without data. Times are
// taken relative to timeBase.
bool CMidiEvent::WriteData(MidiRecordWriter& out, std::int32_t timeBase, int /*pass*/) const {
    try {
        WriteHead(out, GetAbsTime() - timeBase, m_byKind);
    } catch (const CmmioError&) {
        return false;
    }
    return true;
}

// The object must already be of the right kind: its high four bits are compared with the status
// before anything is read. On a failed read the file's time has already moved on.
bool CChannelEvent::ReadData(MidiChunkFile& file, std::uint8_t status, std::uint32_t delta) {
    if ((status & 0xF0) != (m_byKind & 0xF0) || status >= 0xF0) return false;
    try {
        CMidiEvent::ReadData(file, status, delta);
        // The base has just stored the whole status as the kind; here it is split, so 0x93 leaves
        // channel 3 and kind 0x90.
        m_byChannel = status & 0x0F;
        m_byKind = status & 0xF0;
        ReadChannelData(file);
    } catch (const CmmioError&) {
        return false;
    }
    return true;
}

// The channel written is the one from the route that the writer gives for this track and channel,
// which need not be the event's own.
bool CChannelEvent::WriteData(MidiRecordWriter& out, std::int32_t timeBase, int /*pass*/) const {
    std::uint8_t data[2];
    const int count = PutChannelData(data);
    return PutRecord(out, GetAbsTime() - timeBase, out.Route(m_byTrack, m_byChannel), data, count);
}

// Builds delta, status and data as one piece. The last time and running status are updated only
// once the bytes are in the file, so after a failure they still describe what was really written.
bool CChannelEvent::PutRecord(MidiRecordWriter& out, std::int32_t time, std::uint16_t route, const std::uint8_t* data,
                              int count) const {
    // Channel records are most of a file: each is put straight into the
    // file's room for appending.
    const auto status = static_cast<std::uint8_t>((m_byKind & 0xF0) | (route & 0x0F));
    time = std::max(time, out.m_nLastTime);
    const auto delta = static_cast<std::uint32_t>(time - out.m_nLastTime);
    // A longer delta would not fit the four bytes that kLongest allows for it, next to one status
    // byte and two of data.
    if (delta > kMaxVarLen) return false;
    constexpr std::size_t kLongest = 4 + 1 + 2;
    std::uint8_t spare[kLongest];
    MidiChunkFile& file = out.File();
    // When the file has no room to offer, the record is built in the spare buffer and goes through
    // Write instead.
    std::uint8_t* room = file.AppendRoom(kLongest);
    std::uint8_t* record = room ? room : spare;
    std::size_t length = 1;
    // A delta below 0x80 is its own one-byte encoding. From there on it takes more bytes: 0x80
    // becomes 0x81 0x00, and the status then goes in at index 2.
    if (delta < 0x80) record[0] = static_cast<std::uint8_t>(delta);  // most deltas
    else length = EncodeVarLen(delta, record);
    // A status equal to the last one is left out, so a second note on for the same channel at
    // delta 10 takes three bytes instead of four.
    if (status != out.m_byRunningStatus) record[length++] = status;
    for (int i = 0; i < count; ++i) record[length++] = data[i];
    if (room) file.Appended(length);
    else if (file.Write(spare, length) != length) return false;  // only near the size limit
    out.m_byRunningStatus = status;
    out.m_nLastTime = time;
    return true;
}

void CChannelDataEvent::ReadChannelData(MidiChunkFile& file) {
    for (int i = 0; i < DataCount(); ++i) m_abyData[i] = ReadDataByte(file);
}

// The count returned is how many bytes were put; CChannelEvent::WriteData offers room for two.
int CChannelDataEvent::PutChannelData(std::uint8_t* out) const {
    const int count = DataCount();
    for (int i = 0; i < count; ++i) out[i] = m_abyData[i];
    return count;
}

bool CNoteEvent::ReadData(MidiChunkFile& file, std::uint8_t status, std::uint32_t delta) {
    const std::uint8_t kind = status & 0xF0;
    if (kind != 0x80 && kind != 0x90) return false;
    m_byKind = kind;  // the class takes both note statuses
    if (!CChannelEvent::ReadData(file, status, delta)) return false;
    // By MIDI convention a note on with velocity 0 is a note off. The kind stays 0x90 and only the
    // kOn flag is cleared.
    if (kind == 0x90 && m_byVelocity != 0) m_byFlags |= kOn;
    else m_byFlags &= static_cast<std::uint8_t>(~kOn);
    return true;
}

// A fast path for a note record that lies whole in the file's bytes. Null means that nothing was
// consumed: each test, and the allocation, comes before the file's state is touched, so the caller
// can read the same record the general way. The result must match what ReadData would give.
CNoteEvent* CNoteEvent::ReadWholeRecord(MidiChunkFile& file) {
    // A byte held back by a running-status read belongs to the general path.
    if (file.m_bHeld) return nullptr;
    const std::span<const std::uint8_t> bytes = file.Bytes();
    std::size_t at = file.Tell();
    std::uint32_t delta = 0;
    // Gathers seven bits per byte until one has its top bit clear: 0x83 0x60 gives 3 * 128 + 96 =
    // 480. A fifth byte is refused, as a delta has at most four.
    for (int i = 0;; ++i) {
        if (i == 4 || at >= bytes.size()) return nullptr;
        const std::uint8_t byte = bytes[at++];
        delta = delta << 7 | (byte & 0x7Fu);
        if (byte < 0x80) break;
    }
    if (at >= bytes.size()) return nullptr;
    std::uint8_t status = bytes[at];
    if (status >= 0x80) ++at;
    else status = file.m_byLastStatus;  // running status: the byte is the key
    // The mask lets through 0x80 to 0x9F, the note offs and note ons of all channels, and also
    // refuses a last status that was no note. Key and velocity must both still be there.
    if ((status & 0xE0) != 0x80 || bytes.size() - at < 2) return nullptr;
    const std::uint8_t key = bytes[at];
    const std::uint8_t velocity = bytes[at + 1];
    if (key >= 0x80 || velocity >= 0x80) return nullptr;
    const std::uint8_t kind = status & 0xF0;
    auto* note = new (std::nothrow) CNoteEvent(kind == 0x90 ? kOn : 0, kNoVoice);
    if (!note) return nullptr;
    // From here on the record is accepted. Time, last status and position move together, and the
    // time is limited as in CMidiEvent::ReadData.
    const std::int64_t time = std::int64_t{file.m_nCurrentTime} + delta;
    file.m_nCurrentTime = static_cast<std::int32_t>(std::min<std::int64_t>(time, kMaxTime));
    file.m_byLastStatus = status;
    file.Seek(at + 2);
    note->m_pParent = nullptr;
    note->m_nOffset = file.m_nCurrentTime;
    note->m_byChannel = status & 0x0F;
    note->m_byKind = kind;
    note->m_byPitch = key;
    note->m_byVelocity = velocity;
    // The constructor set kOn from the status alone; this corrects it for a note on with velocity
    // 0.
    if (kind == 0x90 && velocity != 0) note->m_byFlags |= kOn;
    else note->m_byFlags &= static_cast<std::uint8_t>(~kOn);
    return note;
}

void CNoteEvent::ReadChannelData(MidiChunkFile& file) {
    m_byPitch = ReadDataByte(file);
    m_byVelocity = ReadDataByte(file);
}

// A tied note writes no record, so false here does not have to mean that the file failed.
bool CNoteEvent::WriteData(MidiRecordWriter& out, std::int32_t timeBase, int /*pass*/) const {
    if (IsTied()) return false;
    return WriteRecord(out, OwnTime() - timeBase, out.Route(m_byTrack, m_byChannel));
}

// Time and route come from the caller. The sum is made as an int before it is clamped: key 120
// moved up by 12 is 132 and goes out as 127.
bool CNoteEvent::WriteRecord(MidiRecordWriter& out, std::int32_t time, std::uint16_t route) const {
    // A transposition past either end of the keyboard stays on its last key.
    const std::uint8_t data[2] = {static_cast<std::uint8_t>(std::clamp(m_byPitch + out.Transposition(route), 0, 127)),
                                  SentVelocity()};
    return PutRecord(out, time, route, data, 2);
}

// The variable-length byte count comes before the data. False covers a wrong status, a failed read
// and a lack of memory alike.
bool CSysExEvent::ReadData(MidiChunkFile& file, std::uint8_t status, std::uint32_t delta) {
    if (status != 0xF0) return false;
    try {
        CMidiEvent::ReadData(file, status, delta);
        return ReadMessageData(file, m_data, ReadVarLen(file));
    } catch (const CmmioError&) {
        return false;
    }
}

bool CSysExEvent::WriteData(MidiRecordWriter& out, std::int32_t timeBase, int /*pass*/) const {
    try {
        WriteHead(out, GetAbsTime() - timeBase, 0xF0);
        WriteVarLen(out.File(), m_data.Length());
        // An empty message still has its length byte of 0, but no data to write.
        if (m_data.Length()) WriteBytes(out.File(), m_data.Data(), m_data.Length());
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
        // One data byte holds both fields: 0x35 gives type 3 and value 5.
        m_byType = byte >> 4;
        m_byValue = byte & 0x0F;
    } catch (const CmmioError&) {
        return false;
    }
    return true;
}

bool CTimeCodeEvent::WriteData(MidiRecordWriter& out, std::int32_t timeBase, int /*pass*/) const {
    try {
        WriteHead(out, GetAbsTime() - timeBase, 0xF1);
        // The inverse of the split in ReadData. The final mask keeps the top bit clear, since a
        // set bit would make this a status byte.
        WriteByte(out.File(), static_cast<std::uint8_t>((m_byType << 4 | (m_byValue & 0x0F)) & 0x7F));
    } catch (const CmmioError&) {
        return false;
    }
    return true;
}

// The two data bytes are kept apart in the order they arrive, seven bits each, and WriteData puts
// them back in the same order.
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

bool CSongPositionEvent::WriteData(MidiRecordWriter& out, std::int32_t timeBase, int /*pass*/) const {
    try {
        WriteHead(out, GetAbsTime() - timeBase, 0xF2);
        WriteBytes(out.File(), m_abyData, 2);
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

bool CSongSelectEvent::WriteData(MidiRecordWriter& out, std::int32_t timeBase, int /*pass*/) const {
    try {
        WriteHead(out, GetAbsTime() - timeBase, 0xF3);
        WriteByte(out.File(), m_bySong);
    } catch (const CmmioError&) {
        return false;
    }
    return true;
}

// These records end with their status byte, so the base class reads them completely. 0xFF is left
// out because in a file it begins a meta record.
bool CSimpleEvent::ReadData(MidiChunkFile& file, std::uint8_t status, std::uint32_t delta) {
    if (status < 0xF6 || status > 0xFE) return false;
    return CMidiEvent::ReadData(file, status, delta);
}

bool CSimpleEvent::WriteData(MidiRecordWriter& out, std::int32_t timeBase, int pass) const {
    return CMidiEvent::WriteData(out, timeBase, pass);
}

}  // namespace lyr
