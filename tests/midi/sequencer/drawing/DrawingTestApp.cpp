// One application object for the whole test program (the test views are
// widgets and draw with fonts).

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

class DrawingApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_app = std::make_unique<QtTestApp>(); }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QtTestApp> m_app;
};

[[maybe_unused]] const ::testing::Environment* const kDrawingEnvironment =
    ::testing::AddGlobalTestEnvironment(new DrawingApplicationEnvironment);

}  // namespace
}  // namespace lyr::test
