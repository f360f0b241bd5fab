#pragma once
// The music of one NIFF staff written into cursor row 0's staff of the new
// score: clefs, key and time signatures, then the chords, notes and rests
// with their beams, dots, accidentals, tuplets, arpeggios and glissandi, and
// the ties they start (made once every staff exists). The rhythm comes from
// the graphics (notehead, beams, flags, dots), never from NIFF durations.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "niff/import/NiffCoordMap.h"
#include "niff/import/NiffTupletTracker.h"
#include "niff/import/NiffWords.h"
#include "niff/reader/NiffReader.h"
#include "platform/core/Geometry.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/records/Rect16.h"

namespace lyr {

class CEMFScore;

// The type byte of a measure-start time-slice.
inline constexpr int kNiffMeasureStart = 1;
// The hidden bit of a record's flag byte 5.
inline constexpr std::uint8_t kNiffHiddenBit = 0x02;

// A tie waiting for every staff to exist: where its note's head is.
struct NiffTieEntry {
    int page = 0, system = 0, staff = 0;
    POINT head{};  // page point
    int direction = 0;
    bool hidden = false;
};

// What lives for the whole import.
struct NiffImportState {
    std::vector<NiffTieEntry> ties;
    NiffLyricTable lyrics;
    bool initialTempo = false;        // a metronome mark gave the score its tempo
    const std::vector<int>* fontMap = nullptr;  // the text style of each font of the file
};

class NiffStaffContent {
public:
    // Row 0 of `score` stands on the staff that shows the file's `staff`.
    NiffStaffContent(const CNiffReader& reader, CEMFScore& score, NiffImportState& state, const NiffStaffEntry& staff);

    // Clefs and keys, and times when `lastStaff` (they go onto every staff at once).
    void ConvertSignatures(bool lastStaff);
    // Pass 0 writes everything but grace stems and tells whether there were
    // any; pass 1 writes only those.
    bool ConvertChords(int pass);
    // The slurs whose two ends were found, shaped over their chords.
    void CreateSlurs();
    // Dynamics, hairpins, repeat signs, octave signs, texts and tempo marks.
    void ConvertSymbols();

private:
    struct Walk;
    // A slur of the staff by its ID: page points, (-1, -1) while unset.
    struct Slur {
        POINT start{-1, -1}, end{-1, -1};
        POINT startPlacement{-1, -1}, startControl{-1, -1}, endControl{-1, -1}, endPlacement{-1, -1};
        int direction = 0;
        bool hidden = false;
    };

    // The chunks of the staff after its header, in order.
    template <typename Visit>
    void ForEachChunk(Visit visit) const;
    POINT Placement(const NiffChunk& chunk, bool* present = nullptr) const;
    bool Has(const NiffChunk& chunk, std::uint8_t tag, std::size_t need = 0) const;
    // Page x of a staff-relative NIFF x; page y of a staff step.
    int PageX(int niffX) const { return m_left + m_map.X(niffX); }
    int StepPageY(int step) const { return m_top + m_map.StepY(step); }
    std::uint8_t* RecordAt(int offset) const;
    // The note of the stem at `stem` on the full step `step` (128 the bottom line), else its last note; -1.
    int NoteOfStem(int stem, int step) const;

    void AddClef(const NiffChunk& chunk, int sliceX);
    void AddKeySignature(const NiffChunk& chunk, int sliceX);
    void AddTimeSignature(const NiffChunk& chunk, int sliceX);

    void FirstNote(Walk& walk, const NiffChunk& note, int pass);
    void FurtherNote(Walk& walk, const NiffChunk& note);
    void Rest(Walk& walk, const NiffChunk& rest);
    void AttachTuplets(Walk& walk);
    void InsertArpeggio(Walk& walk, const NiffChunk& chunk);
    void AddTie(Walk& walk, const NiffChunk& chunk);
    void AddSlur(Walk& walk, const NiffChunk& chunk);
    void AddArticulation(Walk& walk, const NiffChunk& chunk);
    void AddOrnament(Walk& walk, const NiffChunk& chunk);
    void AddLyric(Walk& walk, const NiffChunk& chunk);

    // The page point of a symbol: the time-slice plus its placement, else the
    // time-slice's x at `fallbackY` (NIFF units from the staff's top line).
    POINT SymbolPoint(const NiffChunk& chunk, POINT slice, int fallbackY, bool* placed = nullptr) const;
    // A sign of `code` (none for 0) put in by `insert` at the symbol's point and laid out by `layOut`.
    void PlaceSign(const NiffChunk& chunk, POINT slice, int fallbackY, int code, int (*insert)(ScoreData, std::int32_t, int),
                   int (*layOut)(CEMFScore&, int));
    // A mark pair of `type` over `area` (page units), bound to the chords whose box `binds`; the span, -1.
    std::int32_t InsertBoundMark(int type, const RECT& area, int value, bool render,
                                 const std::function<bool(const CShortRect&)>& binds);
    void AddHairpin(const NiffChunk& chunk, POINT slice);
    void AddOctaveSign(const NiffChunk& chunk, POINT slice);
    void AddText(const NiffChunk& chunk, POINT slice);
    void AddTempo(const NiffChunk& chunk, POINT slice);
    void LayOut(int chord) const;

    const CNiffReader& m_reader;
    CEMFScore& m_score;
    NiffImportState& m_state;
    const NiffStaffEntry& m_staff;
    NiffCoordMap m_map;
    int m_left = 0, m_top = 0, m_height = 0;
    int m_staffIndex = 0;
    std::map<int, Slur> m_slurs;
};

}  // namespace lyr
