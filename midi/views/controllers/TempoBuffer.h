#pragma once
// The tempo curve of a score: the points the user drew (stored with the
// score) and the points its tempo texts, tempo marks, ritardandi and
// accelerandi stand for (derived from the staves whenever needed, never
// stored), sorted by measure and offset. Score rendering asks it for the
// tempo of every measure it renders, a MIDI song's tempo events become its
// points, and it projects one staff's points onto a curve for a pane.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "midi/views/controllers/GrCtCurve.h"
#include "midi/views/controllers/GrCtTempoPoint.h"
#include "midi/views/controllers/TempoStaff.h"
#include "model/score/ScoreCompanions.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// A place on a staff that ties x to musical time.
struct TempoAnchor {
    int measure = 0;
    std::uint32_t offset = 0;
    std::int64_t start = 0;  // the measure's start time
    int x = 0;
};

// The (measure, offset) at x between two anchors of a staff; `length` is the
// length of the measures in between.
std::pair<int, std::uint32_t> TempoPosFromX(const TempoAnchor& before, const TempoAnchor& after,
                                            std::uint32_t length, int x);

// The value of a tempo text is kept within these; the curve's within 30..200.
inline constexpr int kTempoTextMinimum = 20;
inline constexpr int kTempoTextMaximum = 400;

class TempoBuffer : public CGrCtTempoBuffer {
public:
    static constexpr int kValueMinimum = 30;
    static constexpr int kValueMaximum = 200;
    static constexpr int kDefaultValue = 120;

    TempoBuffer();

    // The score's interface.
    void SetScore(CEMFScore* score, int derive) override;
    void FreePoints() override;
    void Rebuild() override;
    bool HasPoints() const override { return !m_points.empty(); }
    bool PullToMiddle(double fraction) override { return Normalize(fraction); }
    void CopyFrom(const CGrCtTempoBuffer& other) override;
    std::string TraceText() const override;
    bool IsActive() const override { return m_dwFlag != 0; }
    void ResetToStored(ScoreData data) override;
    void RederiveStaff(ScoreData data, int row, int voice, int fromMeasure, int toMeasure) override;
    int NextPoint(int voice, int fromMeasure, int toMeasure, int& cursor, std::uint32_t& offset, int& value,
                  bool first) override;
    void AddPoint(int measure, std::uint32_t offset, int value) override;
    void RenumberMeasures(ScoreData data, std::span<const MeasureRenumber> changes) override;
    void RenumberMeasures(std::span<const MeasureRenumber> changes) { RenumberMeasures(m_data, changes); }

    // Attaches to a score data block without a score object (tests, work copies).
    void SetData(ScoreData data, int derive);
    // The stored points, then (derive) the points of every staff's marks.
    void Load(int derive);
    // Puts a point in order; one at the same position is replaced.
    void InsertPoint(const GrCtTempoPoint& point);
    // The tempo in force at a position (a point at it counts).
    int ValueAtPos(int measure, std::uint32_t offset) const;
    // Pulls every value towards the middle of the smallest and largest by
    // the fraction (0 < fraction < 1); true when a value changed.
    bool Normalize(double fraction);
    // The points a staff's marks stand for, in [fromMeasure, toMeasure)
    // (-1: open), tagged with `voice`.
    void DeriveStaff(const TempoStaff& staff, int voice, int fromMeasure, int toMeasure);

    // Projection of one staff onto the curve (x from 0 to the staff's width).
    void SetStaff(const TempoStaff& staff, TempoBarRange range);
    // The staff at a packed position of the score (ReadTempoStaffAt gives
    // its bar range); nothing without such a staff or when it is the one
    // projected already.
    void SetStaffAt(std::uint32_t packed);
    void ReleaseStaff();
    const CGrCtCurve& Curve() const { return m_curve; }
    // An edited curve of the projected staff back into points, then stored.
    void WriteBack(const CGrCtCurve& curve);
    int FirstBarLine() const { return m_nFirstBarLn; }
    int LastBarLine() const { return m_nLastBarLn; }

    const std::vector<GrCtTempoPoint>& Points() const { return m_points; }
    int DefaultValue() const { return m_nDefault; }
    void SetDefaultValue(int value) { m_nDefault = value; }

private:
    struct SpanStart {
        int measure = 0;
        std::uint32_t offset = 0;
        TempoStaffItem record;
    };

    // The score's data as it stands (the score object moves between
    // versions), else the block given.
    ScoreData CurrentData() const;
    void StorePoints();
    void AddRamp(int voice, int startMeasure, std::uint32_t startOffset, const TempoStaffItem& start, int endMeasure,
                 std::uint32_t endOffset, const TempoStaffItem& end);
    std::uint32_t MeasureLength(int measure) const;
    // The staff walk: anchors in stream order; mode 0 places the points on
    // the curve, mode 1 derives the points of the marks.
    void ProjectPoints(const TempoStaff& staff);
    std::size_t FirstAtOrAfter(int measure) const;

    CEMFScore* m_pScore = nullptr;
    ScoreData m_data{};
    std::vector<GrCtTempoPoint> m_points;
    std::map<int, std::uint32_t> m_measureLengths;
    int m_nDefault = kDefaultValue;
    int m_nCurrent = kValueMinimum - 1;

    CGrCtCurve m_curve;
    TempoStaff m_staff;
    bool m_bHasStaff = false;
    std::int64_t m_nStaffPos = -1;  // packed position of the projected staff; -1 none or not known
    int m_nFirstBarLn = -1;
    int m_nLastBarLn = -1;

    bool m_bWarnedOverflow = false;
};

}  // namespace lyr
