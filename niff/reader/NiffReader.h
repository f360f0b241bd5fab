#pragma once
// The reader of one NIFF file ("RIFX" form "NIFF", versions "6a" and "6b"):
// the whole file in one buffer, checked once, then seen through read-only
// views: the pieces of the setup section, one entry per page, system and
// staff with their rectangles, eight cursors that walk page, system, staff
// and a staff's chunks, and the tags of a chunk. The reader tells the user
// the first problem it meets itself (through the engines' message sink) and
// its caller only that opening failed.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "niff/reader/NiffChunkView.h"
#include "platform/core/Geometry.h"

namespace lyr {

// Result codes of the steps of Open (each has its message, NiffReportResult).
inline constexpr int kNiffSizeMismatch = -1;
inline constexpr int kNiffNotNiff = -2;
inline constexpr int kNiffNoMemory = -3;
inline constexpr int kNiffBadSetup = -4;
inline constexpr int kNiffBadData = -5;
inline constexpr int kNiffBadVersion = -6;
inline constexpr int kNiffNoGraphics = -7;

struct NiffRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const NiffRect&) const = default;
};

struct NiffPageEntry {
    std::int32_t width = 0, height = 0;
    int firstSystem = 0;  // in the system table
    int systems = 0;
    NiffChunk list;
};

struct NiffSystemEntry {
    NiffRect rect, spare;
    int page = 0;
    int firstStaff = 0;  // in the staff table
    int staves = 0;
    NiffChunk list;
};

struct NiffStaffEntry {
    NiffRect rect, spare;
    int system = 0;
    int lines = 5;             // tag 29 of the staff header, 5 when absent
    std::int16_t partId = -1;  // tag 32
    std::int16_t id = -1;      // tag 18
    NiffChunk list;
};

struct NiffCursor {
    bool inUse = false;
    int page = -1, system = -1, staff = -1;
    NiffChunk chunk;  // where the staff walk stands
    NiffTag tag;      // the current tag of that chunk
};

// The file summary.
struct NiffFileInfo {
    std::string version, programType, units, midiClocks;
    int infoCount = 0;
    std::array<std::string, 8> infoLabels, infoTexts;
    std::string pages, systems, staves;
};

// Where a cursor move goes besides an index.
inline constexpr int kNiffSeekLast = -1;
inline constexpr int kNiffSeekNext = -2;
inline constexpr int kNiffSeekPrevious = -3;
inline constexpr int kNiffSeekReset = -4;

class CNiffReader {
public:
    static constexpr int kMaxCursors = 8;

    CNiffReader() = default;
    CNiffReader(const CNiffReader&) = delete;
    CNiffReader& operator=(const CNiffReader&) = delete;

    // Loads and checks the whole file. On false the user has been told why.
    bool Open(const std::string& path);
    // The same over bytes already read; `path` names the file in messages.
    bool OpenBytes(std::vector<std::uint8_t> bytes, const std::string& path);
    // The code of the step that failed the last open (0 after a success).
    int LastResult() const { return m_result; }

    // The NUL-terminated string at `offset` of the string table, cut at the
    // table's end; empty for a negative offset, one past the table, or no table.
    std::string GetString(std::int32_t offset) const;
    void FillFileInfo(NiffFileInfo& info) const;

    // ---- chunks and tags ----
    NiffBytesView Image() const { return m_image; }
    // The chunk that follows `chunk` in the file; none past the file's end.
    NiffChunk NextChunk(const NiffChunk& chunk) const;
    // The next child of `list` (the first for none); none for a chunk that is
    // not a list, a previous child outside it, or at its end.
    NiffChunk NextChild(const NiffChunk& list, const NiffChunk& previous = {}) const;
    // The next child of `list` whose type index (NiffChunkTypeOf) is `type`.
    NiffChunk NextChildOfType(const NiffChunk& list, int type, const NiffChunk& previous = {}) const;
    // The entry index in the chunk length table and the fixed data size; -1 each when missing.
    int FindChunkSize(std::uint32_t id, int* size = nullptr) const;
    // The next tag after `previous` (the first for none); none past the chunk's end.
    NiffTag NextTag(const NiffChunk& chunk, const NiffTag& previous = {}) const;
    // The first tag with `id`; none when absent or when its data is shorter than `need` bytes.
    NiffTag FindTag(const NiffChunk& chunk, std::uint8_t id, std::size_t need = 0) const;

    // ---- the setup section ----
    NiffChunk Info() const { return m_nnfo; }
    NiffChunk InfoList() const { return m_infoList; }
    const std::vector<NiffChunk>& Parts() const { return m_parts; }
    const std::vector<NiffChunk>& Fonts() const { return m_fonts; }
    NiffChunk FirstSetupGroup() const { return m_firstGroup; }
    int SetupGroupCount() const { return m_groupCount; }
    int VersionIndex() const { return m_version; }
    int StandardUnits() const { return m_standardUnits; }
    int AbsoluteUnits() const { return m_absoluteUnits; }
    bool WideOffsets() const { return m_wideOffsets; }
    bool CreatorFixUp() const { return m_creatorFixUp; }
    // A string offset of a "part" or "fntd" chunk at `at` (2 or 4 bytes wide by the file); -1 when short.
    std::int32_t StringOffsetAt(const NiffChunk& chunk, std::size_t at) const;

