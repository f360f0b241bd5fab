#pragma once
// The ".vov" reader's state, shared by the files that read the score levels
// (VovReader.cpp) and the staves (VovStaffReader.cpp).

#include <cstdint>
#include <span>
#include <string>

#include "model/score/EMFScore.h"
#include "model/vov/DrumPlan.h"
#include "model/vov/VovRecordCodec.h"
#include "platform/core/ByteFields.h"
#include "platform/core/Progress.h"
#include "store/blocks/BlockLayouts.h"
#include "store/edits/ChordRecords.h"

namespace lyr::vov {

// The reader works through the scratch cursor row (kScratchRow), as the writer does.

class VovReader {
public:
    VovReader(CEMFScore& score, std::span<const std::uint8_t> bytes, DrumSegmentList* plan, ProgressScope& progress,
              std::string name = {});

    // 1 read, 0 not read: Error() says why, unless the reason was already
    // reported (memory, cancel, a declined question).
    int Read(int* fileVersion);
    // The message for the user: the file and the cause; empty when none is due.
    const std::string& Error() const { return m_error; }

private:
    // Why a read stopped: damaged bytes ("File corrupted" with the place
    // where the reader was), a refused head, or a reason already reported.
    enum class Stop { None, Corrupt, Refused, Reported };
    bool Corrupt() {
        if (m_stop == Stop::None) {
            m_stop = Stop::Corrupt;
            m_where = Place();
        }
        return false;
    }
    // The file is no score this reader takes: `cause` is said at the end.
    bool Refuse(std::string cause) {
        if (m_stop == Stop::None) {
            m_stop = Stop::Refused;
            m_cause = std::move(cause);
        }
        return false;
    }
    // Where the reader is: "score part 1, page 2, system 1, staff 3", or
    // "the score's own data, before its first score part".
    std::string Place() const;
    // "<the file>" for messages.
    std::string FileName() const;
    bool Reported() {
        if (m_stop == Stop::None) m_stop = Stop::Reported;
        return false;
    }
    bool Ok() { return m_in.Ok() || Corrupt(); }
    // Memory the read takes: the file's bytes and every block read from
    // them. False (refused) when `bytes` more would pass kMaxScoreReadMemory.
    bool Spend(std::size_t bytes);
    // A staff's declared block size: false (refused) when the sizes declared
    // so far are more than a file of this size can need.
    bool Declare(int allocated);
    bool Has(std::size_t count) { return (m_in.Ok() && count <= m_in.Remaining()) || Corrupt(); }

    // Fields.
    bool Raw(std::span<std::uint8_t> field);
    bool Text(std::span<std::uint8_t> field);
    bool Words(std::span<std::uint8_t> bytes, std::size_t at, int count);
    bool Frame(std::span<std::uint8_t> frame);
    // A staff table into `table`, or read and dropped when `table` is empty.
    bool StaffTable(std::span<std::uint8_t> table);

    // The file head and the score data.
    bool Head(int* fileVersion);
    bool NewScoreData();
    bool TextStyles();
    bool StaffTypes();
    bool Instruments();
    bool DrumPlan();
    bool ScoreFields();
    bool ControllerData();
    bool ChannelAllocation();

    // The levels. Each new block is linked into its parent (and counted)
    // before it is read, so a failed read leaves a tree the store can free.
    bool Part(int index);
    bool PartTable(std::span<std::uint8_t> partBlock);
    bool Page(int index);
    bool System(int index);
    bool Staff(int index);
    bool StaffRecords(int used);
    bool AskUnknownChunk(std::span<const std::uint8_t> record);
    bool GrowFor(int bytes);
    void TakeRecord(int type, int offset, std::span<std::uint8_t> record, int pool);
    bool CheckStaff();
    bool AfterStaff();
    bool AfterEnd();
    void AfterRead();
    void RaiseIds();

    CEMFScore& m_score;
    ScoreData m_data;
    ByteReader m_in;
    std::size_t m_nTotal;
    DrumSegmentList* m_pPlan;
    ProgressScope& m_progress;
    VovReadContext m_records;
    int m_nVersion = 0;
    Stop m_stop = Stop::None;
    std::string m_name;
    std::string m_cause;
    std::string m_where;
    std::string m_error;
    std::size_t m_nSpent = 0;
    std::size_t m_nDeclared = 0;
    // The level being read, from 0; -1 before it is reached.
    int m_part = -1, m_page = -1, m_system = -1, m_staff = -1;
    // What the records of the staff being read showed (TakeRecord).
    struct StaffRead {
        int first = -1;  // the type of the record at offset 0
        int last = -1;   // the offset and type of the last record
        int lastType = -1;
        bool poolOffsetOutside = false;
        CrossStaffNotes notes;
    };
    StaffRead m_staffRead;
};

// True for the versions the reader accepts: 264-265, 271-276, 281-299.
bool IsReadableVersion(int version);

// The cause shown for a score that would take more than kMaxScoreReadMemory,
// with where the read was when it would have (none: before it started).
std::string TooLargeCause(const std::string& where);
// The sum of declared staff block sizes a file of `fileSize` bytes may
// reach: an empty staff takes 30 bytes of the file and at least 1 KB of
// memory, so 64 times the file, and never less than 16 MB.
std::size_t DeclaredSizeBound(std::size_t fileSize);

// Links a new block as child `index` of the level above `level` in row 3's
// path and counts it (the file's count is reached child by child, so the tree
// stays whole whenever a read stops), then seeks row 3 to it. On failure the
// block is freed or, once linked, left to the tree.
bool LinkChild(ScoreData data, layout::Level level, int index, MemBlock block);

// Conversions of a staff of an older file; row `row` of the score stands on it.
// Before 295: the hyphen code 14 moves from the syllable after a hyphen to
// the one before it.
void ConvertLyricLineCodes(CEMFScore& score, int row, std::uint8_t plainCode);
// Before 298: text styles 2, 3 and 4 did not exist, so indices above 1 move up by 3.
void ShiftTextStyleIndices(CEMFScore& score, int row);

}  // namespace lyr::vov
