// Reading a staff of a ".vov" file: its head, its records into the stream
// (growing the block when older records take more room in memory than in
// the file), its text pool, the checks of the stream, and the conversions of
// older files.

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "model/score/DeclaredStaffSizes.h"
#include "model/score/DocumentSettings.h"
#include "model/vov/ChunkTag.h"
#include "model/vov/VovReader.h"
#include "platform/core/MessageSink.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/hooks/NotationLayoutHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr::vov {

using namespace layout;

namespace {

constexpr int kHeadBytes = static_cast<int>(staff::kStream);
constexpr int kMinPool = 4;            // the pool's closing head
constexpr int kBoxlessHead = static_cast<int>(rec::hdr::kBoxlessPayload);
constexpr int kBoxedHead = static_cast<int>(rec::hdr::kBoxedPayload);
constexpr std::size_t kRecordRoom = 256;  // any stored length fits

std::span<std::uint8_t> StaffBlock(ScoreData data) { return CursorRow(data, kScratchRow).LevelBytes(kLevelStaff); }

// The staff's counters as the reader keeps them in step with its records.
struct Counters {
    int allocated = 0;
    int free = 0;
    int used = 0;
    int send = 0;
    int pool = 0;

    static Counters Of(std::span<std::uint8_t> block) {
        return {fld::U16(block, staff::kAllocated), fld::I16(block, staff::kFree), fld::U16(block, staff::kUsed),
                fld::U16(block, staff::kSendOffset), fld::U16(block, staff::kPoolSize)};
    }
    void Store(std::span<std::uint8_t> block) const {
        fld::SetU16(block, staff::kAllocated, static_cast<std::uint16_t>(allocated));
        fld::SetU16(block, staff::kFree, static_cast<std::uint16_t>(free));
        fld::SetU16(block, staff::kUsed, static_cast<std::uint16_t>(used));
        fld::SetU16(block, staff::kSendOffset, static_cast<std::uint16_t>(send));
        fld::SetU16(block, staff::kPoolSize, static_cast<std::uint16_t>(pool));
    }
    bool Consistent() const { return free >= 0 && free == allocated - kHeadBytes - used - pool; }
};

// True when the text pool offset `o` of a record names no place in the pool.
bool PoolOffsetOutside(std::span<const std::uint8_t> record, RecordField field, int pool) {
    const int o = GetField(record, field);
    return o > 0 && (o < kMinPool || o > pool);
}

// The block a staff is read into: what its head, records and pool take, in
// the store's grow steps, never less than a new staff's nor more than the
// file declared (which holds them: its free bytes are not negative).
int ReadSize(const Counters& declared) {
    const int step = static_cast<int>(staff::kGrowStep);
    const int taken = kHeadBytes + declared.used + declared.pool;
    const int steps = std::max(static_cast<int>(staff::kInitialSize), (taken + step - 1) / step * step);
    return std::min(declared.allocated, steps);
}

}  // namespace

bool VovReader::Staff(int index) {
    m_staff = index;
    m_staffRead = {};
    if (!Spend(staff::kInitialSize)) return false;
    const MemBlock block = EmfAllocStaffBlock();
    if (!block || !LinkChild(m_data, kLevelStaff, index, block)) return Reported();

    std::array<std::uint8_t, 2> flags{};
    std::array<std::uint8_t, 8> rect{};
    if (!Raw(flags)) return false;
    for (std::size_t i = 0; i < 4; ++i) fld::SetU16(rect, 2 * i, m_in.U16());
    const std::uint16_t fileWord = m_nVersion >= 279 ? m_in.U16() : 0;
    const std::uint16_t identityBase = m_in.U16();
    const std::uint16_t identity = m_in.U16();
    Counters c;
    c.allocated = m_in.U16();
    c.free = m_in.U16();
    c.used = m_in.U16();
    c.send = m_in.U16();
    if (m_nVersion == 271 || m_nVersion == 272) {
        const std::size_t extra = m_in.U16();
        if (!Has(extra)) return false;
        m_in.Skip(extra);
    }
    if (m_nVersion >= 266) {
        c.pool = m_in.U16();
    } else {
        c.pool = kMinPool;
        c.free -= kMinPool;
    }
    if (!Ok()) return false;
    if (c.allocated < static_cast<int>(staff::kInitialSize) || c.allocated > static_cast<int>(staff::kMaxSize) ||
        c.pool < kMinPool || !c.Consistent()) {
        return Corrupt();
    }
    // A damaged or hostile file may declare 32 KB for every empty staff: the
    // block gets what the records take and grows when editing needs more.
    const int declared = c.allocated;
    if (!Declare(declared)) return false;
    c.allocated = ReadSize(c);
    c.free -= declared - c.allocated;
    const std::size_t size = static_cast<std::size_t>(c.allocated);
    if (size > staff::kInitialSize && (!Spend(size - staff::kInitialSize) || !block.Resize(size))) {
        if (m_stop != Stop::None) return false;
        ReportStoreAllocFailure();
        return Reported();
    }
    if (declared > c.allocated) m_score.DeclaredSizes().Keep(block, static_cast<std::uint16_t>(declared));
    auto bytes = StaffBlock(m_data);
    std::memcpy(bytes.data(), flags.data(), flags.size());
    std::memcpy(bytes.data() + staff::kRect, rect.data(), rect.size());
    fld::SetU16(bytes, staff::kFileWord, fileWord);
    fld::SetU16(bytes, staff::kIdentityBase, identityBase);
    fld::SetU16(bytes, staff::kIdentity, identity);
    c.Store(bytes);

    if (!StaffRecords(c.used)) return false;
    if (m_nVersion >= 266) {
        bytes = StaffBlock(m_data);
        if (!Raw(bytes.last(static_cast<std::size_t>(c.pool)))) return false;
    }
    return CheckStaff() && AfterStaff();
}

