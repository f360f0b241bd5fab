/*
 * Passes each box question to the test that the one shared slot holds at the moment of the call.
 */
#include "recognition/analysis/SolidShapeHook.h"

namespace lyr {

namespace {

class NoSolidShapes final : public SolidShapeTest {
public:
    std::uint8_t BoxHoldsSolidShape(const AnalysisPage&, const CShortRect&) override { return 0; }
};

}  // namespace

HookSlot<SolidShapeTest>& SolidShapeSlot() {
    // Declared before the slot that takes its address, so it is built first and destroyed last.
    static NoSolidShapes none;
    static HookSlot<SolidShapeTest> slot(&none);
    return slot;
}

std::uint8_t BoxHoldsSolidShape(const AnalysisPage& runs, const CShortRect& box) {
    return SolidShapeSlot().Get()->BoxHoldsSolidShape(runs, box);
}

}  // namespace lyr
