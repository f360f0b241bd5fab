/*
 * Puts a copied body behind the clipboard header, takes it out again and checks its structure.
 * ClipBodyOf judges the header alone, so the body it returns still has to pass EmfCheckClipData.
 * That check moves one ClipWalk forward: each helper consumes what it recognises and leaves the
 * reader on the next marker, whose value decides which loop goes on. A step past the end spoils
 * the reader for good, which ends the loops and makes the result 0.
 */
#include "model/clipboard/ClipFormat.h"

#include <algorithm>
#include <cstring>

#include "platform/core/BuildId.h"
#include "store/blocks/BlockFields.h"
#include "store/records/RecordTypeTable.h"

namespace lyr {

using namespace layout;

namespace clip {

std::vector<std::uint8_t> WrapClipBody(std::span<const std::uint8_t> body) {
    // The vector starts zeroed, so the reserved word at +6 stays 0. A body of 100 bytes gives 120,
    // with 100 stored at +16.
    std::vector<std::uint8_t> bytes(kHeaderSize + body.size());
    fld::SetU32(bytes, 0, kMagic);
    fld::SetU16(bytes, 4, kFormatVersion);
    const std::uint64_t build = ProgramBuildId();
    fld::SetU32(bytes, 8, static_cast<std::uint32_t>(build));
    fld::SetU32(bytes, 12, static_cast<std::uint32_t>(build >> 32));
    fld::SetU32(bytes, 16, static_cast<std::uint32_t>(body.size()));
    if (!body.empty()) std::memcpy(bytes.data() + kHeaderSize, body.data(), body.size());
    return bytes;
}

// The result is a view into `bytes`, which must outlive it. The size test comes first so that the
// later subtraction cannot wrap. The length must match exactly: a cut-off block and one with extra
// bytes are both refused.
std::optional<std::span<const std::uint8_t>> ClipBodyOf(std::span<const std::uint8_t> bytes) {
    const auto field = [&](std::size_t at) { return ReadLE<std::uint32_t>(bytes, at).value_or(0); };
    if (bytes.size() < kHeaderSize || field(0) != kMagic) return std::nullopt;
    if (ReadLE<std::uint16_t>(bytes, 4).value_or(0) != kFormatVersion) return std::nullopt;
    const std::uint64_t build = field(8) | static_cast<std::uint64_t>(field(12)) << 32;
    if (build != ProgramBuildId()) return std::nullopt;
    if (field(16) != bytes.size() - kHeaderSize) return std::nullopt;
    return bytes.subspan(kHeaderSize);
}

}  // namespace clip

namespace {

using namespace clip;

// Reads forward through the body; any step past the end spoils the reader.
class ClipWalk {
public:
    explicit ClipWalk(std::span<const std::uint8_t> data) : m_data(data) {}

