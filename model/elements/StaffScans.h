#pragma once
// Small walks over the score store through one cursor row of a score object:
// which chord, stem and note come next, which clef, key and time signature
// are in force, how many staves and pages there are, which chords one beam
// or tuplet joins, in which system a measure lies. Stack objects; the walks
// over more than one staff put the row back where it was.
//
// Keys are +count for sharps and -count for flats, clefs the kind & 0x7F,
// time signatures denominator << 8 | numerator; without a record: key 0,
// clef 1, time 1024 (the common-time symbol).

#include <cstdint>

namespace lyr {

class CEMFScore;

inline constexpr int kNoKey = 0;
inline constexpr int kDefaultClef = 1;
inline constexpr int kCommonTime = 1024;

class CStaffScan {
public:
    void Init(CEMFScore* score, int row);

    // Walks the row's staff from the record after `from` to the next record
    // of `tag` (one step for 0); its offset, negative at the staff's end.
    int Next(int from, std::uint32_t tag);
    // As Next, comparing only the first three characters of the tag.
    int NextInFamily(int from, std::uint32_t tag);
    // The last record of `tag` strictly before `offset`, -1 when none.
    int LastTagBefore(int offset, std::uint32_t tag);
    // The last "vrte" at or before `offset`, -1 when none.
    int LastChordAtOrBefore(int offset);
    int GetKeyBefore(int offset);
    int GetClefBefore(int offset);
    int GetTimeSigBefore(int offset);
    int GetStaffKey();
    int GetStaffClef();
    // In force at a measure in the staff of a part, over the row's score part.
    int GetKeyAtMeasure(int measure, int part);
    int GetClefAtMeasure(int measure, int part);
    // The first key or clef of the staff of a part, system by system from the first page.
    int GetFirstKey(int part);
    int GetFirstClef(int part);
    // The time signature at the start of the score part.
    int GetInitialTimeSig();
    int FindBarlineByKey(int key);
    int FindBarlineByNumber(int number);
    // The first "stem" whose box holds the page point, -1.
    int FindStemAt(int x, int y);
    // The next "tupl" or "tup~" after `from` of the tuplet id, -1.
    int FindTupletById(int from, int id);
    // Staves of a score part (the row's when negative), -1 when it does not exist.
    int CountStaves(int scorePart);
    int CountAllStaves();
    int CountAllPages();
    // The measures of the whole score: on the first staff of every system of
    // every score part, the barlines that open a measure (all but one that
    // only clefs and signatures separate from the system's end). The row is
    // put back.
    int CountAllMeasures();
    // The n-th page of the score (from 0) as score part << 16 | page, -1 beyond the last.
    int LocatePage(int n);

    CEMFScore* m_pScore = nullptr;
    int m_nRow = 0;
    int m_nChord = -1;
    int m_nStem = -1;
    int m_nNote = -1;
    int m_nMeasure = -1;

private:
    int Walk(int from, std::uint32_t tag, bool family);
    int ValueBefore(int offset, std::uint32_t tag, int fallback);
    // measure < 0: the first record of `tag` anywhere.
    int ValueAtMeasure(int measure, int part, std::uint32_t tag, int fallback);
};

// A walk over the events of a staff: every note head, and every stem
// without notes (a rest), with its chord, stem, voice, measure and point.
class CStemScan {
public:
    CStemScan() = default;
    // Resets and seeks the first event at or after `from`.
    CStemScan(CEMFScore* score, int row, int from);
    // The first event at or after `from`: 1, or 0 at the end.
    int Seek(int from);
    // The next event: 1, or 0 at the end (the scan is then reset).
    int Next();
    // On the event under a page point: the stem there, its note under the point.
    int BeginAt(CEMFScore* score, int row, int x, int y);
    // Chord, stem, voice, note, note position and point to -1 (not the measure).
    void Reset();

