#pragma once
// The score object: a thin object over one score header and one of its score
// data blocks. Every operation makes its header the current score context
// first and then calls the store, so any number of score objects over any
// number of scores can be used one after the other. It owns the companions a
// score has beside the store (text styles, controller tempo buffer and
// manager, the pending undo level, the group-id counter, a staff marker),
// never the store's blocks.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "model/score/ErrorCheckPosition.h"
#include "model/score/ScoreCompanions.h"
#include "model/score/TextStyleLib.h"
#include "platform/core/Geometry.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

struct PageTopRequest;  // PageTopRequest.h

// Results of BeginUndoStep and EndUndoStep besides 1 (done) and 0 (failed or nothing pending).
inline constexpr int kUndoStepBusy = -1;    // a drag or in-place edit is under way: nothing recorded
inline constexpr int kUndoStepNested = -2;  // a step is already open: the new one is refused

struct NewScoreSettings;
class DeclaredStaffSizes;

class CEMFScore {
public:
    CEMFScore(ScoreHeader header, ScoreData data);
    ~CEMFScore();
    CEMFScore(const CEMFScore&) = delete;
    CEMFScore& operator=(const CEMFScore&) = delete;

    // The header this object selects, made current.
    void SelectContext() const { SetCurrentScore(m_hHeader); }
    ScoreHeader GetHeader() const { return m_hHeader; }
    ScoreData GetData() const;
    // True when the object works on `data` (does not select the context).
    bool Holds(ScoreData data) const { return data && m_hData == data; }
    void SetScoreData(ScoreData data);

    // Store wrappers (16-bit results sign-extended).
    int SeekPart(int row, int how) const;
    int SeekPage(int row, int how) const;
    int SeekSystem(int row, int how) const;
    int SeekStaff(int row, int how) const;
    int GetCurPart(int row) const;
    int GetCurPage(int row) const;
    int GetCurSystem(int row) const;
    int GetCurStaff(int row) const;
    int GetPartCount(int row) const;
    int GetPageCount(int row) const;
    int GetSystemCount(int row) const;
    int GetStaffCount(int row) const;
    std::span<std::uint8_t> GetVoiceTable(int row) const;
    std::span<std::uint8_t> GetInstrumentTable() const;
    std::span<std::uint8_t> GetStaffTypeTable() const;
    std::span<std::uint8_t> GetLevelFrameInfo() const;
    std::span<std::uint8_t> GetFrameInfo(int row) const;
    std::span<std::uint8_t> GetStaffHeader(int row) const;
    std::uint16_t SetPageFlags(int row, std::uint16_t flags) const;

    // The blocks locked in a row (empty when the row is not that deep): the
    // score part, the system, the staff, and the staff's first record.
    std::span<std::uint8_t> GetRowPartBlock(int row) const;
    std::span<std::uint8_t> GetRowSystemBlock(int row) const;
    std::span<std::uint8_t> GetRowPtr(int row) const;
    std::span<std::uint8_t> GetRowRecord(int row) const;
    // The image path field of the row's current page.
    std::span<std::uint8_t> GetPageImagePath(int row) const;
    // The score's title and composer lines (47 characters kept).
    // The score's title and composer (the two 48-character header strings).
    std::string GetTitle() const;
    std::string GetSubtitle() const;
    void SetTitle(std::string_view text) const;
    void SetSubtitle(std::string_view text) const;
    // The row's score part: flowed again by the next relayout; its display
    // byte (what the header shows); its name (127 characters kept).
    void MarkPartForLayout(int row) const;
    void SetPartValue(int row, int value) const;
    void SetPartName(int row, std::string_view text) const;

    // Direct reads of a row.
    std::span<std::uint8_t> GetRowPage(int row) const;
    std::span<std::uint8_t> GetRowVoiceTable(int row) const;
    int IsPartSelected(int row) const;
    bool HasPartName(int row) const;
    int IsLastSystemOfPart(int row) const;
    int IsLastStaff(int row) const;

    // Rectangles of the locked system and staff, as 32-bit rectangles.
    int GetSystemRect(int row, RECT* out) const;
    int GetStaffRect(int row, RECT* out) const;
    POINT* GetStaffOrigin(POINT* out, int row) const;
    void SetSystemRect(int row, const RECT* rect) const;
    void SetStaffRect(int row, const RECT* rect) const;

