#pragma once
// Run strings and their in-place editor.
//
// A text item's lines and a chord's lyric verses live in one string of runs:
// each run is the marker byte 0x04, a code byte and the run's characters up
// to the next marker or the end; run 0 starts the string, run n (n >= 1) at
// the n-th marker found from offset 2. At most 8 runs are made. The code's
// low four bits tell how a lyric syllable joins the next (13 word end, 14
// hyphen, 15 extender, 12 melisma, 11 extender to the staff end); bit 0x10
// places the syllable from the chord's left. A string that is empty or only a
// marker with low bits 13 holds no line. The import form starts with 1, 2 or
// 3: each such byte stands for a marker with code 13, 14 or 15.
//
// CTextBlock keeps the run string of the item being edited with a caret, a
// selection inside the current run and 20 undo and redo steps. Its static
// run operations work on any string holder.

#include <array>
#include <cstdint>
#include <string>

#include "platform/core/Geometry.h"

namespace lyr {

class DeviceContext;
class TextBlockHost;
struct ZoomRatio;

inline constexpr char kRunMarker = 0x04;
inline constexpr int kMaxRuns = 8;

// A holder of one string.
class CStringItem {
public:
    CStringItem() = default;
    explicit CStringItem(std::string text) : m_text(std::move(text)) {}
    virtual ~CStringItem() = default;
    std::string m_text;
};

// How a lyric line's syllable ends: the low four bits of its run's code.
inline constexpr int kLyricEndMask = 0x0F;
inline constexpr int kLyricMelisma = 12, kLyricWordEnd = 13, kLyricHyphen = 14, kLyricExtender = 15;

class CTextBlock {
public:
    static constexpr int kUndoSteps = 20;

    // ---- Run operations (positions are byte offsets, n a run index) ----
    // The code of a new plain run: 0x0D, or 0x1D with the Align Lyrics to the Left option.
    static char DefaultCode();
    // The next marker from *pos (0 when pos is null or *pos < 1), -1 when none;
    // then the code after it goes to *outCode (0 when the string ends there)
    // and *pos moves past the code.
    static int FindRunMarker(const CStringItem& item, char* outCode, int* pos);
    // 0 for n <= 0; else run n's marker, the string's length when it has fewer runs.
    static int GetRunOffset(const CStringItem& item, int n);
    // Run n's bytes with its marker; 0 for n < 0, 2 when run n does not exist.
    static int GetRunLength(const CStringItem& item, int n);
    // The byte after pos; std::invalid_argument when pos + 1 is outside 0..length.
    static char* GetCharAt(const CStringItem& item, char* out, int pos);
    // Writes a marker and the code at pos (std::invalid_argument outside the string); pos + 2.
    static int SetRunCode(CStringItem& item, int pos, const char* code);
    // Inserts a marker with the code (null: the default) at pos; the new length.
    static int WriteStyleRun(std::string* text, int pos, const char* code);
    // Run n's code; the default for n >= 8 or a missing run.
    static char* GetLineCode(const CStringItem& item, char* out, int n);
    // 0 for a string holding no line; else 1 + the markers from offset 2.
    static int GetLineCount(const CStringItem& item);
    // The runs there are, an empty word end counted: 0 only for the empty string.
    static int GetRunCount(const CStringItem& item);
    static std::string* GetLine(const CStringItem& item, std::string* out, int n);
    // Replaces run n (null text deletes it), padding with empty default runs; false for n > 7.
    static bool ReplaceLine(CStringItem& item, int n, const char* text, const char* code);
    static bool SetLineCode(CStringItem& item, int n, const char* code);
    // Null: one empty default run; the import form is converted; other texts are kept as they are.
    static bool SetText(CStringItem& item, const char* text);
    // Drops trailing runs (not run 0) that are empty word ends.
    static void TrimEmptyRuns(CStringItem& item);
    // The new run's index, -1 when 8 runs are there.
    static int AppendLine(CStringItem& item, const char* text, const char* code);
    static bool DeleteLine(CStringItem& item, int n);
    static bool InsertLine(CStringItem& item, int n, bool dropLast, const char* code);
    // The runs' texts joined by 0x19; extenders and melismas show "_", word ends add a space.
    static std::string* GetDisplayText(const CStringItem& item, std::string* out);
    // A lyric's verses as one plain text (its display text).
    static std::string* GetPlainText(const CStringItem& item, std::string* out) { return GetDisplayText(item, out); }

    // ---- The editor ----
    struct EditStep {
        std::int32_t column = 0;
        std::int32_t anchor = -1;
        std::int32_t columnAfter = 0;
        std::string text;
    };