    int m_nChord = -1;
    int m_nStem = -1;
    int m_nVoice = -1;
    int m_nNote = -1;
    int m_nNotePosition = -1;
    int m_nMeasure = -1;
    int m_nX = -1;
    int m_nY = -1;
    CEMFScore* m_pScore = nullptr;
    int m_nRow = 0;

private:
    // Walks on from the record after `start`; an event is a record at or after `from`.
    int WalkOn(int start, int from, bool seeking);
};

// The chords of one beam or tuplet.
class CBeamScan {
public:
    // Follows the tuplet record at `tupletOffset`, or with -1 the first beam
    // ("beam" or "bea~") after `from`.
    CBeamScan(CEMFScore* score, int row, int from, int tupletOffset);
    // The group's first chord: its stem offset, -1.
    int Begin(std::uint32_t chordTag);
    // The next chord's stem offset; -1 after the last (fields kept) or at the
    // staff's end (every field -1).
    int Next();
    // The distance from this staff's top to the staff above (below) when a
    // note of the current stem stands there (head byte 0x20, 0x10); 0 otherwise.
    // Moves cursor row 3.
    int GetCrossUpOffset();
    int GetCrossDownOffset();
    // 1 when a note of the current stem stands on its own staff.
    int HasOwnStaffNote();

    int m_nGroupId = -1;
    int m_nChord = -1;
    int m_nStem = -1;
    int m_nGroupRecord = -1;
    int m_nFirstNote = -1;
    int m_nLastNote = -1;
    CEMFScore* m_pScore = nullptr;
    int m_nRow = 0;
    bool m_bTuplet = false;

private:
    int WalkFrom(int from, std::uint32_t chordTag, bool first);
    void ReadNotes();
    // The head bytes of the current stem's notes.
    int NoteHeads(int* heads, int capacity);
    int CrossOffset(int flag, int direction);
    std::uint32_t m_nChordTag = 0;
};

// A position by score part, page and system.
class CRowWalker {
public:
    // Reads the row's score part, page and system and their first measure.
    void Attach(CEMFScore* score, int row);
    // Moves the row to the walker's position and staff 0; the walker's measure.
    int Seek();
    // The number of the first or last barline of the system's first staff
    // (-1 arguments: the walker's own), -1 when it has none; the row is put back.
    int ReadFirstMeasure(int scorePart, int page, int system);
    int ReadLastMeasure(int scorePart, int page, int system);
    // The last barline number of the page's last system, or of the score part's last page.
    int LastMeasureOfPage(int scorePart, int page);
    int LastMeasureOfPart(int scorePart);
    // From the score part's last system backwards, the first that has a staff
    // of `part`: the walker and the row stay there; its last measure (0: none has the part).
    int FindLastMeasureOfStaff(int part, int scorePart);
    // From the position on, the first system whose first staff has a barline
    // numbered `measure` or more: that number (the walker stays there), -1.
    int SeekMeasure(int measure, int scorePart, int page, int system);

    int m_nScorePart = 0;
    int m_nPage = 0;
    int m_nSystem = 0;
    int m_nMeasure = -1;
    CEMFScore* m_pScore = nullptr;
    int m_nRow = 0;

protected:
    // Seeks the row to a system; false when it does not exist.
    bool SeekSystemOf(int scorePart, int page, int system) const;
    // The first (last) barline number of the row's system's first staff, -1.
    int BarlineOfFirstStaff(bool last) const;
};

// The search of a measure in the staff of one part.
class CMeasureLocator : public CRowWalker {
public:
    // The system in which the measure lies in the staff of `part`, counting
    // multi-measure rests, from the given position on; the measure or -1.
    // The locator stays on the system where the search stopped.
    int Locate(int measure, int scorePart, int page, int system, int part);
    // Measures from the found one to its segment's end (at least 1).
    int GetMeasureSpan() const;

    int m_nStaff = -1;
    int m_nSegmentStart = -1;
    int m_nSegmentLength = -1;
    int m_nLastBarline = -1;
    int m_nStopOffset = -1;
};

}  // namespace lyr