    // Writes row 0's entry for `row`'s current staff (does not select the context).
    void SetStaffEntry(int row, int prevElement, int element, int stem, int note, int prevRecord, int record) const;

    // Levels.
    static int DepthIndex(int depth);
    static int DepthAt(int index);
    int ReleaseLevel(int row, int depth) const;
    int StoreFrameInfo(std::span<const std::uint8_t> frame, int depth) const;
    int StoreSystemRecord(std::span<const std::uint8_t> table, int depth) const;

    // Structure edits on row 0 (they refresh the graphical controllers when they succeed).
    int InsertPart(int how, const char* name, const char* abbreviation);
    int InsertPage(int how);
    int InsertSystem(int how, const RECT* rect);
    int InsertStaff(int how, const RECT* rect);
    int DeleteSystem();
    int DeleteStaff();
    int FreeScore();
    int FreePageContents();
    int CopyPartFrom(int how, const CEMFScore& other);
    int CopyPageFrom(int how, const CEMFScore& other);
    int CopySystemFrom(int how, const CEMFScore& other);
    int AppendPart(const char* name, const char* abbreviation);
    int AppendPage();
    int AppendSystem(const RECT* rect);
    int AppendStaff(const RECT* rect);

    // Undo steps: level 32 (whole score), 128 (row 0's system), 256 (it and
    // the next), 512 (row 0's staff). EndUndoStep(1) commits, (0) gives up.
    // With `fromPreviousSystem` a step of 128 or 256 is recorded from the
    // system before row 0's (256 then holds that one and row 0's, for a
    // change reaching back across a system break); row 0 stays where it is.
    int BeginUndoStep(int level, bool fromPreviousSystem = false);
    int EndUndoStep(int commit);
    int PendingUndoLevel() const { return m_nPendingUndo; }

    // Positions. A packed position is part << 24 | page << 16 | system << 8 | staff,
    // each the low byte of the row's index (an unlocked level packs as 0xFF).
    std::uint32_t GetPackedPos(int row) const;
    std::uint32_t GetRowTaggedPos(int row) const;
    static std::uint32_t PackStaffPosition(int part, int page, int system, int staff);
    int UnpackPos(int* part, int* page, int* system, int* staff, std::uint32_t packed, int row) const;
    int SeekPacked(std::uint32_t packed, int row) const;
    int SeekToPackedPos(int row, std::uint32_t packed) const;
    int ComparePackedPos(int row, std::uint32_t packed) const;
    int SeekByPackedSteps(std::uint32_t packed, int row) const;
    int PrevSystemStaffPos(std::uint32_t packed, std::uint32_t* out, int matchByPart, int row) const;
    int NextSystemStaffPos(std::uint32_t packed, std::uint32_t* out, int matchByPart, int row) const;
    // For the staff at `packed`: the staff of its part in the system before
    // when a glissando ends here without starting here, and in the system
    // after when one starts here without ending here; -1 each when none.
    // 0 when the position cannot be sought. The row is put back.
    int FindGlissandoNeighbours(int row, std::uint32_t packed, std::int32_t* previous, std::int32_t* next);
    int SyncRow(int rowA, int rowB, int depth) const;
    int CompareRows(int rowA, int rowB, int depth) const;
    int SeekNextSystemAcrossPages(int row) const;
    int SeekPrevSystemAcrossPages(int row) const;
    int CountPartSystems(int row) const;
    int GetSystemOrdinal(int row) const;
    int GetVoiceEntryByte(int row, int index) const;
    int GetVoiceEntry(int row, int part) const;
    int SeekStaffOfPart(int row, int part) const;
    int GetCursorBounds(int row, RECT* staffRect, RECT* band) const;

