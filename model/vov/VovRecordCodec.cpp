#include "model/vov/VovRecordCodec.h"

#include <algorithm>
#include <cstring>

#include "model/vov/VovOldRecords.h"
#include "model/vov/VovRecordPayload.h"
#include "store/records/RecordLayouts.h"

namespace lyr {

void VovOut::Word(std::uint16_t v) {
    Byte(static_cast<std::uint8_t>(v >> 8));
    Byte(static_cast<std::uint8_t>(v & 0xFF));
}

void VovOut::Dword(std::uint32_t v) {
    Word(static_cast<std::uint16_t>(v >> 16));
    Word(static_cast<std::uint16_t>(v & 0xFFFF));
}

void VovOut::Text(std::span<const std::uint8_t> field) {
    const auto nul = std::find(field.begin(), field.end(), std::uint8_t{0});
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(nul - field.begin()) + 1, field.size());
    Word(static_cast<std::uint16_t>(length));
    if (length == 0) return;
    Raw(field.first(length - 1));
    Byte(0);  // a text that fills its field loses its last character to the NUL
}

namespace {


constexpr std::size_t kHeaderSize = rec::hdr::kBoxlessPayload;
constexpr std::size_t kBoxedHeaderSize = rec::hdr::kBoxedPayload;

std::size_t HeaderSize(std::uint32_t tag) { return HasBox(tag) ? kBoxedHeaderSize : kHeaderSize; }

// Walks the payload description storing the record's fields into the file.
class PayloadWriter {
public:
    PayloadWriter(VovOut& out, std::span<const std::uint8_t> record) : m_out(out), m_record(record) {}

    int Version() const { return kVovVersion; }
    std::uint8_t Get8(int at) const { return ReadLE<std::uint8_t>(m_record, Offset(at)).value_or(0); }
    std::uint16_t Get16(int at) const { return ReadLE<std::uint16_t>(m_record, Offset(at)).value_or(0); }

    void Byte(int at) { m_out.Byte(Get8(at)); }
    void Word(int at) { m_out.Word(Get16(at)); }
    void Dword(int at) { m_out.Dword(ReadLE<std::uint32_t>(m_record, Offset(at)).value_or(0)); }
    void Text(int at, int size) { m_out.Text(m_record.subspan(Offset(at), static_cast<std::size_t>(size))); }
    // The forms of older files; the current version never takes them.
    void ByteAsWord(int at) { m_out.Byte(static_cast<std::uint8_t>(Get16(at))); }
    void Drop(int count) {
        for (int i = 0; i < count; ++i) m_out.Byte(0);
    }
    void Set8(int, std::uint8_t) {}
    void Set16(int, std::uint16_t) {}
    void Set32(int, std::uint32_t) {}

private:
    static std::size_t Offset(int at) { return static_cast<std::size_t>(at); }

    VovOut& m_out;
    std::span<const std::uint8_t> m_record;
};

// Walks the payload description loading the record's fields from the file.
// The record holds at least the type's size, so every field fits; a file that
// ends early leaves the reader failed and the record is refused afterwards.
class PayloadReader {
public:
    PayloadReader(ByteReader& in, std::span<std::uint8_t> record, int version)
        : m_in(in), m_record(record), m_version(version) {}

    int Version() const { return m_version; }
    std::uint8_t Get8(int at) const { return ReadLE<std::uint8_t>(m_record, Offset(at)).value_or(0); }
    std::uint16_t Get16(int at) const { return ReadLE<std::uint16_t>(m_record, Offset(at)).value_or(0); }

    void Byte(int at) { Set8(at, m_in.U8()); }
    void Word(int at) { Set16(at, m_in.U16()); }
    void Dword(int at) { Set32(at, m_in.U32()); }
    void ByteAsWord(int at) { Set16(at, m_in.U8()); }
    void Drop(int count) { m_in.Skip(static_cast<std::size_t>(count)); }
    void Set8(int at, std::uint8_t v) { WriteLE(m_record, Offset(at), v); }
    void Set16(int at, std::uint16_t v) { WriteLE(m_record, Offset(at), v); }
    void Set32(int at, std::uint32_t v) { WriteLE(m_record, Offset(at), v); }

    // Copies at most the field's size. A longer stored text (only damaged or
    // foreign files hold one) has its excess skipped so the next field still
    // lines up, and its field stays NUL-terminated. Nothing after the NUL is
    // stored, so the rest of the field comes back as 0.
    void Text(int at, int size) {
        const std::size_t fieldSize = static_cast<std::size_t>(size);
        const std::size_t stored = m_in.U16();
        const std::size_t copied = std::min(stored, fieldSize);
        const auto bytes = m_in.Bytes(copied);
        if (stored > fieldSize) m_in.Skip(stored - fieldSize);
        if (!m_in.Ok() || fieldSize == 0 || Offset(at) + fieldSize > m_record.size()) return;
        auto field = m_record.subspan(Offset(at), fieldSize);
        std::fill(field.begin(), field.end(), std::uint8_t{0});
        const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
        const std::size_t kept = std::min(static_cast<std::size_t>(end - bytes.begin()), fieldSize - 1);
        std::copy_n(bytes.begin(), kept, field.begin());
    }

private:
    static std::size_t Offset(int at) { return static_cast<std::size_t>(at); }

