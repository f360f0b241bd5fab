// One application object for the whole test program (widgets, fonts and the
// feedback layer need it).

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

class ItemsApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_app = std::make_unique<QtTestApp>(); }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QtTestApp> m_app;
};

[[maybe_unused]] const ::testing::Environment* const kItemsEnvironment =
    ::testing::AddGlobalTestEnvironment(new ItemsApplicationEnvironment);

}  // namespace
}  // namespace lyr::test