    // ---- Score tables (EMFScoreTables.cpp; the tables: StaffTable.h, StaffTypeTable.h, VoiceTable.h) ----
    // Copies a 440-byte staff table over the staff table of the row's locked
    // score part and tells the store every part's instrument (its first
    // voice's). 1, or 0 when the row holds no score part or the table is short.
    int SetStaffTable(std::span<const std::uint8_t> table, int row) const;
    // Copies a 7,136-byte table area over that of row 0's locked score part; 1 or 0.
    int SetVoiceTable(std::span<const std::uint8_t> area) const;
    // Mends the barline groups of row 0's locked score part's staff table: a
    // group not closed before a staff that opens none runs on into it, and a
    // barline group of exactly two staves also gets a brace. The systems'
    // own tables are left to the group rebuild. 1, or 0 without a score part.
    int FixPartGroupFlags() const;
    // Makes sure the staff-type table holds (5, 90, 0) and points every
    // five-line staff with derived spacing at it (any other staff at the type
    // of its line count and spacing in size 90, added when missing), with
    // distances 200 and 300 below the last staff, in every
    // score part's and system's staff table. Row 0 ends where it was. 1, or 0
    // when the type is missing and the staff-type table is full.
    int EnsureDefaultStaffType() const;
    // The staff type and distance of every entry of `table`, as above, with
    // `defaultType` for five-line types of derived spacing. 1, or 0 without a table.
    int RemapStaffTypes(std::span<std::uint8_t> table, int defaultType, int size, int distance,
                        int lastDistance) const;
    // Brings another score's staff types into this score's staff-type table:
    // map[i] the index standing for source type i (-1: none). Types left
    // without a place go to `overflow` (may be empty) and are counted; the
    // count is the answer.
    int MergeStaffTypes(std::span<std::uint8_t> source, std::span<int> map, std::span<std::uint8_t> overflow) const;
    // 1 when a system of row 0's score part other than the one with this
    // ordinal (counted across the pages from 0) shows `part`; walks row 3.
    int IsPartUsedInOtherSystems(int part, int systemOrdinal) const;
    // ---- end of score tables ----

    // ---- New scores (model/setup) ----
    // Brings the built-in instruments and the staff types of the settings'
    // staff template into the score's tables and rewrites the settings'
    // parts table to the score's indices (entries without room become 0).
    // 1 when everything found room, else 0.
    int MergeTemplateTables(NewScoreSettings& settings);
    // Builds a fresh score from the settings: instrument and staff-type
    // tables, frame, tempo, the first score part and its first page, then
    // ApplyNewScoreSettings. A custom staff size (template 14) becomes
    // template 0 for one staff, else 13, in `settings` too. 1.
    int SetupNewScore(NewScoreSettings& settings);
    // Fills row 0's score part (show flags, titles, name, parts table,
    // template bytes) and appends the settings' systems and staves to row 0's
    // page, laid out from the top margin. 1.
    int ApplyNewScoreSettings(const NewScoreSettings& settings);

    // ---- Whole-score properties (EMFScoreApplyAll.cpp, EMFScoreIndent.cpp, EMFScoreReflow.cpp) ----
    // One setting given to every record of a kind in the whole score (a span's
    // start and its end); the flag or kind picks the records of the same kind
    // as the one whose dialog was opened. Row 0 is left where it was; 0.
    int ApplyHairpinVelocities(int start, int end, int opening);
    int ApplyCrescendoVelocities(int start, int end, int crescendo);
    int ApplyAccelerandoRange(int startPercent, int endPercent, int deceleration);
    int ApplyRitenutoRange(int startPercent, int endPercent);
    // `percent`, or `percent` | 0x80 when `plain` is 0.
    int ApplySlurLegato(int percent, int plain);
    int ApplyTrillSetting(int value);
    int ApplyTempo(std::int32_t tempo, int kind);
    int ApplyDynamicVolume(int volume, int dynamic);
    int ApplyArpeggioSetting(int value);
    // One playback byte (32 staccato .. 35 accent) of every stem.
    int ApplyStemPlayback(std::size_t at, int value);
    // Sets or clears the mark of the row's score part, its pages and systems
    // (staves and records untouched). 1, or 0 when a block is missing.
    int SetPartSelected(int row, int flag);
    // The measure numbers the user sees: the store's plus the score's offset.
    int AddOffset(int n) const;
    int SubOffset(int n) const;

    // The left indent of the row's system from the frame's left margin, in inches.
    double GetSystemIndent(int row) const;
    // GetSystemIndent on page 0, system 0, else -1.0.
    double GetFirstSystemIndent(int row) const;
    // Row 0's system starts `inches` right of the left margin; its staves are respaced.
    void SetSystemIndent(double inches);
    // The first system of row 0's score part gets `inches`, the others of its first page 0.
    void SetPartFirstSystemIndent(double inches);
    // Level 16: every score part; otherwise row 0's only. Row 0 ends where it was.
    void SetFirstSystemIndent(int level, double inches);

