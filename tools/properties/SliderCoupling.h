#pragma once
// A start and an end slider that may be tied: a crescendo's end velocity may
// not fall below its start, a decrescendo's start not below its end. When a
// move breaks the rule the other slider follows the moved one.

namespace lyr {

enum class SliderCoupling {
    None,
    EndNotBelowStart,  // rising ranges: crescendos, accelerandos
    StartNotBelowEnd,  // falling ranges: decrescendos, slowing down
};

// After the start (`startMoved`) or the end slider moved.
void CoupleSliders(SliderCoupling coupling, bool startMoved, int& start, int& end);

}  // namespace lyr