bool VovReader::GrowFor(int bytes) {
    while (Counters::Of(StaffBlock(m_data)).free < bytes) {
        if (!Spend(staff::kGrowStep)) return false;
        if (EmfGrowStaffBlock(m_data, kScratchRow) == 0) {
            ShowWarningMessage("This is an old VOV file version. Problems detected in " + FileName() + " (" + Place() +
                               "): a staff holds more records than a staff can take.");
            // The records not read are still ahead in the file: nothing after them would line up.
            return Reported();
        }
    }
    return true;
}

bool VovReader::StaffRecords(int used) {
    // The block and its counters are taken again only after the block grew.
    auto bytes = StaffBlock(m_data);
    Counters c = Counters::Of(bytes);
    // ReadVovRecord clears the room each record takes.
    std::array<std::uint8_t, kRecordRoom> record{};
    int offset = 0;
    while (offset < used) {
        int stored = 0;
        int type = -1;
        const int size = ReadVovRecord(m_in, m_records, record, &stored, &type);
        if (size == 0 || !m_in.Ok()) return Corrupt();
        // The stored length covers at least the record's head and lies within
        // what the stream has left.
        const int head = HasBox(fld::U32(record, 0)) ? kBoxedHead : kBoxlessHead;
        if (stored < head || stored > used - offset) return Corrupt();
        if (size < 0) {
            if (!AskUnknownChunk(std::span(record).first(4))) return false;
            // Dropped: the stream is shorter by its stored length. (The
            // question ran an event loop: the block is taken again.)
            bytes = StaffBlock(m_data);
            c = Counters::Of(bytes);
            c.free += stored;
            c.used -= stored;
            c.send -= stored;
            used -= stored;
            c.Store(bytes);
            continue;
        }
        const int grown = size - stored;
        if (grown > 0) {
            if (!GrowFor(grown)) return false;
            bytes = StaffBlock(m_data);
            c = Counters::Of(bytes);
        }
        if (grown != 0) {
            c.free -= grown;
            c.used += grown;
            if (fld::U32(record, 0) != tag::kSend) c.send += grown;
            used += grown;
            c.Store(bytes);
        }
        if (c.used > 0xFFFF || kHeadBytes + offset + size > c.allocated - c.pool) return Corrupt();
        std::uint8_t* target = bytes.data() + staff::kStream + offset;
        std::memcpy(target, record.data(), static_cast<std::size_t>(size));
        if (type == kTypeStem) EmfAddStemVoice(bytes, target, GetField(record, rec::stem::kVoice));
        TakeRecord(type, offset, std::span(target, static_cast<std::size_t>(size)), c.pool);
        offset += size;
    }
    return true;
}

// What CheckStaff would otherwise find by walking the stream again. Each
// record lies where the one before it ends and its length is its type's size
// (ReadVovRecord gives it that), so only the first and last records and
// the text pool offsets are left to check; the notes written on a
// neighbouring staff are counted on the way.
void VovReader::TakeRecord(int type, int offset, std::span<std::uint8_t> record, int pool) {
    if (offset == 0) m_staffRead.first = type;
    m_staffRead.last = offset;
    m_staffRead.lastType = type;
    if (type == kTypeText && m_nVersion < 266) {
        // Files before 266 have no text pool: their texts name no entry of it.
        SetField(record, rec::text::kStringOffset, 0);
    }
    if ((type == kTypeVrte && PoolOffsetOutside(record, rec::vrte::kLyricOffset, pool)) ||
        (type == kTypeText && PoolOffsetOutside(record, rec::text::kStringOffset, pool))) {
        m_staffRead.poolOffsetOutside = true;
    }
    if (type == kTypeNote) m_staffRead.notes.Count(record);
}

bool VovReader::AskUnknownChunk(std::span<const std::uint8_t> tag) {
    const std::string text = "Unknown chunk ('" + ChunkTagText(tag) + "') in " + FileName() + " (" + Place() +
                             ") or file is corrupted.\nContinue reading ...?";
    if (EngineMessageBox(text, kCaptionWarning, MsgIcon::Exclamation, MsgButtons::YesNo) == MsgAnswer::Yes) {
        return true;
    }
    return Reported();
}

bool VovReader::CheckStaff() {
    auto block = StaffBlock(m_data);
    const Counters c = Counters::Of(block);
    if (c.allocated != static_cast<int>(block.size()) || !c.Consistent()) return Corrupt();
    if (c.used == 0) return true;  // a staff without records
    const StaffRead& read = m_staffRead;
    if (read.first != kTypeSbeg || read.poolOffsetOutside) return Corrupt();
    if (read.last != c.send || read.lastType != kTypeSend) return Corrupt();
    return true;
}

bool VovReader::AfterStaff() {
    if (m_nVersion < 295) {
        ConvertLyricLineCodes(m_score, kScratchRow, DocumentSettings().PlainLineCode());
        // The converted codes are made consistent along the staff's verses.
        NotationLayoutCalls().FixLyricHyphens(m_score.GetData(), kScratchRow);
    }
    if (m_nVersion < 298) ShiftTextStyleIndices(m_score, kScratchRow);
    const int position =
        m_nTotal == 0 ? 1000 : static_cast<int>(1000 * static_cast<std::uint64_t>(m_in.Pos()) / m_nTotal);
    if (!m_progress.SetPos(position)) return Reported();
    return true;
}

}  // namespace lyr::vov
