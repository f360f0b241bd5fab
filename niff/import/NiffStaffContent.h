#pragma once
// The music of one NIFF staff written into cursor row 0's staff of the new
// score: clefs, key and time signatures, then the chords, notes and rests
// with their beams, dots, accidentals, tuplets, arpeggios and glissandi, and
// the ties they start (made once every staff exists). The rhythm comes from
// the graphics (notehead, beams, flags, dots), never from NIFF durations.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "niff/import/NiffCoordMap.h"
#include "niff/import/NiffLineOrnaments.h"
#include "niff/import/NiffPedalTable.h"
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
    // The trills whose extent is known, as trill marks over their notes.
    void CreateLineOrnaments();
    // Dynamics, hairpins, repeat signs, octave signs, pedal marks and lines,
    // breath marks, bowings, fingerings, guitar chords, texts, staff names,
    // tempo words and lines, and metronome marks.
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
    // Tag 19: the chunk is not shown.
    bool Invisible(const NiffChunk& chunk) const { return Has(chunk, 19); }
    // Tag 28: the chunk is the first node of what it starts.
    bool FirstNode(const NiffChunk& chunk) const { return Has(chunk, 28); }
    // Whether the chunk's anchor-override tag names the chunk type `id`.
    bool AnchoredTo(const NiffChunk& chunk, const char (&id)[5]) const;
    // Whether a mark goes above: tag 22's vertical byte when it says (1 above, 2 below), else `otherwise`.
    bool Above(const NiffChunk& chunk, bool otherwise) const;
    static void SetHidden(std::uint8_t* record, bool hidden);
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
    // The shape of the accidental chunk right after an ornament that names it (2 flat, 3 natural, 4 sharp); 0.
    int OrnamentAccidental(const NiffChunk& ornament) const;
    // A trill over the stem at `stem`, short or the start or end of a long one.
    void AddTrill(int stem, const NiffChunk& chunk);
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
    // The staff's name: the part the staff shows takes it when it shows another.
    void SetStaffName(const std::string& name);
    void AddTempo(const NiffChunk& chunk, POINT slice);
    // A "ritt" or "acct" line one staff height long from `point` (page units); its start offset, -1.
    int AddTempoSpanner(const NiffTempoSpanner& spanner, POINT point, bool hidden);
    // A metronome mark after the score's initial tempo, its box's bottom-left at `point`.
    int AddMetronomeMark(int unit, int beatsPerMinute, POINT point, bool hidden);
    // The symbol of a palette tool at `point` (page units): its box's left
    // and bottom there, or centred on it; its offset, -1.
    int PlaceToolSymbol(int tool, POINT point, bool centred, bool hidden);
    void AddBreath(const NiffChunk& chunk, POINT slice);
    void AddBowing(const NiffChunk& chunk, POINT slice);
    void AddFingering(const NiffChunk& chunk, POINT slice);
    void AddPianoPedal(const NiffChunk& chunk, POINT slice);
    // A guitar chord at `point` (page units), its box's left and bottom there, with the diagram byte
    // `diagram` (strings << 4 | fret lines; 0 none); its offset, -1.
    int InsertGuitarChord(POINT point, int diagram, bool hidden);
    void AddGuitarGrid(const NiffChunk& chunk, POINT slice);
    void AddChordSymbol(const NiffChunk& chunk, POINT slice);
    void LayOut(int chord) const;

    const CNiffReader& m_reader;
    CEMFScore& m_score;
    NiffImportState& m_state;
    const NiffStaffEntry& m_staff;
    NiffCoordMap m_map;
    int m_left = 0, m_top = 0, m_height = 0;
    int m_staffIndex = 0;
    std::map<int, Slur> m_slurs;
    NiffLineOrnamentList m_trills;
    NiffPedalTable m_pedals;
    int m_guitarChord = -1;  // the last guitar grid's record, for the chord name that follows it
};

}  // namespace lyr