    // The rectangle a system of this staff table takes at `top` in `frame`;
    // answers the bottom line of its last staff, 0 (out unset) without a table.
    int SystemRectFromStaffTable(RECT* out, int top, std::span<std::uint8_t> table,
                                 std::span<const std::uint8_t> frame) const;
    // The rectangle of entry `staff` of the row's staff table at `top`; answers the next staff's top.
    int StaffRectFromStaffTable(RECT* out, int top, int staff, int row) const;
    // 1 when a page of the row's score part has a scanned image; the row stays.
    static int HasPageImages(const CEMFScore& score, int row);
    // Gives the height of the row's system to the space above it before it is
    // removed. 2 bad row, 1 nothing to do, 0 done, -1 no table or no place.
    int RemoveSystemSpace(int row);
    // Flows the systems of `source` onto fresh pages of this (emptied) score;
    // 0 when the user stopped it, else 1.
    int ReflowPagesFrom(CEMFScore& source, PageTopRequest* request);
    // ---- end of whole-score properties ----

    // Element groups take their ids from here: 1, 2, 3, ..., and always above
    // the store's record ids (ties, beams, the marks recognition writes), which
    // link records by the same words (model/score/GroupIds.cpp).
    std::uint16_t NextGroupId();
    void RaiseGroupId(std::uint16_t atLeast);  // the counter becomes at least `atLeast`

    // Graphical controllers.
    int RefreshControllers(int flag);
    int RefreshControllersAlways();
    void AttachTempoBuffer();
    void SetTempoBufferFlag(std::uint32_t value);
    void CopyTempoBuffer(const CEMFScore& other);
    std::string DumpTempoBuffer() const;
    int SmoothTempo(double factor);
    int FreeControllerData();
    // Before a score view paints: the manager takes the view and its
    // document (and the view's settings); after it: the painted panes show.
    void AttachControllerWindows(CWnd* view, CDocument* document);
    void ShowControllerPanes(int dx, int dy);
    int SetControllerOrigin(int x, int y);
    int RerenderControllerStaves();
    int RenderShownControllerStaves();
    void SetControllerActiveColours(int use);
    // Edited controller panes hand their values to the score.
    int WriteBackControllers(int render, int clear);
    void InvalidateControllerStaff(std::uint32_t packed);
    void DropStaffControllerPoints(int row, int flag);

    CTextStyleLib& TextStyles() { return m_TextStyles; }
    const CTextStyleLib& TextStyles() const { return m_TextStyles; }
    ErrorCheckPosition& ErrorCheck() { return m_errorCheck; }
    const ErrorCheckPosition& ErrorCheck() const { return m_errorCheck; }
    CGrCtManager& ControllerManager() { return *m_pManager; }
    CGrCtTempoBuffer* TempoBuffer() { return m_pTempoBuffer.get(); }
    // The staff sizes the score's file declared above the sizes its staves
    // were read at (DeclaredStaffSizes.h): kept by the reader, written back
    // by the writer.
    DeclaredStaffSizes& DeclaredSizes();

    // Fields kept as the document and the views use them.
    std::uint32_t m_dwFollowedPos = 0;  // the packed position the view follows during playback
    std::int32_t m_nPackedPart = 0;     // the score-part byte a packed position must carry
    std::int32_t m_nPreview = 0;        // set while a staff preview is drawn
    // Items the last selection took (0 after every clear).
    std::int32_t m_nSelected = 0;
    // While set, every record is drawn in the controller-mode colour (a staff
    // drawn alone in a graphical-controller pane).
    std::int32_t m_nSingleColour = 0;
    int GetSelectedCount() const { return m_nSelected; }

private:
    int AfterStructureEdit(int result);
    ScoreData Data() const;

    ScoreHeader m_hHeader;
    ScoreData m_hData;
    std::uint16_t m_wNextGroupId = 1;
    CTextStyleLib m_TextStyles;
    ErrorCheckPosition m_errorCheck;
    std::int32_t m_nPendingUndo = 0;
    bool m_undoFromPreviousSystem = false;
    std::unique_ptr<CGrCtTempoBuffer> m_pTempoBuffer;
    std::unique_ptr<CGrCtManager> m_pManager;
    std::unique_ptr<DeclaredStaffSizes> m_pDeclaredSizes;
};

}  // namespace lyr
