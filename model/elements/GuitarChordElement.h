#pragma once
// The guitar-chord handle over "guch" records: the chord's name (root, bass,
// kind and two suffix texts) and its fretboard diagram (strings and fret
// lines, a marker and a barre per string), matched against the chord
// library of the score tools (GuitarChordDialogHooks.h). The display flags
// and the size percent belong to the handle, not to the record.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "model/elements/ScoreElement.h"
#include "store/records/RecordTags.h"

namespace lyr {

struct GuitarChordEdit;

// A library entry: the 56 record bytes from the root to the diagram's end.
inline constexpr std::size_t kGuitarChordEntrySize = 56;
using GuitarChordEntry = std::array<std::uint8_t, kGuitarChordEntrySize>;

class CGuitarChordElement : public CScoreElement {
public:
    static constexpr int kSize = 72;
    // Display flags.
    static constexpr int kShowName = 0x01;
    static constexpr int kShowDiagram = 0x02;
    static constexpr int kShortKinds = 0x10;  // "M" and "m" rather than "maj" and "min"
    static constexpr int kDefaultFlags = kShowName | kShowDiagram;
    static constexpr int kDefaultPercent = 90;
    // Diagram string words.
    static constexpr int kDotMarker = 0x10;
    static constexpr int kCrossMarker = 0x20;
    static constexpr int kBarreStarts = 0x80;

    explicit CGuitarChordElement(int flags = kDefaultFlags, int percent = kDefaultPercent);
    CGuitarChordElement(CEMFScore* score, int row, int offset, int flags = kDefaultFlags,
                        int percent = kDefaultPercent);
    // Over a caller's 72-byte buffer, which it reads and writes and never frees.
    CGuitarChordElement(std::uint8_t* buffer, int flags, int percent);

    std::uint32_t GetTag() const override { return tag::kGuch; }
    int GetSize() const override { return kSize; }
    std::unique_ptr<CScoreElement> Clone() const override { return std::make_unique<CGuitarChordElement>(); }
    // The source's record, then the box placed again from its left edge; 72.
    int CopyRecordFrom(const CScoreElement& source, const std::uint8_t* image, std::size_t remaining) override;

    // ---- Display ----
    void InitDefault(int flags, int percent);
    void SetDisplay(int flags, int percent);
    int SetDisplayFlags(int mask, int bits);
    int SetScale(int percent);
    int DisplayFlags() const { return m_nFlags16; }
    int Scale() const { return m_nPercent; }

    // ---- The record ----
    std::uint8_t* GetGuitarChord() const { return GetIf(tag::kGuch, kSize); }
    bool CreatePrivate() { return CScoreElement::CreatePrivate(tag::kGuch, kSize) != 0; }
    using CScoreElement::CreatePrivate;
    int FindNextOfTag() { return FindNext(tag::kGuch); }
    int FindAtStaffPoint(POINT pagePoint) { return CScoreElement::FindAtStaffPoint(pagePoint, tag::kGuch); }
    using CScoreElement::FindAtStaffPoint;
    int DeleteAtPoint(POINT pagePoint) { return DeleteAt(pagePoint, tag::kGuch); }
    void Clear();
    void ClearDiagram();
    void DefaultDiagram();
    void ResetToEmpty();

    // ---- The name ----
    // Root and bass (letter code 0..7, 0x40 sharp, 0x80 flat; -1 keeps) and
    // the texts (null keeps); true when anything changed.
    bool SetName(int root, int bass, const char* kind, const char* suffix1, const char* suffix2);
    int FormatName(std::string& text) const;

    // ---- The diagram ----
    int StringCount() const;
    int FretLines() const;
    int StringWord(int string) const;
    void SetStringMarker(int string, int fret, int kind);
    void ClearString(int string);
    void SetBarreFret(int string, int fret);
    void SetBarre(int string, int end);
    void DropOpenBarres();
    // The diagram's grid inside `rect`, which becomes the grid's outer lines
    // (nut to last fret line, first to last string); false, with `rect`
    // changed, when the record has fewer than two strings or fret lines or
    // the cells come out empty.
    bool ComputeGrid(RECT& rect, int& cellWidth, int& cellHeight) const;
    // Scales `rect` about its bottom-left corner by the size percent, held
    // to 1..100; answers the percent used.
    int ApplyScale(RECT& rect) const;

    // ---- The library ----
    bool MatchesShape(const GuitarChordEntry& entry) const;
    int FindInLibrary(std::span<const GuitarChordEntry> library, bool preferSharp, bool preferFlat);

    // ---- Dialogs (the score tools') ----
    std::uint8_t* EditProperties();
    int InsertViaDialog(const RECT& pageBox);
    int LookupInLibrary(int mode);

    // The box centred on its present centre again.
    int PlaceCentred();

private:
    void SetWord(int string, int value);
    void LoadEdit(GuitarChordEdit& edit) const;
    // The dialog's record into this one, keeping this record's box and anchor.
    void StoreEdit(const GuitarChordEdit& edit);

    int m_nFlags16 = kDefaultFlags;
    int m_nPercent = kDefaultPercent;
};

// The chord-kind text in its short ("M", "m") or long ("maj", "min") form.
std::string MapChordSuffixText(const std::string& text, int flags);
void AppendNoteName(std::string& text, int code);

}  // namespace lyr