    ByteReader& m_in;
    std::span<std::uint8_t> m_record;
    int m_version;
};

// The tags whose word at 16 is a group identifier that members or ends
// repeat; the line and pedal begins too, whose groups take their ids from the
// same counter and must not meet a loaded one again.
bool TracksGroupId(std::uint32_t tag) {
    using namespace lyr::tag;
    switch (tag) {
        case kArpg: case kTupl: case kBeam: case kTieb: case kTieEnd:
        case kSlur: case kSluEnd: case kRept: case kDyna: case kTril:
        case kAll8: case kSfzd: case kRitt: case kAcct: case kCres: case kPedd:
            return true;
        default:
            return false;
    }
}

}  // namespace

int WriteVovRecord(VovOut& out, std::span<const std::uint8_t> record, bool* unknown) {
    if (unknown) *unknown = false;
    if (record.size() < kHeaderSize) return 0;
    const auto tag = static_cast<std::uint32_t>(GetField(record, rec::hdr::kTag));
    const std::size_t length = record[4];
    const std::size_t header = HeaderSize(tag);
    const int type = TypeOfTag(tag);
    // Nothing is written for a record that does not fit: its header, its own
    // length and, for a known type, the fields of that type must all lie
    // inside the bytes given.
    if (length < header || length > record.size()) return 0;
    if (type >= 0 && static_cast<std::size_t>(TypeSize(type)) > length) return 0;

    out.Raw(record.first(4));
    out.Byte(static_cast<std::uint8_t>(length));
    // The selected mark is the editor's state, not the score's.
    out.Byte(static_cast<std::uint8_t>(record[5] & ~rec::hdr::kRecordSelected));
    out.Word(static_cast<std::uint16_t>(GetField(record, rec::hdr::kAnchor)));
    if (header == kBoxedHeaderSize) {
        for (std::size_t at = rec::hdr::kBoxOffset; at < kBoxedHeaderSize; at += 2) {
            out.Word(ReadLE<std::uint16_t>(record, at).value_or(0));
        }
    }

    if (type >= 0) {
        PayloadWriter writer(out, record);
        vov::Payload(writer, tag, DocumentSettings());
    } else {
        out.Raw(record.subspan(header, length - header));
        if (unknown) *unknown = true;
    }
    return static_cast<int>(length);
}

int ReadVovRecord(ByteReader& in, VovReadContext& context, std::span<std::uint8_t> record, int* storedLength,
                  int* typeOut) {
    if (storedLength) *storedLength = 0;
    if (typeOut) *typeOut = -1;
    const int version = context.version;
    const VovDocumentSettings& settings = context.settings ? *context.settings : DocumentSettings();

    const auto tagBytes = in.Bytes(4);
    if (!in.Ok()) return 0;
    std::uint32_t tag = ReadLE<std::uint32_t>(tagBytes, 0).value_or(0);
    std::size_t length = 0;
    std::uint8_t flags = 0;
    std::uint16_t anchor = 0;
    if (version >= 285) {
        length = in.U8();
        // Files never hold the selected mark; one from elsewhere is dropped too.
        flags = static_cast<std::uint8_t>(in.U8() & ~rec::hdr::kRecordSelected);
        anchor = in.U16();
    } else {
        // Older files: a 7-bit length, no flag byte and a one-byte anchor.
        length = in.U8() & 0x7F;
        anchor = in.U8();
    }
    std::uint16_t box[4] = {};
    const bool boxed = HasBox(tag);
    if (boxed) {
        for (std::uint16_t& word : box) word = in.U16();
    }
    if (!in.Ok()) return 0;
    if (storedLength) *storedLength = static_cast<int>(length);

    const bool oldPedalEnd = version < 275 && tag == lyr::tag::kOldPedEnd;
    if (oldPedalEnd) tag = lyr::tag::kPedEnd;
    const int type = TypeOfTag(tag);
    const std::size_t header = boxed ? kBoxedHeaderSize : kHeaderSize;
    if (type < 0 && length < header) return 0;
    const std::size_t size = type >= 0 ? static_cast<std::size_t>(TypeSize(type)) : length;
    if (size > record.size()) return 0;

    const auto room = record.first(size);
    std::memset(room.data(), 0, room.size());
    WriteLE(room, 0, tag);
    room[4] = static_cast<std::uint8_t>(size);
    room[5] = flags;
    WriteLE(room, 6, anchor);
    if (boxed) {
        for (std::size_t i = 0; i < 4; ++i) WriteLE(room, rec::hdr::kBoxOffset + 2 * i, box[i]);
    }

    if (type < 0) {
        const auto raw = in.Bytes(length - header);
        if (!in.Ok()) return 0;
        std::copy(raw.begin(), raw.end(), room.begin() + static_cast<std::ptrdiff_t>(header));
        return -static_cast<int>(length);
    }

    PayloadReader reader(in, room, version);
    if (oldPedalEnd) {
        vov::OldPedalEnd(reader);
    } else {
        vov::Payload(reader, tag, settings);
    }
    if (!in.Ok()) return 0;

    if (version < 266 && (tag == lyr::tag::kTieb || tag == lyr::tag::kTieEnd || tag == lyr::tag::kSlur ||
                          tag == lyr::tag::kSluEnd)) {
        vov::ConvertOldCurve(room, tag == lyr::tag::kTieb || tag == lyr::tag::kTieEnd);
    }
    if (TracksGroupId(tag)) {
        context.maxGroupId = std::max(context.maxGroupId, ReadLE<std::uint16_t>(room, 16).value_or(0));
    }
    if (typeOut) *typeOut = type;
    return static_cast<int>(size);
}

}  // namespace lyr
