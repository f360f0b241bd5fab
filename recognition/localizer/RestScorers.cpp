// The four short-rest scorers: each trims the box its own way, measures its
// features and scores them with its rule table.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>

#include "recognition/localizer/BoxProfiles.h"
#include "recognition/localizer/RestRecognizer.h"
#include "recognition/localizer/RestRules.h"

namespace lyr {
namespace {

int Percent(double score) { return static_cast<int>(score * 100); }

// A flagged rest's score as a percentage; at or above its threshold the
// rest takes the box its flags were measured in.
bool AcceptFlaggedRest(double value, double threshold, const RECT& work, RECT& box, int& score) {
    score = Percent(value);
    if (value < threshold) return false;
    box = work;
    return true;
}

// The sixteenth rest's features in the order of its rule tables.
std::array<double, 12> SixteenthValues(const SixteenthFeatures& f) {
    return {f.H, f.A, f.CF, f.RF, f.upper.FH, f.upper.FW, f.upper.FF, f.lower.FH, f.lower.FW, f.lower.FF, f.SL, f.SW};
}

std::array<double, 15> ThirtySecondValues(const ThirtySecondFeatures& f) {
    return {f.H,         f.A,         f.CF,       f.RF,       f.upper.FH, f.upper.FW, f.upper.FF, f.middle.FH,
            f.middle.FW, f.middle.FF, f.lower.FH, f.lower.FW, f.lower.FF, f.SL,       f.SW};
}

std::array<double, 18> SixtyFourthValues(const SixtyFourthFeatures& f) {
    return {f.H,        f.A,         f.CF,        f.RF,        f.upper.FH, f.upper.FW,
            f.upper.FF, f.second.FH, f.second.FW, f.second.FF, f.third.FH, f.third.FW,
            f.third.FF, f.lower.FH,  f.lower.FW,  f.lower.FF,  f.SL,       f.SW};
}

}  // namespace

// Step 1 of the flagged rests: a line or beam crossing the box's foot goes.
void CRestRecognizer::TrimHeavyBottom(RECT& box) {
    const int width = box.right - box.left;
    const auto heavy = [&](int y) { return RowBlackIn(*m_pRuns, y, box.left, box.right) > 0.85 * width; };
    while (box.bottom - box.top > 3 && (heavy(box.bottom - 1) || heavy(box.bottom - 2) || heavy(box.bottom - 3)))
        --box.bottom;
}

// The common measures of the sixteenth and thirty-second rests.
void CRestRecognizer::MeasureFlaggedRest(RECT& box) {
    TrimHeavyBottom(box);
    m_nHeight = box.bottom - box.top;
    m_nWidth = box.right - box.left;
    TraceRestStem(box);
    SetHeightFeatures();
    SetAspectFeatures();
    ColumnFillFeature(box);
    RowFillFeature(box);
}

void CRestRecognizer::QuarterMeasures(const RECT& box) {
    m_nHeight = box.bottom - box.top;
    m_nWidth = box.right - box.left;
    SetHeightFeatures();
    SetAspectFeatures();
    ColumnFillFeature(box);
    RowFillFeature(box);
    m_quarter.Q1 = m_quarter.Q2 = m_quarter.Q3 = m_quarter.Q4 = m_quarter.Q5 = m_quarter.Q6 = 0;
    QuarterRowFeatures(box);
    QuarterColumnFeatures(box);
    SteadyStrokeFeature(box);
}

// The quarter rest's score over the box, its features measured in `scale`
// spacings; -1 for a box with a steady stroke.
double CRestRecognizer::QuarterScore(const RECT& box, double scale) {
    m_dQuarterScale = scale;
    QuarterMeasures(box);
    m_dQuarterScale = 1;
    const QuarterFeatures& q = m_quarter;
    if (q.S > 1) return -1;
    const std::array<double, 13> values = {q.H, q.A, q.RF, q.CF, q.C1, q.C2, q.Q1, q.Q2, q.Q5, q.Q6, q.Q3, q.Q4, q.S};
    // The jazz-style rest, its foot 1.5 spacings below its bar (see
    // kQuarterRules): where its hook crosses a line, the hook's widest rows
    // are passed over with the line's, and the rows left above the bar's
    // band hold only its tip, a quarter spacing wide.
    if (q.Q1 >= kJazzQuarterFoot) {
        std::array<RestRule, 13> rules = kQuarterRules;
        rules[kQuarterTipRule].low = kJazzQuarterTipLow;
        m_quarter.score = ScoreByRules(rules, values);
        return m_quarter.score;
    }
    m_quarter.score = ScoreByRules(kQuarterRules, values);
    return m_quarter.score;
}

bool CRestRecognizer::ScoreQuarter(RECT& box, int& score) {
    const double s = Spacing();
    const RECT given = box;
    RECT work = box;
    const auto crossed = [&](int y) { return RowBlackOver(*m_pRuns, y, work.left, work.right); };
    while (work.bottom - work.top > 3 && (crossed(work.top) || crossed(work.top + 1) || crossed(work.top + 2)))
        ++work.top;
    if (IsJaggedProfile(work)) return false;
    const BoxProfile rows = RowProfileInto(*m_pRuns, m_pProfile, work);
    double empty = 0;
    for (int r = 0; r < rows.count; ++r) {
        if (m_pProfile[static_cast<std::size_t>(r)] != 0) continue;
        empty += 1.0 / (work.bottom - work.top);
        if (empty > 0.05) return false;
    }
    const int width = work.right - work.left;
    while (work.bottom - 1 > work.top && 2 * RowBlackIn(*m_pRuns, work.bottom - 1, work.left, work.right) >= width)
        --work.bottom;
    // Widen row by row from the foot upward over the zigzag, passing over
    // the short pieces of a line the levelling turn stepped by a row: no part
    // of the zigzag, they would widen the box past the rest's side.
    PixelRun previous = FirstBlackRunFrom(*m_pRuns, work.left, work.bottom - 1, work.right);
    const int left = work.left, right = work.right;
    const RECT body = work;
    const StaveSample bodyLines = LinesAt((body.left + body.right) / 2);
    for (int y = work.bottom - 1; y >= work.top && !previous.white; --y) {
        PixelRun run = RowRunAt(*m_pRuns, (previous.start + previous.end) / 2, y);
        if (run.white) run = RowRunAt(*m_pRuns, left, y);
        if (run.white) run = FirstBlackRunFrom(*m_pRuns, run.end, y, right);
        if (run.white || IsSteppedLineIntoBox(run, y, body, bodyLines)) continue;
        if (run.Length() < 2 * s) {
            work.left = std::min<int>(work.left, run.start);
            work.right = std::max<int>(work.right, run.end);
        }
        previous = run;
    }
    // The common size: the box as widened, then as given when the first
    // score falls a little short.
    double value = QuarterScore(work, 1);
    if (value <= kQuarterThreshold && value >= kQuarterSecondPass) {
        value = QuarterScore(given, 1);
        if (value > kQuarterThreshold) work = given;
    }
    // abcm2ps draws its quarter rest smaller than the other engravers, and
    // at 200 dpi its thin tip and tail fall away: 2.1 to 2.45 spacings tall
    // where the rules expect near 3, it scores a little short at the common
    // size. A box that short and that close is measured again at the small
    // rest's size and must then score clearly.
    const double height = (work.bottom - work.top) / s;
    const double highest = s <= kSmallQuarterCoarseSpacing ? kSmallQuarterCoarseHigh : kSmallQuarterHigh;
    if (value <= kQuarterThreshold && value >= kQuarterSecondPass && height > kSmallQuarterLow && height < highest) {
        const double small = QuarterScore(work, kSmallQuarterScale);
        if (small >= kSmallQuarterThreshold) value = small;
    }
    score = Percent(std::max(value, 0.0));
    if (value <= kQuarterThreshold) return false;
    const StaveSample lines = LinesAt((work.left + work.right) / 2);
    if (work.top > lines.m_aY[4] || work.bottom < lines.m_aY[0]) {
        const int shrink = static_cast<int>(0.1 * s);
        const BoxProfile inner =
            RowProfileInto(*m_pRuns, m_pProfile, RECT{work.left, work.top + shrink, work.right, work.bottom - shrink});
        if (inner.count > 0 && inner.empty > 0) return false;
    }
    box = work;
    return true;
}

// The head of an eighth rest over a staff line: fitting the box passes a
// one-row cap of its flag over with the line, but the levelling turn may
// thicken the cap to two rows, left above the line as the box's top, and the
// flag is sought in the line's rows. A cap of two rows in the flag's columns
// (the box's left part, as the flag finder takes it) goes with the line's
// rows below it.
RECT CRestRecognizer::PassFlagCapOverLine(const RECT& box) const {
    const StaveSample lines = LinesAt((box.left + box.right) / 2);
    const int flagRight = box.right - static_cast<int>(0.45 * (box.right - box.left));
    const auto lineAcross = [&](int y) {
        const PixelRun run = RowRunAt(*m_pRuns, box.left, y);
        return !run.white && RunCovers(run, box.left, box.right) && NearLine(y, lines);
    };
    const auto capRow = [&](int y) {
        const PixelRun run = FirstBlackRunFrom(*m_pRuns, box.left, y, box.right);
        return !run.white && !lineAcross(y) && run.end <= flagRight &&
               FirstBlackRunFrom(*m_pRuns, run.end, y, box.right).white;
    };
    RECT head = box;
    const int top = box.top;
    if (top + 2 >= box.bottom || !NearLine(top, lines) || !capRow(top) || !capRow(top + 1) || !lineAcross(top + 2))
        return head;
    int y = top + 2;
    while (y < box.bottom && lineAcross(y)) ++y;
    head.top = y;
    return head;
}

bool CRestRecognizer::ScoreEighth(RECT& box, int& score) {
    const double s = Spacing();
    RECT work = box;
    TrimHeavyBottom(work);
    // Up from the foot: four inked rows in a row end the search; an empty row is the new foot.
    for (int y = work.bottom - 1, inked = 0; y > work.top && inked < 4; --y) {
        if (RowBlackIn(*m_pRuns, y, work.left, work.right) == 0) {
            work.bottom = y;
            inked = 0;
        } else {
            ++inked;
        }
    }
    const int topRows = static_cast<int>(0.2 * (work.bottom - work.top - 1));
    if (topRows > 0) {
        int newTop = work.top;
        for (int y = work.top; y < work.top + topRows; ++y)
            if (RowBlackIn(*m_pRuns, y, work.left, work.right) < 0.2 * s) newTop = y;
        work.top = newTop;
    }
    if (work.bottom <= work.top) return false;
    const int width = work.right - work.left;
    // The gaps between a hairline stem's dashes are no empty rows of the rest.
    const RECT& dashed = m_rcDashedStem;
    const int bodyBottom = dashed.bottom > dashed.top ? std::min<int>(work.bottom, dashed.top + 1) : work.bottom;
    const BoxProfile wide = RowProfileInto(
        *m_pRuns, m_pProfile, RECT{work.left, work.top, work.right + static_cast<int>(0.2 * width), bodyBottom});
    if (wide.empty > 0 && wide.empty >= wide.count / 10) return false;
    if (IsJaggedProfile(work)) return false;

    m_nHeight = work.bottom - work.top;
    m_nWidth = work.right - work.left;
    m_rcRestStem = m_rcFlagLow = RECT{};
    FindEighthFlag(PassFlagCapOverLine(work));
    TraceRestStem(work);
    const RECT& flag = m_rcFlagLow;
    const RECT& stem = m_rcRestStem;
    const auto stemHoldsFlag = [&] {
        return stem.top <= flag.bottom + 0.5 * s && stem.right - stem.left < flag.right - flag.left &&
               flag.bottom - flag.top < stem.bottom - stem.top;
    };
    if (!stemHoldsFlag() && flag.right > flag.left && dashed.bottom > dashed.top) {
        // A hairline stem broken into dashes: the trace stops at a gap, but
        // the rest reaches down to the last dash, its stem from the flag's foot.
        work.bottom = std::max<int>(work.bottom, dashed.bottom);
        m_nHeight = work.bottom - work.top;
        m_rcRestStem = RECT{dashed.left, flag.bottom, dashed.right, dashed.bottom};
        m_eighth.SL = (dashed.bottom - flag.bottom) / s;
        m_eighth.SW = (dashed.right - dashed.left) / s;
    }
    if (!stemHoldsFlag()) return false;
    const StaveSample lines = LinesAt((work.left + work.right) / 2);
    if (work.top >= lines.m_aY[4]) {
        // The box's own top two rows: a line or beam across the head of the rest.
        for (int i = 0; i < 2; ++i)
            m_aEighthTopRows[static_cast<std::size_t>(i)] = RowBlackIn(*m_pRuns, work.top + i, work.left, work.right);
        for (int i = 0; i < 2; ++i)
            if (m_aEighthTopRows[static_cast<std::size_t>(i)] > 0.9 * width) return false;
    }
    if (flag.right + 2 < stem.left) return false;
    SetHeightFeatures();
    SetAspectFeatures();
    ColumnFillFeature(work);
    RowFillFeature(work);
    const EighthFeatures& e = m_eighth;
    const std::array<double, 9> values = {e.H, e.A, e.CF, e.RF, e.flag.FH, e.flag.FW, e.flag.FF, e.SL, e.SW};
    m_eighth.score = ScoreByRules(kEighthRules, values);
    return AcceptFlaggedRest(m_eighth.score, kEighthThreshold, work, box, score);
}

bool CRestRecognizer::ScoreSixteenth(RECT& box, int& score) {
    const double s = Spacing();
    RECT work = box;
    MeasureFlaggedRest(work);
    FindFlag(work, Flag::SixteenthUpper);
    if (m_sixteenth.upper.FH == 0) FindFlag(work, Flag::SixteenthUpper);
    FindFlag(work, Flag::SixteenthLower);
    const RECT& high = m_rcFlagHigh;
    const RECT& low = m_rcFlagLow;
    const RECT& stem = m_rcRestStem;
    const int wh = high.right - high.left, wl = low.right - low.left;
    // The stem ends at the lower flag, is narrower than it and at least as tall.
    const auto stemMeetsFlag = [&] {
        return std::abs(stem.top - low.bottom) < 0.5 * s && stem.right - stem.left < wl;
    };
    const auto stemHoldsFlag = [&] { return stemMeetsFlag() && stem.bottom - stem.top >= low.bottom - low.top; };
    const bool flagsAlike = std::abs(wh - wl) * 2 < std::max(wh, wl) && high.left >= low.left;
    if (flagsAlike && !stemHoldsFlag() && low.right > low.left) {
        // The stem was traced before the flags were known. Where the levelling
        // turn steps a staff line by a row at the stem, that trace stops at the
        // line short of the lower flag; traced again up to the flag it passes
        // the line. The first trace stands unless the second holds the flag
        // (the trace sets the stem of every flagged rest: it is made again).
        TraceRestStem(work, true);
        if (!stemHoldsFlag()) TraceRestStem(work);
    }
    if (flagsAlike && stemHoldsFlag()) {
        m_sixteenth.score = ScoreByRules(kSixteenthRules, SixteenthValues(m_sixteenth));
        if (AcceptFlaggedRest(m_sixteenth.score, kSixteenthThreshold, work, box, score)) return true;
    }
    return stemMeetsFlag() && ScoreWedgeSixteenth(work, box, score);
}

// The jazz-style sixteenth rest draws each flag as one solid wedge, its round
// end merging with a thick arm that reaches the stem. The finders cut the
// upper flag where the arm joins, and the stem trace stops where the lower
// wedge widens it, so the rest fails the table above; read again with its
// flags measured whole, it is scored by the wedge rules. The stem that runs
// on through the wedges is not traced, so it need not be as tall as the
// lower one.
bool CRestRecognizer::ScoreWedgeSixteenth(const RECT& work, RECT& box, int& score) {
    if (!WedgesFound({&m_rcFlagHigh, &m_rcFlagLow}, kWedgeApartLow, kWedgeApartHigh)) return false;
    m_sixteenth.upper = MeasureWedge(m_rcFlagHigh, work);
    m_sixteenth.lower = MeasureWedge(m_rcFlagLow, work);
    m_sixteenth.score = ScoreByRules(kWedgeSixteenthRules, SixteenthValues(m_sixteenth));
    return AcceptFlaggedRest(m_sixteenth.score, kSixteenthThreshold, work, box, score);
}

// Every flag found, the first (highest) and the last (lowest) standing
// between the bounds apart, in line spacings.
bool CRestRecognizer::WedgesFound(std::initializer_list<const RECT*> flags, double apartLow, double apartHigh) const {
    for (const RECT* flag : flags)
        if (flag->right <= flag->left) return false;
    const double apart = ((*std::prev(flags.end()))->top - (*flags.begin())->top) / Spacing();
    return apart > apartLow && apart < apartHigh;
}

// A wedge flag: its rows as the finder found them, its width the widest black
// run of those rows from the box's left edge (a staff line across the box
// excluded), its fill the ink of the rows within that run's columns.
FlagFeatures CRestRecognizer::MeasureWedge(const RECT& flag, const RECT& box) const {
    int left = box.right, right = box.left;
    for (int y = flag.top; y < flag.bottom; ++y) {
        const PixelRun run = FirstBlackRunFrom(*m_pRuns, box.left, y, box.right);
        if (run.white || (run.start <= box.left && run.end >= box.right)) continue;
        const int start = std::max(run.start, box.left), end = std::min(run.end, box.right);
        if (end - start > right - left) {
            left = start;
            right = end;
        }
    }
    if (right <= left) return {};
    const RECT wedge{left, flag.top, right, flag.bottom};
    const BoxProfile ink = RowProfileInto(*m_pRuns, m_pProfile, wedge);
    return MeasureFlag(wedge, ink.sum);
}

bool CRestRecognizer::ScoreThirtySecond(RECT& box, int& score) {
    const double s = Spacing();
    RECT work = box;
    MeasureFlaggedRest(work);
    FindFlag(work, Flag::ThirtySecondUpper);
    if (m_thirtySecond.upper.FH == 0) FindFlag(work, Flag::ThirtySecondUpper);
    FindFlag(work, Flag::ThirtySecondMiddle);
    FindFlag(work, Flag::ThirtySecondLower);
    if (std::abs(m_rcRestStem.top - m_rcFlagLow.bottom) > 0.3 * s) return false;
    m_thirtySecond.score = ScoreByRules(kThirtySecondRules, ThirtySecondValues(m_thirtySecond));
    if (AcceptFlaggedRest(m_thirtySecond.score, kThirtySecondThreshold, work, box, score)) return true;
    return ScoreWedgeThirtySecond(work, box, score);
}

// The jazz-style thirty-second rest: three flags packed closer than the
// sixteenth's, the upper one a narrow tip at the top of the box whose arm
// runs into the staff line (measured as the finder finds it), the middle and
// lower ones solid wedges measured whole; scored by their own rules.
bool CRestRecognizer::ScoreWedgeThirtySecond(const RECT& work, RECT& box, int& score) {
    if (!WedgesFound({&m_rcFlagHigh, &m_rcFlagMid, &m_rcFlagLow}, kWedgeThirtySecondApartLow,
                     kWedgeThirtySecondApartHigh)) {
        return false;
    }
    m_thirtySecond.middle = MeasureWedge(m_rcFlagMid, work);
    m_thirtySecond.lower = MeasureWedge(m_rcFlagLow, work);
    m_thirtySecond.score = ScoreByRules(kWedgeThirtySecondRules, ThirtySecondValues(m_thirtySecond));
    return AcceptFlaggedRest(m_thirtySecond.score, kThirtySecondThreshold, work, box, score);
}

// The thirty-second rest's test with a fourth flag a spacing below its third.
bool CRestRecognizer::ScoreSixtyFourth(RECT& box, int& score) {
    const double s = Spacing();
    RECT work = box;
    MeasureFlaggedRest(work);
    FindFlag(work, Flag::SixtyFourthUpper);
    if (m_sixtyFourth.upper.FH == 0) FindFlag(work, Flag::SixtyFourthUpper);
    FindFlag(work, Flag::SixtyFourthSecond);
    FindFlag(work, Flag::SixtyFourthThird);
    FindFlag(work, Flag::SixtyFourthLower);
    const double stemToFlag = std::abs(m_rcRestStem.top - m_rcFlagLow.bottom) / s;
    if (stemToFlag <= 0.3) {
        m_sixtyFourth.score = ScoreByRules(kSixtyFourthRules, SixtyFourthValues(m_sixtyFourth));
        if (AcceptFlaggedRest(m_sixtyFourth.score, kSixtyFourthThreshold, work, box, score)) return true;
    }
    return stemToFlag < 0.5 && ScoreWedgeSixtyFourth(work, box, score);
}

// The jazz-style sixty-fourth rest: the thirty-second's wedges with a fourth
// below, whose wedge reaches a little below the traced stem's top.
bool CRestRecognizer::ScoreWedgeSixtyFourth(const RECT& work, RECT& box, int& score) {
    if (!WedgesFound({&m_rcFlagHigh, &m_rcFlagMid, &m_rcFlagThird, &m_rcFlagLow}, kWedgeSixtyFourthApartLow,
                     kWedgeSixtyFourthApartHigh)) {
        return false;
    }
    m_sixtyFourth.second = MeasureWedge(m_rcFlagMid, work);
    m_sixtyFourth.third = MeasureWedge(m_rcFlagThird, work);
    m_sixtyFourth.lower = MeasureWedge(m_rcFlagLow, work);
    m_sixtyFourth.score = ScoreByRules(kWedgeSixtyFourthRules, SixtyFourthValues(m_sixtyFourth));
    return AcceptFlaggedRest(m_sixtyFourth.score, kSixtyFourthThreshold, work, box, score);
}

}  // namespace lyr