    // ---- cursors, numbered 0..7 ----
    int NewCursor();
    int FreeCursor(int n);
    int CloneCursor(int n);
    bool IsCursorValid(int n) const { return n >= 0 && n < kMaxCursors && m_cursors[static_cast<std::size_t>(n)].inUse; }
    int SeekPage(int n, int where);
    int SeekSystem(int n, int where);
    int SeekStaff(int n, int where);
    NiffChunk NextStaffChunk(int n, int how);
    NiffChunk GetCurrentChunk(int n) const;
    NiffTag FindCurrentTag(int n, std::uint8_t id, std::size_t need = 0) const;
    NiffTag NextCurrentTag(int n, int how);  // how 0: next (from none the first), -4: reset
    // 1 and tag 1's point, else 0 and (0, 0).
    int GetCurrentPlacement(int n, POINT& point) const;
    // Tag 1's point and (tag 48, tag 17) as the size, zero where absent; -2 bad cursor, -1 no chunk.
    int GetCurrentPlacementAndSize(int n, POINT& point, POINT& size) const;

    // Per cursor (-2, -1 or an empty rectangle for a bad cursor or unset level).
    int CursorPage(int n) const;
    int CursorSystem(int n) const;
    int CursorStaff(int n) const;
    const NiffPageEntry* CursorPageEntry(int n) const;
    const NiffSystemEntry* CursorSystemEntry(int n) const;
    const NiffStaffEntry* CursorStaffEntry(int n) const;
    NiffChunk FirstPageChild(int n) const;
    NiffChunk FirstSystemChild(int n) const;
    NiffChunk FirstStaffChild(int n) const;
    NiffTag CurrentTag(int n) const;
    int CursorSystemCount(int n) const;
    int CursorStaffCount(int n) const;
    POINT CursorPageSize(int n) const;
    NiffRect CursorSystemRect(int n) const;
    NiffRect CursorStaffRect(int n) const;
    NiffRect CursorSystemSpare(int n) const;
    NiffRect CursorStaffSpare(int n) const;
    int SetCursorSystemSpare(int n, NiffRect rect);
    int SetCursorStaffSpare(int n, NiffRect rect);
    int CursorStaffPartId(int n) const;
    int CursorStaffLines(int n) const;
    int CursorStaffId(int n) const;

    // By index (-1 or an empty rectangle when out of range).
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    int GetSystemTotal() const { return static_cast<int>(m_systems.size()); }
    int GetStaffTotal() const { return static_cast<int>(m_staves.size()); }
    int GetSystemCountOfPage(int page) const;
    int GetStaffCountOfSystem(int page, int system) const;
    int GetStaffLines(int page, int system, int staff) const;
    POINT GetPageSize(int page) const;
    NiffRect GetSystemRect(int page, int system) const;
    NiffRect GetStaffRect(int page, int system, int staff) const;
    NiffRect GetSystemSpare(int page, int system) const;
    NiffRect GetStaffSpare(int page, int system, int staff) const;
    int SetSystemSpare(int page, int system, NiffRect rect);
    int SetStaffSpare(int page, int system, int staff, NiffRect rect);
    void ClearSpares(int page);  // -1: every page
    const NiffStaffEntry* StaffEntry(int page, int system, int staff) const;
    const NiffSystemEntry* SystemEntry(int page, int system) const;

private:
    int Load(const std::string& path);
    int CheckHeader(std::size_t fileSize) const;
    int ReadSetup();
    int CheckVersion();
    int CheckUnits();
    int BuildTables();
    int ComputeGeometry();
    int LayOutStaves();
    void FixPageSizes();

    // Whether the children of `list` fill it: none runs past it and no bytes are left that hold no chunk.
    bool ListIsWhole(const NiffChunk& list) const;
    NiffCursor* CursorAt(int n);
    const NiffCursor* CursorAt(int n) const;
    int Seek(NiffCursor& cursor, int level, int where);
    NiffSystemEntry* MutableSystem(int page, int system);
    NiffStaffEntry* MutableStaff(int page, int system, int staff);

    std::vector<std::uint8_t> m_buffer;
    NiffBytesView m_image;
    NiffChunk m_nnfo, m_infoList, m_firstGroup;
    NiffBytesView m_lengthTable;  // whole 8-byte entries
    std::vector<NiffChunk> m_parts, m_fonts;
    int m_groupCount = 0;
    NiffBytesView m_strings;
    bool m_hasStrings = false;
    std::vector<NiffPageEntry> m_pages;
    std::vector<NiffSystemEntry> m_systems;
    std::vector<NiffStaffEntry> m_staves;
    std::array<NiffCursor, kMaxCursors> m_cursors{};
    int m_version = -1;
    int m_standardUnits = 0;
    int m_absoluteUnits = 0;
    bool m_wideOffsets = false;
    bool m_creatorFixUp = false;
    int m_result = 0;
    std::string m_versionText;
};

// True for code >= 0 (and for -6, which Open reports itself); otherwise
// shows the code's message naming `path` and answers false.
bool NiffReportResult(int code, const std::string& path);

}  // namespace lyr
