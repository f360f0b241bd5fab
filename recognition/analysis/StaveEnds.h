#pragma once
// Carrying the lines of a stave candidate out to the stave's true ends: end
// clusters, trimming to five lines, and the row and column profiles of a box
// round an end that tell where the lines stop.

#include <cstddef>
#include <cstdint>
#include <span>

#include "recognition/analysis/StaffFinderRecords.h"

namespace lyr {

struct AnalysisPage;
struct RlePageImage;

inline constexpr int kSideLeft = 0;
inline constexpr int kSideRight = 1;

// Size of the small projection buffer the end finders keep their profiles in.
inline constexpr std::size_t kProjectionScratchBytes = 10000;

// Groups the end x of the used slots of one side into the outermost and the
// second cluster (header words 4-10 left, 12-18 right). Answers the value of
// the side's second cluster.
std::int16_t ClusterLineEnds(StaveCandidate& cand, int side);

// Drops outer slots while more than five are used (the narrower end first);
// with guides, adds guide lines one spacing above and below, inside the page
// of `rows`, until seven slots are counted. Answers end slot minus the
// counted first slot.
std::int16_t TrimAndPadLines(StaveCandidate& cand, const RlePageImage& rows, bool guides = false);

// A candidate padded with guide lines whose outer slots both lack a line
// along it (the page kept four of its lines, or three) is trimmed to the five
// slots its barlines span: a barline starts at the stave's top line and ends
// at its bottom line, or runs on into the next stave of its system, so each
// end of a column run at least four spacings tall that lies on a slot votes
// for the five slots it would start or end. Left as it is unless one choice
// has twice the votes of any other.
void TrimGuidesToBarlines(StaveCandidate& cand, const AnalysisPage& runs);

// A candidate short of five lines of ink (one placed where its stave lost
// it, or fewer than five slots): true, with the span its own lines run over
// (the outermost ends of its used slots that are not placed).
bool LostLineSpan(StaveCandidate& cand, int& left, int& right);

// Carries every used slot's ends out to [left, right] where the end search
// left them inside it: the search reads a stave's ends from its five lines'
// ink, and a placed line has none, so it stops at the first sign on the
// stave (a chord, a slur) and the clef, key and time are lost.
void KeepStaveSpan(StaveCandidate& cand, int left, int right);

// An end segment: the end point and its inner neighbour.
struct EndSegment {
    std::int16_t m_nEndX = 0;
    std::int16_t m_nEndY = 0;
    std::int16_t m_nInnerX = 0;
    std::int16_t m_nInnerY = 0;
};

// Follows a line beyond its end (end 0 left, 2 right) through neighbouring
// rows of the page's run images; kind 1 or 2 sets how far a bending trace
// must reach. 1 when the end moved.
int TraceEndSegment(EndSegment& segment, int end, int kind, const AnalysisPage& runs);

// Traces the end of every used slot of one side, adding or replacing points.
void TraceLineEnds(StaveCandidate& cand, int side, const AnalysisPage& runs);

// A dark run of the profile near position + (window + 1) / 2; answers its
// length (0 none), position its index and peak its highest entry.
std::int16_t FindProfileRun(std::int16_t& position, std::int16_t& peak, int window, int top, int floor,
                            std::span<const std::int16_t> profile);

// The first low run met walking outward from position (side kSideLeft walks
// toward index 0 from n − 1 − position). Answers its length; position its
// first entry met, or one step beyond the walk when there is none.
std::int16_t FindProfileGap(std::int16_t& position, int n, int side, std::span<const std::int16_t> profile);

// Moves the lines' end of one side to where a column gap of the box round
// the end shows it. Answers 1 when moved, 0 otherwise; endPos the new end.
int ImproveEnds(StaveCandidate& cand, std::int16_t& endPos, std::int16_t box[4], int side,
                std::span<std::int16_t> scratch, const AnalysisPage& runs);

// Finds the lines near the end of one side by a row profile and moves the
// found lines' ends; improving mode (1) first runs ImproveEnds. Answers 0, 1 or 2.
int ReachStaveEnds(StaveCandidate& cand, int mode, int side, std::span<std::int16_t> scratch,
                   const AnalysisPage& runs);

}  // namespace lyr
