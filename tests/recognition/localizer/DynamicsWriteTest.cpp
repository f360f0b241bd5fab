// The dynamics and pedal lists written into a score: 'dyns' records with the
// mark's code and the velocity of that code, 'pedl' records with the sign's
// code, each on the staff its entry names; nothing without a score document.

#include <gtest/gtest.h>

#include "model/score/DocumentSettings.h"
#include "model/score/EditScore.h"
#include "recognition/localizer/DynamicsLists.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

class DynamicsWriteTest : public SystemFixture {
protected:
    void SetUp() override {
        SystemFixture::SetUp();
        for (std::size_t i = 0; i < 16; ++i) m_savedVelocities[i] = DocumentSettings().Byte(57 + i);
        for (std::size_t i = 0; i < 16; ++i) DocumentSettings().SetByte(57 + i, static_cast<std::uint8_t>(20 + 5 * i));
    }
    void TearDown() override {
        for (std::size_t i = 0; i < 16; ++i) DocumentSettings().SetByte(57 + i, m_savedVelocities[i]);
        SystemFixture::TearDown();
    }

    // Symbol byte and velocity byte of every record of the type on the staff, left to right.
    std::vector<std::pair<int, int>> Written(int staff, int type) {
        EXPECT_TRUE(OnStaff(staff));
        std::vector<std::pair<int, int>> out;
        for (int at : OffsetsOf(type)) out.emplace_back(Record(at)[16], Record(at)[17]);
        return out;
    }

    DynamicsMarkLists m_lists;

private:
    std::array<std::uint8_t, 16> m_savedVelocities{};
};

TEST_F(DynamicsWriteTest, MarksAreWrittenWithTheirCodesAndVelocities) {
    Build({2});
    CEMFEditScore score(header, data);
    const int top0 = StaffRect().top;
    const int top1 = top0 + 80;
    m_lists.mezzoForte.AddBox(0, RECT{kLeft + 200, top0 + 50, kLeft + 240, top0 + 70});
    m_lists.pianissimo.AddBox(0, RECT{kLeft + 100, top0 + 50, kLeft + 140, top0 + 70});
    m_lists.sforzato.AddBox(1, RECT{kLeft + 300, top1 + 50, kLeft + 340, top1 + 70});
    m_lists.pedal.AddBox(1, RECT{kLeft + 100, top1 + 50, kLeft + 160, top1 + 80});
    m_lists.pedalAlt.AddBox(1, RECT{kLeft + 200, top1 + 50, kLeft + 220, top1 + 70});
    EXPECT_EQ(m_lists.WritePedals(data, 0), 2);
    EXPECT_EQ(m_lists.WriteDynamics(data, 0), 3);
    // Codes: pp 4, mf 7, sfz 11; the velocity table gives code c the value 20 + 5c.
    EXPECT_EQ(Written(0, kTypeDyns), (std::vector<std::pair<int, int>>{{4, 40}, {7, 55}}));
    EXPECT_EQ(Written(1, kTypeDyns), (std::vector<std::pair<int, int>>{{11, 75}}));
    const auto pedals = Written(1, kTypePedl);
    ASSERT_EQ(pedals.size(), 2u);
    EXPECT_EQ(pedals[0].first, 1);  // the wide sign, left
    EXPECT_EQ(pedals[1].first, 0);
    EXPECT_TRUE(Written(0, kTypePedl).empty());
}

TEST_F(DynamicsWriteTest, WithoutAScoreDocumentNothingIsWritten) {
    Build({1});
    const int top = StaffRect().top;
    m_lists.forte.AddBox(0, RECT{kLeft + 100, top + 50, kLeft + 140, top + 70});
    m_lists.pedal.AddBox(0, RECT{kLeft + 200, top + 50, kLeft + 260, top + 80});
    EXPECT_EQ(m_lists.WriteDynamics(data, 0), 1);
    EXPECT_EQ(m_lists.WritePedals(data, 0), 1);
    EXPECT_TRUE(Written(0, kTypeDyns).empty());
    EXPECT_TRUE(Written(0, kTypePedl).empty());
}

}  // namespace
}  // namespace lyr::test
