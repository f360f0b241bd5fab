#include "recognition/analysis/SolidShapeHook.h"

namespace lyr {

namespace {

class NoSolidShapes final : public SolidShapeTest {
public:
    std::uint8_t BoxHoldsSolidShape(const CShortRect&) override { return 0; }
};

SolidShapeTest& DefaultTest() {
    static NoSolidShapes none;
    return none;
}

SolidShapeTest*& Installed() {
    static SolidShapeTest* test = &DefaultTest();
    return test;
}

}  // namespace

void InstallSolidShapeTest(SolidShapeTest* test) { Installed() = test ? test : &DefaultTest(); }

std::uint8_t BoxHoldsSolidShape(const CShortRect& box) { return Installed()->BoxHoldsSolidShape(box); }

}  // namespace lyr
