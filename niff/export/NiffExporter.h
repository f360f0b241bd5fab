#pragma once
// The NIFF and FFIN export of a score: one NIFF file per score part (or one
// FFIN file holding them all) built as a chunk tree from the score model and
// store, then written. Every file goes to a temporary sibling first and
// takes its name only when every file of the export was built and written,
// so a failed export leaves the files that were there before untouched.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    bool WriteSetup(int row, const std::string& version, bool allScoreParts);
    bool WriteParts(CNiffList* parts, bool allScoreParts);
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
    bool WriteInitialTempo(int row);
    int StaffInstrument(int row, int staff, int part) const;

    CEMFScore* m_score = nullptr;
    std::unique_ptr<CNiffWriter> m_writer;
    CNiffStringTable* m_strings = nullptr;
    std::int16_t m_objectId = -1;
    NiffExportOptions m_options;
    bool m_ffin = false;
    std::vector<int> m_instrumentOfPart;
    std::vector<InstrumentStaves> m_instrumentStaves;
    int m_verticalShift = 0;
    int m_systemHeight = 0;
    bool m_tempoWritten = false;
    std::vector<std::unique_ptr<ReplacementFile>> m_staged;
    std::string m_cause;
};

}  // namespace lyr