    bool Ok() const { return m_ok; }
    void Fail() { m_ok = false; }
    std::size_t At() const { return m_at; }
    std::size_t Left() const { return m_ok ? m_data.size() - m_at : 0; }
    std::span<const std::uint8_t> Rest() const { return m_ok ? m_data.subspan(m_at) : std::span<const std::uint8_t>{}; }
    // The byte at the reader, or -1 at the end.
    int Peek() const { return m_ok && m_at < m_data.size() ? m_data[m_at] : -1; }
    int Byte() {
        const int value = Peek();
        if (value < 0) m_ok = false;
        return Skip(1) ? value : -1;
    }
    bool Skip(std::size_t n) {
        // Compares with what is left rather than adding to m_at, so a huge `n` cannot overflow. A
        // refused step leaves the position alone, and nothing sets m_ok back to true.
        if (!m_ok || n > m_data.size() - m_at) return m_ok = false;
        m_at += n;
        return true;
    }

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_at = 0;
    bool m_ok = true;
};

bool CountsFit(std::span<const std::uint8_t> tables) {
    return fld::U16(tables, kStaffTypes + stafftypes::kCount) <= stafftypes::kMaxEntries &&
           fld::U16(tables, kInstruments + instruments::kCount) <= instruments::kMaxEntries &&
           fld::U16(tables, kTablesStaffTable + stafftable::kCount) <= kMaxStaves;
}

bool CheckTables(ClipWalk& walk) {
    // The size is tested first, because CountsFit reads counts from deep inside the tables.
    if (walk.Left() < kTablesSize || !CountsFit(walk.Rest())) return false;
    return walk.Skip(kTablesSize);
}

bool StaffTableFits(std::span<const std::uint8_t> table) { return fld::U16(table, stafftable::kCount) <= kMaxStaves; }

// A stream walks from its "sbeg" over records of known types and their own
// lengths to the "send" that closes it.
bool StreamWellFormed(std::span<const std::uint8_t> stream, int send) {
    // `send` must be met as the start of a record: with records of 20, 30 and 12 bytes the walk
    // visits 0, 20 and 50, so `send` has to be 50 and the stream 62 bytes long. An offset inside a
    // record is never met, and the walk fails further on.
    int at = 0;
    for (bool first = true;; first = false) {
        if (static_cast<std::size_t>(at) + 5 > stream.size()) return false;
        const int type = TypeOfTag(fld::U32(stream, static_cast<std::size_t>(at)));
        if (type < 0 || stream[static_cast<std::size_t>(at) + 4] != TypeSize(type)) return false;
        if (first && type != kTypeSbeg) return false;
        if (at == send) return type == kTypeSend && static_cast<std::size_t>(at + TypeSize(type)) == stream.size();
        if (type == kTypeSend) return false;
        at += TypeSize(type);
    }
}

// A staff image, its size S the block's allocated size.
bool CheckStaffImage(ClipWalk& walk) {
    const std::span<const std::uint8_t> image = walk.Rest();
    if (image.size() < staff::kStream) return false;
    const std::size_t size = fld::U16(image, staff::kAllocated);
    const std::size_t used = fld::U16(image, staff::kUsed);
    const std::size_t pool = fld::U16(image, staff::kPoolSize);
    const int send = fld::U16(image, staff::kSendOffset);
    // Header, stream and pool must fit the stated size, and that size the bytes left, before the
    // stream is cut out below. Spare room behind the pool is allowed and skipped with the image.
    if (size > image.size() || size > staff::kMaxSize || size < staff::kStream + used + pool) return false;
    if (!StreamWellFormed(image.subspan(staff::kStream, used), send)) return false;
    return walk.Skip(size);
}

// Staves: marker 2 and a staff image each.
bool CheckStaves(ClipWalk& walk) {
    while (walk.Peek() == kKindStaff) {
        if (!walk.Skip(1) || !CheckStaffImage(walk)) return false;
    }
    return walk.Ok();
}

bool CheckSystemImage(ClipWalk& walk) {
    if (walk.Left() < system::kSize || !StaffTableFits(walk.Rest().subspan(system::kStaffTable))) return false;
    return walk.Skip(system::kSize) && CheckStaves(walk);
}

bool CheckPart(ClipWalk& walk) {
    if (!CheckTables(walk) || walk.Left() < part::kSize) return false;
    if (!StaffTableFits(walk.Rest().subspan(part::kStaffTable))) return false;
    walk.Skip(part::kSize);
    // The levels carry no counts here: after a system's staves a 3 opens the next system, a 4 the
    // next page, and any other byte ends the part and is left for the terminator test.
    while (walk.Peek() == kKindPage) {
        if (!walk.Skip(1 + page::kSize)) return false;
        while (walk.Peek() == kKindSystems) {
            if (!walk.Skip(1) || !CheckSystemImage(walk)) return false;
        }
    }
    return walk.Ok();
}

bool CheckSystems(ClipWalk& walk) {
    // The reader still stands on the kind byte, so the count is at 1 and the second marker at 3.
    const std::span<const std::uint8_t> head = walk.Rest();
    if (head.size() < kSystemsHead || head[3] != kKindSystems) return false;
    const int count = fld::U16(head, 1);
    if (count == 0 || !walk.Skip(kSystemsHead) || !CheckTables(walk) || !CheckSystemImage(walk)) return false;
    for (int systems = 1; walk.Peek() == kKindSystems; ++systems) {
        // With a count of 2, a third system arrives while `systems` is 2 and fails.
        if (systems >= count || !walk.Skip(1) || !CheckSystemImage(walk)) return false;
    }
    return walk.Ok();
}

// A NUL within the bytes after `skip` bytes of the rest; the bytes up to and with it.
std::size_t StringAfter(std::span<const std::uint8_t> rest, std::size_t skip) {
    // The length found runs from the start of `rest`: with 40 bytes skipped and the string "Ab" it
    // is 43. A result of 0 means there is no NUL.
    if (rest.size() <= skip) return 0;
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(rest.data() + skip, 0, rest.size() - skip));
    return end ? static_cast<std::size_t>(end - rest.data()) + 1 : 0;
}

bool CheckChunk(ClipWalk& walk) {
    if (!walk.Skip(kChunkHead)) return false;
    for (;;) {
        const std::span<const std::uint8_t> rest = walk.Rest();
        if (rest.size() < 4) return false;
        // A zero where a tag belongs starts the closing zeros, and all 16 must be present.
        if (fld::U32(rest, 0) == 0) {
            if (rest.size() < kChunkTail) return false;
            if (std::any_of(rest.begin(), rest.begin() + kChunkTail, [](std::uint8_t b) { return b != 0; })) return false;
            return walk.Skip(kChunkTail);
        }
        const int type = TypeOfTag(fld::U32(rest, 0));
        if (type < 0 || rest.size() < 5 || rest[4] != TypeSize(type)) return false;
        std::size_t length = static_cast<std::size_t>(TypeSize(type));
        if (type == kTypeVrte) length = StringAfter(rest, length);
        // The 2 steps over the style word between the record and its string. A string without its
        // NUL gives length 0, which the next test refuses.
        if (type == kTypeText) length = StringAfter(rest, length + 2);
        if (length == 0 || !walk.Skip(length)) return false;
    }
}

bool CheckRecords(ClipWalk& walk) {
    while (walk.Peek() == kKindRecords) {
        if (!CheckChunk(walk)) return false;
    }
    return walk.Ok();
}

}  // namespace

int EmfCheckClipData(std::span<const std::uint8_t> data) {
    ClipWalk walk(data);
    if (data.size() < 2) return 0;
    const std::size_t styles = fld::U16(data, 0);
    if (!walk.Skip(2) || styles > walk.Left() / kStyleSize || !walk.Skip(styles * kStyleSize)) return 0;
    const int kind = walk.Peek();
    bool ok = false;
    switch (kind) {
        case kKindRecords: ok = CheckRecords(walk); break;
        case kKindSystems: ok = CheckSystems(walk); break;
        // CheckPart begins at the tables, so the kind byte is stepped over here; the other two
        // checks take it as part of their own heads.
        case kKindPart: ok = walk.Skip(1) && CheckPart(walk); break;
        default: return 0;
    }
    // The terminator closes the data.
    return ok && walk.Byte() == 0 && walk.Left() == 0 ? kind : 0;
}

}  // namespace lyr
