#pragma once
// The shape test of the stem and note recognition that the gap classifier
// asks whether a box holds a shape that is no barline: a vertical wavy line
// (an arpeggio) rather than a straight bar. The recognition installs its
// test here; until it does, no box holds such a shape.

#include <cstdint>

#include "platform/core/HookSlot.h"
#include "store/records/Rect16.h"

namespace lyr {

struct AnalysisPage;

class SolidShapeTest {
public:
    virtual ~SolidShapeTest() = default;
    // Non-zero when the box of the page's run images holds such a shape.
    virtual std::uint8_t BoxHoldsSolidShape(const AnalysisPage& runs, const CShortRect& box) = 0;
};

// The slot of the test; its fallback answers 0 for every box.
HookSlot<SolidShapeTest>& SolidShapeSlot();
// Installs a test (not owned; it must outlive its installation); null
// restores the default. Answers the test installed before.
inline SolidShapeTest* InstallSolidShapeTest(SolidShapeTest* test) { return SolidShapeSlot().Set(test); }

// The installed test on the box.
std::uint8_t BoxHoldsSolidShape(const AnalysisPage& runs, const CShortRect& box);

}  // namespace lyr
