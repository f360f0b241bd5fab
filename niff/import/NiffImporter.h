#pragma once
// The import of one NIFF file into a new score: the file is read and checked
// (CNiffReader), then its parts become instruments, its INFO texts titles,
// its fonts text styles, and its pages, systems and staves one new score
// part placed as in the file, with the part groups of its systems. The
// history then starts at the imported score and its MIDI rendering is built
// once. The caller (the document's open) drops the score when this fails.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "niff/import/NiffBarlineNodes.h"
#include "niff/import/NiffStaffContent.h"
#include "niff/reader/NiffReader.h"
#include "platform/core/Geometry.h"

namespace lyr {

class CEMFScore;

// The string the user sees when the file's structure is out of our range.
inline constexpr const char* kNiffLimitsMessage = "Not supported number of pages/systems/staves/staff lines.";

// A page's scale: (1, 1) at 300 to 400 dots per inch, else (300, resolution).
struct NiffZoom {
    std::int64_t num = 1, den = 1;
    // value x num / den, rounded half up.
    int Scale(std::int64_t value) const;
    RECT Scale(const NiffRect& rect) const;
};

struct NiffMargins {
    int top = 0, bottom = 0, left = 0, right = 0;
};

class CNiffImporter {
public:
    explicit CNiffImporter(CEMFScore& score);
    CNiffImporter(const CNiffImporter&) = delete;
    CNiffImporter& operator=(const CNiffImporter&) = delete;

    // Imports the file at `path`; on success the summary (when asked for) is filled.
    bool Import(const std::string& path, NiffFileInfo* info = nullptr);
    // The same over bytes already read (`path` names the file in messages).
    bool ImportBytes(std::vector<std::uint8_t> bytes, const std::string& path, NiffFileInfo* info = nullptr);

    const CNiffReader& Reader() const { return m_reader; }
    // The text style standing for each font of the file (-1 unset).
    const std::vector<int>& FontMap() const { return m_fontMap; }

private:
    bool Run(NiffFileInfo* info);
    bool CheckLimits() const;
    void ImportParts();
    void SetTitleFlags();
    void ImportFonts();
    bool Convert();

    NiffZoom OpenPage(int cursor);
    NiffMargins GetPageMargins(int cursor, const NiffZoom& zoom) const;
    void OpenSystem(int cursor, const NiffZoom& zoom);
    void OpenStaff(int cursor, const NiffZoom& zoom);
    void ClosePage();
    int StaffType(int height) const;
    int InstrumentOfPart(int partId) const;

    void ImportGroups();
    void ImportStaffGroups(int cursor);
    void ImportBarlineGroups(int cursor);
    // Marks the parts the staves `first`..`last` of row 0's system show with
    // the group nibble `member` (its start and end bits are member << 1 and << 2).
    void MarkGroup(int first, int last, std::uint16_t member);

    // The second walk: the music of every staff, system by system.
    bool ConvertContent();
    bool ConvertSystem(int page, int system);
    // The barlines of row 0's system from the file system's first staff;
    // false (the user told) when a time-slice there has no place.
    bool ConvertBarlines(int page, int system);
    // Nodes but the last move to the middle of the measure ends all staves reach.
    void CenterBarlines(int page, int system, std::vector<NiffBarlineNode>& nodes) const;
    void CreateTies();

    CNiffReader m_reader;
    CEMFScore& m_score;
    std::vector<int> m_fontMap;
    std::map<int, int> m_instrumentOfPart;  // NIFF part ID -> its instrument's index
    int m_scorePart = -1;                   // the score part the file goes into
    NiffMargins m_margins;                  // of the page being built
    int m_pageWidth = 0, m_pageHeight = 0;  // scaled
    std::string m_path;                     // names the file in messages
    NiffImportState m_state;
};

}  // namespace lyr
