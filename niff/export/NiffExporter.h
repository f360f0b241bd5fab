#pragma once
// The NIFF and FFIN export of a score: one NIFF file per score part (or one
// FFIN file holding them all) built as a chunk tree from the score model and
// store, then written. Every file goes to a temporary sibling first and
// takes its name only when every file of the export was built and written,
// so a failed export leaves the files that were there before untouched.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "niff/export/NiffTimeBase.h"
#include "platform/core/Geometry.h"
#include "niff/writer/NiffWriter.h"

namespace lyr {

class CEMFScore;
class ReplacementFile;


// What the save types switch.
struct NiffExportOptions {
    bool version6b = false;               // version "6b" with 32-bit string offsets, else "6a" with 16-bit
    bool partPerInstrumentStaff = false;  // every staff of an instrument in a system is a part of its own
    bool uniformSystems = false;          // every system shows every part
    bool lyricIds = false;
};

// Results of the entry operations.
inline constexpr int kNiffExported = 0;
inline constexpr int kNiffNotBuilt = 1;    // the tree could not be built (memory, texts out of reach)
inline constexpr int kNiffNotWritten = 2;  // a file could not be created or written

class CNiffExporter {
public:
    CNiffExporter();
    virtual ~CNiffExporter();
    CNiffExporter(const CNiffExporter&) = delete;
    CNiffExporter& operator=(const CNiffExporter&) = delete;

    // Every score part into its own file: `path` itself for a score of one
    // score part, else `path` with "_part<n>" before its last four characters.
    int ExportNiff(CEMFScore& score, const std::string& path, const NiffExportOptions& options);
    // All score parts into one FFIN file.
    int ExportFfin(CEMFScore& score, const std::string& path);
    // Why the last export failed, in words for the user; empty after a success.
    const std::string& FailureCause() const { return m_cause; }

    // One score part's file into `path` (staged: see Commit).
    int ExportNiffPart(int row, CEMFScore& score, const std::string& path, int scorePart,
                       const NiffExportOptions& options);

private:
    struct InstrumentStaves {
        int id = 0;
        int mostStaves = 1;  // the most staves the instrument takes in one system
        int inSystem = 0;    // its staves counted in the current system; then the running part counter
    };

    void Reset();
    int BuildAndWrite(int row, const std::string& path, const std::string& version, int scorePart);
    // Puts every staged file in its place; false (the rest dropped) when one cannot be.
    bool CommitStaged();
    int Fail(int result, std::string cause);

    // Setup section (NiffSetup.cpp).
    bool CountInstrumentStaves(int row, int scorePart);
    int MapPartId(int instrumentId);
    // The setup of one score part's file, or of all score parts' (-1).
    bool WriteSetup(int row, const std::string& version, int scorePart);
    // What a 'part' chunk tells of an instrument.
    struct ExportedPart {
        int id = 0;
        std::string name, abbreviation;
        int transposition = 0;
    };
    bool WriteParts(CNiffList* parts, int row, int scorePart);
    // The part's chunks (one per staff of an instrument split for Sibelius); `written` counts them.
    bool WritePart(CNiffList* parts, const ExportedPart& part, bool allScoreParts, int& written);
    // The instruments the staves of the score part (or all, -1) name, in id order.
    std::vector<ExportedPart> StaffParts(int row, int scorePart);
    bool WriteFonts();
    bool WriteInfo();
    // The string's offset in the table; -1 (and the export failed) when it cannot be stored or reached.
    bool AddString(const std::string& text, std::int32_t& offset);

    // The walk and its headers (NiffHeaders.cpp).
    bool WriteScorePart(int row, int scorePart, bool severalScoreParts);
    bool WritePageHeader(int row, int scorePartIndex);
    bool WriteSystemHeader(int row);
    bool WriteStaffGroups(int row, CNiffList* system);
    bool WriteStaffHeader(int row, int staff, bool firstStaffOfScorePart);
    bool WriteStaffHeaderOf(int row, int part, int instrument, bool named, bool firstStaffOfScorePart);
    // Uniform systems (NiffUniformSystems.cpp): every system shows every part of the score part.
    std::vector<int> UniformSystemHeights(int row);
    bool WriteInsertedStaff(int row, int part, bool firstStaffOfScorePart);
    bool WriteMissingLastParts(int row, int staves, int expected);
    int StaffHeight(int row) const;
    int StaffSpacing(int row, int staff) const;
    void SelectTimeState(int part);
    bool WriteInitialTempo(int row);
    int StaffInstrument(int row, int staff, int part) const;

