/*
 * Wraps one score header and one data block, and passes cursor moves, reads and structure edits on
 * to the block store. Nearly every call fetches its block through Data(), which first makes this
 * object's header the current one, so several scores can be used in turn. Edits work at row 0's
 * position, and the Append methods move that row to the last sibling before they insert. Inserts
 * and deletions hand their result to AfterStructureEdit, which brings the tempo buffer and the
 * controller manager up to date.
 */
#include "model/score/EMFScore.h"

#include <array>
#include <cstring>

#include "model/score/DeclaredStaffSizes.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/Rect16.h"

namespace lyr {

using namespace layout;

namespace {

// Ordered from the outermost level inwards; DepthIndex and DepthAt translate between a depth and
// its place here, so the order fixes the indices they use.
constexpr int kDepths[] = {kDepthScore, kDepthPart, kDepthPage, kDepthSystem, kDepthStaff};

// A null `rect` gives the default rectangle, which lets InsertSystem and InsertStaff be called
// without one.
CShortRect Narrow(const RECT* rect) {
    CShortRect r{};
    if (rect) r.FromRect(rect);
    return r;
}

// A stored 16-bit rectangle as a 32-bit one; an empty `out` and 0 when there is none.
int WidenRect(std::span<std::uint8_t> stored, RECT* out) {
    // A null `out` and a missing stored rectangle both answer 0, but only the second also writes
    // an empty rectangle.
    if (!out) return 0;
    if (stored.empty()) {
        *out = RECT{};
        return 0;
    }
    ReadRect16(stored, 0).ToRect(out);
    return 1;
}

}  // namespace

// The header and data are set before the companions are made, because both factories receive this
// object. The refresh comes last, when both companions have been assigned.
CEMFScore::CEMFScore(ScoreHeader header, ScoreData data) : m_hHeader(header), m_hData(data) {
    m_pTempoBuffer = Controllers().MakeTempoBuffer(*this);
    m_pManager = Controllers().MakeManager(*this);
    RefreshControllersAlways();
}

// The manager refreshes while the tempo buffer still exists. The explicit reset then frees the
// buffer before the manager; member destruction alone would free the manager first, since it is
// declared later.
CEMFScore::~CEMFScore() {
    if (m_pManager) m_pManager->Refresh();
    m_pTempoBuffer.reset();
}

// Created on first use, so a score that never asks for declared sizes carries no map.
DeclaredStaffSizes& CEMFScore::DeclaredSizes() {
    if (!m_pDeclaredSizes) m_pDeclaredSizes = std::make_unique<DeclaredStaffSizes>();
    return *m_pDeclaredSizes;
}

// Selecting the context here is what lets the one-line wrappers below call the store directly.
// Code that uses m_hData itself skips this step and relies on the context already being right.
ScoreData CEMFScore::Data() const {
    SelectContext();
    return m_hData;
}

ScoreData CEMFScore::GetData() const { return Data(); }

void CEMFScore::SetScoreData(ScoreData data) {
    SelectContext();
    m_hData = data;
}

// The four seeks keep the low 16 bits of the store's result and extend the sign, so 0xFFFF comes
// back as -1.
int CEMFScore::SeekPart(int row, int how) const { return static_cast<std::int16_t>(EmfSeekPart(Data(), row, how)); }
int CEMFScore::SeekPage(int row, int how) const { return static_cast<std::int16_t>(EmfSeekPage(Data(), row, how)); }
int CEMFScore::SeekSystem(int row, int how) const { return static_cast<std::int16_t>(EmfSeekSystem(Data(), row, how)); }
int CEMFScore::SeekStaff(int row, int how) const { return static_cast<std::int16_t>(EmfSeekStaff(Data(), row, how)); }
int CEMFScore::GetCurPart(int row) const { return EmfCurPart(Data(), row); }
int CEMFScore::GetCurPage(int row) const { return EmfCurPage(Data(), row); }
int CEMFScore::GetCurSystem(int row) const { return EmfCurSystem(Data(), row); }
int CEMFScore::GetCurStaff(int row) const { return EmfCurStaff(Data(), row); }
int CEMFScore::GetPartCount(int row) const { return EmfPartCount(Data(), row); }
int CEMFScore::GetPageCount(int row) const { return EmfPageCount(Data(), row); }
int CEMFScore::GetSystemCount(int row) const { return EmfSystemCount(Data(), row); }
int CEMFScore::GetStaffCount(int row) const { return EmfStaffCount(Data(), row); }
std::span<std::uint8_t> CEMFScore::GetVoiceTable(int row) const { return EmfCurrentStaffTable(Data(), row); }
std::span<std::uint8_t> CEMFScore::GetInstrumentTable() const { return EmfInstrumentTable(Data()); }
std::span<std::uint8_t> CEMFScore::GetStaffTypeTable() const { return EmfStaffTypeTable(Data()); }
// Takes no row: it reads at the edit row, while GetFrameInfo reads at the row it is given.
std::span<std::uint8_t> CEMFScore::GetLevelFrameInfo() const { return EmfLevelFrameInfo(Data(), kEditRow); }
std::span<std::uint8_t> CEMFScore::GetFrameInfo(int row) const { return EmfCurrentFrameInfo(Data(), row); }
std::span<std::uint8_t> CEMFScore::GetStaffHeader(int row) const { return EmfCurrentStaffHeader(Data(), row); }
std::uint16_t CEMFScore::SetPageFlags(int row, std::uint16_t flags) const { return EmfSetPageFlags(Data(), row, flags); }

std::span<std::uint8_t> CEMFScore::GetRowPage(int row) const { return CursorRow(Data(), row).LevelBytes(kLevelPage); }

std::span<std::uint8_t> CEMFScore::GetRowVoiceTable(int row) const {
    CursorRow r(Data(), row);
    auto partBytes = r ? r.LevelBytes(kLevelPart) : std::span<std::uint8_t>{};
    // The size is checked first because subspan has undefined behaviour when the range runs past
    // the end of the span.
    return partBytes.size() >= part::kSize ? partBytes.subspan(part::kStaffTable, part::kTablesSize)
                                           : std::span<std::uint8_t>{};
}

int CEMFScore::IsPartSelected(int row) const {
    auto partBytes = CursorRow(Data(), row).LevelBytes(kLevelPart);
    // Bit 0x80 of the flags byte marks the part as selected. The empty test must come first, as a
    // row without a locked part has no byte to read.
    return !partBytes.empty() && (partBytes[part::kFlags] & 0x80) ? 1 : 0;
}

bool CEMFScore::HasPartName(int row) const {
    auto name = EmfPartName(Data(), row);
    return !name.empty() && name[0] != 0;
}

int CEMFScore::IsLastSystemOfPart(int row) const {
    // Indices count from 0, so the last one is the count less 1: with 3 pages, the page test holds
    // at page 2. Both tests are needed, since a page in the middle of the part has a last system
    // too.
    return GetPageCount(row) == GetCurPage(row) + 1 && GetSystemCount(row) == GetCurSystem(row) + 1 ? 1 : 0;
}

int CEMFScore::IsLastStaff(int row) const { return GetStaffCount(row) == GetCurStaff(row) + 1 ? 1 : 0; }

int CEMFScore::GetSystemRect(int row, RECT* out) const { return WidenRect(EmfSystemRect(Data(), row), out); }

int CEMFScore::GetStaffRect(int row, RECT* out) const { return WidenRect(EmfStaffRect(Data(), row), out); }

// Gives the staff rectangle's left and top, or the default rectangle's when the row has no staff
// rectangle. A null `out` is handed straight back.
POINT* CEMFScore::GetStaffOrigin(POINT* out, int row) const {
    if (!out) return out;
    auto rect = EmfStaffRect(Data(), row);
    const CShortRect r = rect.empty() ? CShortRect{} : ReadRect16(rect, 0);
    *out = POINT{r.left, r.top};
    return out;
}

void CEMFScore::SetSystemRect(int row, const RECT* rect) const {
    // A null `rect` leaves the stored rectangle as it was; without this test Narrow would replace
    // it with the default one.
    if (auto bytes = EmfSystemRect(Data(), row); !bytes.empty() && rect) WriteRect16(bytes, 0, Narrow(rect));
}

void CEMFScore::SetStaffRect(int row, const RECT* rect) const {
    if (auto bytes = EmfStaffRect(Data(), row); !bytes.empty() && rect) WriteRect16(bytes, 0, Narrow(rect));
}

void CEMFScore::SetStaffEntry(int row, int prevElement, int element, int stem, int note, int prevRecord,
                              int record) const {
    // Uses m_hData directly, so the caller must have made this score's header current. Both rows
    // must be valid and `row` must reach a staff, or nothing is written.
    CursorRow target(m_hData, kEditRow);
    CursorRow source(m_hData, row);
    if (!target || !source || !source.Reaches(kLevelStaff)) return;
    const int staffIndex = source.Index(kLevelStaff);
    target.SetEntry(staffIndex, cursor::kPrevElement, prevElement);
    target.SetEntry(staffIndex, cursor::kCurElement, element);
    target.SetEntry(staffIndex, cursor::kCurStem, stem);
    target.SetEntry(staffIndex, cursor::kCurNote, note);
    target.SetEntry(staffIndex, cursor::kPrevRecord, prevRecord);
    target.SetEntry(staffIndex, cursor::kCurRecord, record);
    // `record` counts from the start of the staff's record stream, while this entry counts from
    // the start of the block: record 10 is stored as kStream + 10.
    target.SetEntry(staffIndex, cursor::kRecordPos, static_cast<int>(staff::kStream) + record);
}

// Answers -1 for a depth not in the table. DepthAt turns that -1 into 0, so an unknown depth does
// not survive the round trip.
int CEMFScore::DepthIndex(int depth) {
    for (int i = 0; i < 5; ++i) {
        if (kDepths[i] == depth) return i;
    }
    return -1;
}

int CEMFScore::DepthAt(int index) { return index >= 0 && index < 5 ? kDepths[index] : 0; }

// `depth` names the level to keep: what is released is the level just below it, so kDepthPage
// releases the system. A staff has no level below it here and answers 0.
int CEMFScore::ReleaseLevel(int row, int depth) const {
    switch (depth) {
        case kDepthScore: return EmfReleasePart(Data(), row);
        case kDepthPart: return EmfReleasePage(Data(), row);
        case kDepthPage: return EmfReleaseSystem(Data(), row);
        case kDepthSystem: return EmfReleaseStaff(Data(), row);
        default: return 0;
    }
}

int CEMFScore::StoreFrameInfo(std::span<const std::uint8_t> frame, int depth) const {
    // The store call takes no depth, so releasing the level below `depth` in row 0 is how the
    // choice reaches it. The release must therefore come first.
    ReleaseLevel(0, depth);
    return EmfSetFrameInfo(Data(), kEditRow, frame);
}

int CEMFScore::StoreSystemRecord(std::span<const std::uint8_t> table, int depth) const {
    // Smaller depth values are refused before anything is released, which leaves row 0 untouched.
    if (depth < kDepthSystem) return 0;
    ReleaseLevel(0, depth);
    return EmfInitSystemStaffTable(m_hHeader, Data(), 0, table);
}

// A result of 0 passes through with the companions untouched. After a successful edit the tempo
// buffer is given the score before the manager refreshes.
int CEMFScore::AfterStructureEdit(int result) {
    if (result != 0) {
        if (m_pTempoBuffer) m_pTempoBuffer->SetScore(this, 1);
        m_pManager->Refresh();
    }
    return result;
}

int CEMFScore::InsertPart(int how, const char* name, const char* abbreviation) {
    // Null names are passed to the store as empty strings.
    return AfterStructureEdit(EmfInsertPart(m_hHeader, Data(), how, name ? name : "", abbreviation ? abbreviation : ""));
}

int CEMFScore::InsertPage(int how) { return AfterStructureEdit(EmfInsertPage(m_hHeader, Data(), how)); }

int CEMFScore::InsertSystem(int how, const RECT* rect) {
    return AfterStructureEdit(EmfInsertSystem(m_hHeader, Data(), how, Narrow(rect)));
}

int CEMFScore::InsertStaff(int how, const RECT* rect) {
    return AfterStructureEdit(EmfInsertStaff(Data(), how, Narrow(rect)));
}

int CEMFScore::DeleteSystem() { return AfterStructureEdit(EmfRemoveSystem(m_hHeader, Data())); }
int CEMFScore::DeleteStaff() { return AfterStructureEdit(EmfUnlinkStaff(m_hHeader, Data())); }
int CEMFScore::FreeScore() { return AfterStructureEdit(EmfRemoveScorePart(m_hHeader, Data())); }
int CEMFScore::FreePageContents() { return AfterStructureEdit(EmfRemovePage(m_hHeader, Data())); }

int CEMFScore::CopyPartFrom(int how, const CEMFScore& other) {
    // Fetched in its own statement because other.Data() makes the other score's header current.
    // The Data() call in the next statement switches back to this score before the store runs; the
    // reverse order would copy under the wrong context. CopyPageFrom and CopySystemFrom depend on
    // the same order.
    const ScoreData source = other.Data();
    return EmfCopyPartFrom(m_hHeader, Data(), how, source);
}

int CEMFScore::CopyPageFrom(int how, const CEMFScore& other) {
    const ScoreData source = other.Data();
    return EmfCopyPageFrom(m_hHeader, Data(), how, source);
}

int CEMFScore::CopySystemFrom(int how, const CEMFScore& other) {
    const ScoreData source = other.Data();
    return EmfCopySystemTree(m_hHeader, Data(), how, source);
}

int CEMFScore::AppendPart(const char* name, const char* abbreviation) {
    const int count = GetPartCount(0);
    // The count is read before the cursor is reset. With 3 parts, row 0 then seeks index 2 and the
    // new part goes in after it; with none, the seek is skipped and the insert starts from the
    // reset cursor.
    EmfResetCursor(Data(), kEditRow);
    if (count > 0) SeekPart(0, count - 1);
    return InsertPart(kSeekNext, name, abbreviation);
}

// Unlike AppendPart, this does not reset the cursor, so the page is added within the part where
// row 0 stands. AppendSystem and AppendStaff likewise work from row 0's present place.
int CEMFScore::AppendPage() {
    const int count = GetPageCount(0);
    if (count > 0) SeekPage(0, count - 1);
    return InsertPage(kSeekNext);
}

int CEMFScore::AppendSystem(const RECT* rect) {
    const int count = GetSystemCount(0);
    if (count > 0) SeekSystem(0, count - 1);
    return InsertSystem(kSeekNext, rect);
}

int CEMFScore::AppendStaff(const RECT* rect) {
    const int count = GetStaffCount(0);
    // With 4 staves this seeks index 3, and kSeekNext places the new staff after it. An empty
    // system has nothing to seek, so the insert runs from where row 0 is.
    if (count > 0) SeekStaff(0, count - 1);
    return InsertStaff(kSeekNext, rect);
}

std::uint32_t CEMFScore::PackStaffPosition(int part, int page, int system, int staff) {
    // The lyr:: qualifier is required: the bare name would find this member and call it without
    // end. Part 0, page 1, system 2, staff 3 pack as 0x00010203.
    return lyr::PackStaffPosition(part, page, system, staff);
}

}  // namespace lyr
