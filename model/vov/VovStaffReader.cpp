// Reading a staff of a ".vov" file: its head, its records into the stream
// (growing the block when older records take more room in memory than in
// the file), its text pool, the checks of the stream, and the conversions of
// older files.

#include <array>
#include <cstring>
#include <string>

#include "model/score/DocumentSettings.h"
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

}  // namespace

bool VovReader::Staff(int index) {
    m_staff = index;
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
    if (c.allocated > static_cast<int>(staff::kInitialSize) && !block.Resize(static_cast<std::size_t>(c.allocated))) {
        ReportStoreAllocFailure();
        return Reported();
    }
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
    int offset = 0;
    while (offset < used) {
        std::array<std::uint8_t, kRecordRoom> record{};
        int stored = 0;
        const int size = ReadVovRecord(m_in, m_records, record, &stored);
        if (size == 0 || !m_in.Ok()) return Corrupt();
        // The stored length covers at least the record's head and lies within
        // what the stream has left.
        const int head = HasBox(fld::U32(record, 0)) ? kBoxedHead : kBoxlessHead;
        if (stored < head || stored > used - offset) return Corrupt();
        if (size < 0) {
            if (!AskUnknownChunk(std::span(record).first(4))) return false;
            // Dropped: the stream is shorter by its stored length.
            auto bytes = StaffBlock(m_data);
            Counters c = Counters::Of(bytes);
            c.free += stored;
            c.used -= stored;
            c.send -= stored;
            used -= stored;
            c.Store(bytes);
            continue;
        }
        const int grown = size - stored;
        if (grown > 0 && !GrowFor(grown)) return false;
        auto bytes = StaffBlock(m_data);
        Counters c = Counters::Of(bytes);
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
        if (EmfRecordType(target) == kTypeStem) EmfAddStemVoice(bytes, target, GetField(record, rec::stem::kVoice));
        offset += size;
    }
    return true;
}

bool VovReader::AskUnknownChunk(std::span<const std::uint8_t> tag) {
    std::string text = "Unknown chunk ('";
    text.append(reinterpret_cast<const char*>(tag.data()), tag.size());
    text += "') in " + FileName() + " (" + Place() + ") or file is corrupted.\nContinue reading ...?";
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
    const std::span<const std::uint8_t> stream = block.subspan(staff::kStream, static_cast<std::size_t>(c.used));
    int offset = 0;
    int last = -1;
    while (offset < c.used) {
        const auto record = stream.subspan(static_cast<std::size_t>(offset));
        const int type = record.size() >= 5 ? TypeOfTag(fld::U32(block, staff::kStream + offset)) : -1;
        if (type < 0 || record[4] != TypeSize(type) || TypeSize(type) > c.used - offset) return Corrupt();
        if (offset == 0 && type != kTypeSbeg) return Corrupt();
        const auto whole = block.subspan(staff::kStream + static_cast<std::size_t>(offset),
                                         static_cast<std::size_t>(TypeSize(type)));
        if (type == kTypeText && m_nVersion < 266) {
            // Files before 266 have no text pool: their texts name no entry of it.
            SetField(whole, rec::text::kStringOffset, 0);
        }
        if ((type == kTypeVrte && PoolOffsetOutside(whole, rec::vrte::kLyricOffset, c.pool)) ||
            (type == kTypeText && PoolOffsetOutside(whole, rec::text::kStringOffset, c.pool))) {
            return Corrupt();
        }
        last = offset;
        offset += TypeSize(type);
    }
    if (last != c.send || TypeOfTag(fld::U32(block, staff::kStream + last)) != kTypeSend) return Corrupt();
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