    CTextBlock() = default;
    virtual ~CTextBlock() = default;

    // The window the block edits in (not owned; null: none).
    void SetHost(TextBlockHost* host) { m_pHost = host; }
    TextBlockHost* Host() const { return m_pHost; }

    // Opens the block on an item's string (import form accepted).
    bool Open(int itemOffset, int itemPosition, const char* text);
    bool Clear();
    bool IsEmpty() const { return m_text.m_text.size() < 3; }
    bool IsOpen() const { return m_nItemPosition != -1; }
    // Closes the block: an empty text and no item.
    void Close();
    std::string* GetSampleText(std::string* out, int run) const;
    std::string* GetSelectedText(std::string* out) const;
    bool HasSelection() const;
    bool CanUndo() const { return m_nUndoCount > 0; }
    bool CanRedo() const { return m_nRedoCount > 0; }
    bool CanPaste() const;
    bool CanPasteReplace() const { return false; }
    int GetCurrentRunLength(int run) const;
    int GetCurrentRunOffset(int run) const;

    bool InsertChar(unsigned ch);
    void ReplaceSelection(const char* text, bool deleteSelection);
    void DeleteSelection();
    void Copy();
    void Cut();
    void Paste();
    // Rewrites the current run's connector; null when trimming emptied the text.
    std::string* SetRunConnector(char kind, bool trim, bool keep);
    bool OnKey(unsigned key);
    void Undo();
    void Redo();
    void PushUndo(bool compare);
    void ResetUndo();

    void SetOrigin(int x, int y) { m_ptOrigin = POINT{x, y}; }
    void SetMousePoint(int x, int y, bool isPress);
    // Moves the caret to the last mouse point measured with the DC's font; true when the column changed.
    bool ApplyMousePoint(DeviceContext* dc, const ZoomRatio* zoom);
    void UpdateCaretPos(DeviceContext* dc);
    void UpdateCaret(DeviceContext* dc, bool show, const ZoomRatio* zoom);

    // State the entry code and the drawing read and set.
    const std::string& Text() const { return m_text.m_text; }
    CStringItem& Item() { return m_text; }
    const CStringItem& Item() const { return m_text; }
    int Caret() const { return m_nCaret; }
    int Anchor() const { return m_nAnchor; }
    int Column() const { return m_nColumn; }
    void SetColumn(int column) { m_nColumn = column; }
    int CurrentRun() const { return m_nCurrentRun; }
    void SetCurrentRun(int run) { m_nCurrentRun = run; }
    int ItemPosition() const { return m_nItemPosition; }
    int ItemOffset() const { return m_nItemOffset; }
    int VerseMode() const { return m_nVerseMode; }
    void SetVerseMode(int mode) { m_nVerseMode = mode; }
    int PendingConnector() const { return m_cPendingConnector; }
    RECT& Box() { return m_box; }
    int CaretX() const { return m_nCaretX; }
    int CaretHeight() const { return m_nCaretHeight; }
    int UndoCount() const { return m_nUndoCount; }
    int RedoCount() const { return m_nRedoCount; }

    // Caret at the current run's column (the run added when missing).
    void NormaliseCaret();
    // Writes the current run's code byte as it is; no pending connector is left.
    void SetCurrentCode(char code);

private:
    bool ShiftHeld() const;
    void CapturePending();
    void DropAnchor() { m_nAnchor = -1; }
    // Deletes the selection; false when there is none.
    bool EraseSelection();
    // The current run's end and length as far as the text holds them (a
    // missing run counts 2 bytes it does not have).
    int RunEnd() const;
    int RunLengthInText() const { return RunEnd() - GetCurrentRunOffset(-1); }

    std::array<EditStep, kUndoSteps> m_undo{};
    std::array<EditStep, kUndoSteps> m_redo{};
    EditStep m_pending;
    std::int32_t m_nUndoCount = 0;
    std::int32_t m_nRedoCount = 0;
    std::int32_t m_nCaret = 0;
    std::int32_t m_nAnchor = -1;
    std::int32_t m_nItemPosition = -1;
    std::int32_t m_nItemOffset = 0;
    std::int32_t m_nVerseMode = 0;
    RECT m_box{};
    POINT m_ptMouse{};
    POINT m_ptOrigin{};
    std::uint8_t m_cPendingConnector = 0;
    std::int32_t m_nColumn = 0;
    std::int32_t m_nCurrentRun = 0;
    CStringItem m_text;
    std::int32_t m_nCaretX = 0;
    std::int32_t m_nCaretHeight = 0;
    TextBlockHost* m_pHost = nullptr;
};

}  // namespace lyr
