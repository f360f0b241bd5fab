#pragma once
// The routines chord layout hands on to once a chord's own boxes are set:
// beams, tuplets, slurs and the accidental columns belong to editing passes
// that are installed by their owners. Without them a beam, tuplet or slur
// keeps its shape and each accidental stays where its candidate put it.

#include <span>

#include "platform/core/Geometry.h"
#include "platform/core/HookSlot.h"

namespace lyr {

class CEMFScore;

// An accidental to be placed: the note record, its page-unit rectangle
// relative to the staff, and the x of its stem.
struct AccidentalCandidate {
    std::uint8_t* note = nullptr;
    RECT rect{};
    int stemX = 0;
};

class ChordLayoutServices {
public:
    virtual ~ChordLayoutServices() = default;
    // Places the candidates in columns left of `chordLeft`, writes each
    // note's accidental offset (stem x minus the accidental's left) and
    // answers the union of the placed accidentals.
    virtual RECT ArrangeAccidentals(std::span<AccidentalCandidate> candidates, int chordLeft);
    virtual void LayoutBeam(CEMFScore* /*score*/, int /*row*/, int /*stemOffset*/, int /*mode*/) {}
    virtual void LayoutTuplet(CEMFScore* /*score*/, int /*row*/, int /*tupletNumber*/) {}
    virtual void LayoutRowTuplets(CEMFScore* /*score*/, int /*row*/) {}
    // Reshapes a slur over the box; false when it could not be done.
    virtual bool ShapeSlur(CEMFScore* /*score*/, int /*start*/, int /*end*/, const RECT& /*box*/, int /*direction*/) {
        return true;
    }
};

HookSlot<ChordLayoutServices>& ChordLayoutServicesSlot();
inline ChordLayoutServices& ChordLayoutCalls() { return *ChordLayoutServicesSlot().Get(); }

}  // namespace lyr