    // The walk of one staff's records (NiffStaffWalk.cpp) and the converters
    // of its chords (NiffChords.cpp) and spanners (NiffSpanners.cpp).
    struct GraceGroup {
        int count = 0;  // grace chords; 0: none pending
        int mainX = 0;
        bool noMain = false;
        CRational scale{1, 4};
        CRational offset{0, 1};
    };
    struct StaffWalk {
        std::span<const std::uint8_t> stream;
        int height = 0;
        int measureX = 0;  // the measure origin's x (y is the height)
        int eventX = 0;    // the event origin's x
        int lastStem = -1;  // offsets in the stream; -1 none
        int lastNote = -1;
        GraceGroup grace;
        int row = 0;
        int staff = 0;             // the staff's index in its system
        bool lastOfSystem = false;
        std::uint16_t groupFlags = 0;  // the staff's entry in the system's staff table
        std::vector<int> deferred;     // sforzandos, accelerandos and ritardandos waiting for the next chord
        std::vector<int> trills;       // trill starts and ends waiting for the next stem with notes
        int arpeggio = -1;             // the last 'arpg' record met on the staff
        std::map<int, int> arpeggioMarks;  // stem offset -> 1 starts, 2 ends the arpeggio (the score is not marked)
        int noteInStem = 0;
    };
    using Record = std::span<const std::uint8_t>;
    // The staff's records; `barlinesOnly` for the measures of an inserted staff.
    bool WriteStaffContent(int row, bool barlinesOnly);
    bool WriteRecord(int row, StaffWalk& walk, int offset, bool first);
    bool WriteBarline(int row, StaffWalk& walk, Record barline, bool first);
    bool WriteChordSlice(StaffWalk& walk, Record chord);
    bool WriteGraceSlice(StaffWalk& walk, int offset);
    bool WriteTimeSlice(int type, const CRational& start, int x, int y, int ending);
    bool WriteStem(StaffWalk& walk, int offset);
    bool WriteRest(StaffWalk& walk, Record stem);
    bool WriteStemMarks(Record stem);
    bool WriteNote(StaffWalk& walk, int offset);
    bool WriteBeam(StaffWalk& walk, Record beam, bool member);
    bool WriteTuplet(StaffWalk& walk, Record tuplet, bool member);
    bool WriteTie(StaffWalk& walk, Record tie, bool end);
    bool WriteSlurStart(StaffWalk& walk, Record slur);
    bool WriteSlurEnd(StaffWalk& walk, Record slur);
    bool WriteHairpin(Record hairpin, bool end);
    bool WriteOttava(StaffWalk& walk, Record ottava, bool end);
    bool WritePedalLine(StaffWalk& walk, Record pedal, bool end);
    bool WriteTrillRecord(StaffWalk& walk, int offset);
    bool WriteTrill(StaffWalk& walk, Record trill);
    void MarkArpeggioStems(StaffWalk& walk, int chord);
    bool WriteNoteLinks(StaffWalk& walk, Record stem, std::uint32_t lastChunk);
    // The offset of the first stem with notes after `offset`, or -1.
    static int NextStemWithNotes(const StaffWalk& walk, int offset);
    // Signs, marks and texts (NiffSigns.cpp, NiffTexts.cpp).
    bool WriteClef(StaffWalk& walk, int offset);
    bool WriteKeySignature(StaffWalk& walk, Record key);
    bool WriteTimeSignature(StaffWalk& walk, Record time);
    bool WriteBarlineGraphics(StaffWalk& walk, Record barline);
    bool WriteEndingBracket(StaffWalk& walk, Record barline);
    bool WriteSign(StaffWalk& walk, Record record);
    bool WriteDeferrable(StaffWalk& walk, int offset);
    bool WriteDeferred(StaffWalk& walk);
    bool WriteText(StaffWalk& walk, int offset);
    bool WriteGuitarChord(StaffWalk& walk, int offset);
    bool WriteLyrics(StaffWalk& walk, int offset);
    bool WriteTempoMark(StaffWalk& walk, int offset);
    // Places a chunk at (x, y) from the event origin and marks it hidden like its record.
    bool Place(CNiffTaggedChunk* chunk, const StaffWalk& walk, int x, int y, Record record);
    // The reference point of a stem's chunk and of what is measured from it.
    static POINT StemPoint(Record stem);
    std::int16_t NewObjectId() { return ++m_objectId; }
    bool HasNotes(Record stem) const { return stem.size() > 18 && (stem[18] >> 4) != 0; }

    std::array<NiffTimeState, 36> m_times{};
    NiffTimeState* m_time = &m_times[0];
    std::map<int, int> m_beamIds, m_tupletIds, m_tieIds, m_slurIds, m_hairpinIds, m_ottavaIds, m_trillIds,
        m_glissandoIds, m_arpeggioIds;
    struct PedalLine {
        int x = 0, y = 0, remaining = 0, id = 0;
    };
    std::map<int, PedalLine> m_pedalLines;
    std::vector<int> m_slurQueue;  // slur starts of the current staff waiting for a stem with notes
    std::array<std::int16_t, 8> m_lyricIds{};
    std::array<bool, 8> m_lyricGoesOn{};

    CEMFScore* m_score = nullptr;
    std::unique_ptr<CNiffWriter> m_writer;
    CNiffStringTable* m_strings = nullptr;
    std::int16_t m_objectId = -1;
    NiffExportOptions m_options;
    bool m_ffin = false;
    std::vector<int> m_instrumentOfPart;
    std::vector<InstrumentStaves> m_instrumentStaves;
    // The instruments the staves name when the instrument table gives no
    // part, in id order: their parts are numbered from 0 in this order.
    std::vector<int> m_staffPartIds;
    int m_verticalShift = 0;
    int m_systemHeight = 0;
    bool m_tempoWritten = false;
    std::vector<std::unique_ptr<ReplacementFile>> m_staged;
    std::string m_cause;
};

}  // namespace lyr
