#pragma once
// The walk over a measure's records that fills the work area: each record
// between the opening and the closing one is taken by its type. Part of the
// measure collection (MeasureCollection.h).

#include <cstdint>
#include <span>

#include "midi/playback/render/ScoreMidiContext.h"
#include "midi/playback/render/ScoreMidiWork.h"

namespace lyr {

// The jump flags of a "repe" code (1 to 12); 0 for any other.
std::uint16_t JumpFlagsOfRepeatSign(int code);

class MeasureWalk {
public:
    MeasureWalk(const ScoreMidiContext& ctx, int row, std::span<std::uint8_t> stream, ScoreMidiWork& work)
        : m_ctx(ctx), m_row(row), m_stream(stream), m_work(work) {}

    // Takes the record at the offset; false when the measure cannot be
    // collected (a 65th chord, a 9th stem in a chord).
    bool Take(int at, int type);
    // True once the closing record was taken.
    bool Closed() const { return m_closed; }

private:
    std::uint8_t U8(int at, int k) const;
    std::uint16_t U16(int at, int k) const;
    WorkPosition* Current();
    WorkSlot* CurrentSlot();

    bool Chord(int at, int type);
    bool Stem(int at);
    void Note(int at);
    void Beam(int at, int type);
    void TupletEntry(int at, int type);
    void Dynamic(int at);
    void RepeatSign(int at);
    void Trill(int at);
    void TrillEnd(int at);
    void Slur(int at, bool start);
    void HairpinStart(int at, int voices, int target);
    void HairpinEnd(int at, int voices, int target, int id);
    void Ottava(int at, bool start);
    // Frees `lane` of the current position by moving the slots from it up
    // one lane (slots of explicit voices stay); false when there is no room.
    bool MakeRoom(WorkPosition& position, int lane);

    const ScoreMidiContext& m_ctx;
    int m_row;
    std::span<std::uint8_t> m_stream;
    ScoreMidiWork& m_work;
    bool m_closed = false;
    bool m_first = true;   // the next record is the first after the opening one
    int m_stem = -1;       // the current stem's offset, -1 before the measure's first
    int m_lane = -1;       // and its lane
    int m_lastLane = -1;   // the last lane used in the current position
    std::uint16_t m_chord = 0;
};

}  // namespace lyr
