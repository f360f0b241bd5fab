#pragma once
// The clef search's candidate scanners, one per clef family: each cuts a
// column profile of the search box into pieces and scores them with its
// matcher. At a staff start the best piece goes back to the caller; inside
// a staff every piece above kClefChangeScore is reported as a clef change.

#include <cstdint>
#include <span>

#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;

inline constexpr double kClefChangeScore = 0.86;
// Boxes of a staff's box list (1024 words: 255 boxes after the header).
inline constexpr int kStaffBoxListWords = 1024;

struct ClefScan {
    const AnalysisPage* runs = nullptr;  // the page's run images
    int mode = 0;   // kClefStaffStartMode or kClefInStaffMode
    int staff = 0;
    CShortRect left{};    // L: the staff at the stretch's left end
    CShortRect right{};   // R: at its right end
    CShortRect search{};  // M: the search box; the profile runs over its columns
    int heightOrMinimum = 0;
    std::int16_t* profile = nullptr;  // M's column profile (the F scanner smooths it)
    std::span<std::int16_t> scratch;  // the matcher buffer
    std::uint16_t* boxList = nullptr; // the staff's box list (in-staff mode)
    // Staff-start mode: the best piece, replaced only by a strictly higher score.
    CShortRect bestBox{};
    double bestScore = -1.0;
    int bestCode = 0;
    // In-staff mode: the rightmost clef change reported, its code 0 when none.
    CShortRect changeBox{};
    int changeCode = 0;
};

// The box of profile columns [s, e]: M's top and bottom, or on a sloped
// staff (L's and R's tops more than `slopeLimit` apart) the top and bottom
// interpolated at column s.
CShortRect ClefPieceBox(const ClefScan& scan, int s, int e, int slopeLimit);

void ScanBassClefCandidates(ClefScan& scan);
void ScanTrebleClefCandidates(ClefScan& scan);
void ScanCClefCandidates(ClefScan& scan);

// The C clef's line from its glyph on the staff piece: 4 alto when the glyph
// is centred, 5 tenor when it sits higher, 3 mezzo-soprano when lower.
int CClefCode(const CShortRect& glyph, int staffTop, int staffBottom);

// The in-staff pending piece: overlapping pieces keep the higher score (the
// newer on equal scores); a piece apart from the pending one reports it.
class PendingClef {
public:
    // `scan` keeps the rightmost change reported.
    PendingClef(int staff, std::uint16_t* boxList, ClefScan* scan = nullptr)
        : m_nStaff(staff), m_pBoxList(boxList), m_pScan(scan) {}
    void Offer(const CShortRect& box, double score, int code);
    void Flush();

private:
    int m_nStaff;
    std::uint16_t* m_pBoxList;
    ClefScan* m_pScan;
    bool m_bPending = false;
    CShortRect m_box{};
    double m_dScore = 0.0;
    int m_nCode = 0;
};

// The boxes the G scanner's first pass reported, at most 40.
class RememberedClefBoxes {
public:
    static constexpr int kCapacity = 40;
    bool Remember(const CShortRect& box);
    bool Overlaps(const CShortRect& box) const;
    int Count() const { return m_nCount; }

private:
    CShortRect m_boxes[kCapacity]{};
    int m_nCount = 0;
};

}  // namespace lyr
