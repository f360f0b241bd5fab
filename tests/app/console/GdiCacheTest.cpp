/*
 * Checks a cache of pictures and cursors that the whole program shares through one instance and
 * that hands out pointers to what it keeps. A request loads an item once and finds it afterwards,
 * which the Loads counter makes visible. The cache outlives each test but is emptied when the
 * QtTestApp ends, so tests can expect exact counts.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QPixmap>

#include "app/console/GdiCache.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

constexpr UINT kMissingId = 4242;

class GdiCacheTest : public ::testing::Test {
protected:
    QtTestApp m_qt;
    CGdiCache& m_cache = CGdiCache::Instance();
};

TEST_F(GdiCacheTest, SecondRequestAnswersTheSamePictureAndSizeWithoutLoading) {
    SIZE first{};
    Bitmap* picture = m_cache.GetBitmap(20817, &first);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(first, (SIZE{13, 100}));
    EXPECT_EQ(picture->Width(), 13);
    EXPECT_EQ(picture->Height(), 100);

    // Later loads are compared with this reading, so the test does not depend on what was loaded
    // earlier.
    const int loads = m_cache.Loads();
    SIZE second{};
    EXPECT_EQ(m_cache.GetBitmap(20817, &second), picture);
    EXPECT_EQ(second, first);
    EXPECT_EQ(m_cache.Loads(), loads);
    EXPECT_EQ(m_cache.BitmapCount(), 1);
}

TEST_F(GdiCacheTest, SkinsHaveTheSizesTheControlsDrawThemAt) {
    const struct {
        UINT id;
        SIZE size;
    } skins[] = {{148, {14, 14}},  {149, {14, 14}},  {150, {14, 14}},  {151, {100, 12}},
                 {152, {100, 12}}, {153, {100, 12}}, {154, {100, 12}}, {155, {100, 12}},
                 {156, {100, 12}}, {20817, {13, 100}}, {20819, {13, 13}}};
    for (const auto& skin : skins) {
        SIZE size{};
        EXPECT_NE(m_cache.GetBitmap(skin.id, &size), nullptr) << skin.id;
        EXPECT_EQ(size, skin.size) << skin.id;
    }
}

// A failed request leaves the caller's size alone and still counts as a load, so the second one
// raises the counter by one.
TEST_F(GdiCacheTest, MissingPictureAnswersNullEachTimeAndStoresNothing) {
    SIZE size{7, 7};
    EXPECT_EQ(m_cache.GetBitmap(kMissingId, &size), nullptr);
    EXPECT_EQ(size, (SIZE{7, 7}));
    const int loads = m_cache.Loads();
    EXPECT_EQ(m_cache.GetBitmap(kMissingId), nullptr);
    EXPECT_EQ(m_cache.Loads(), loads + 1);  // tried again, not remembered
    EXPECT_EQ(m_cache.BitmapCount(), 0);
}

TEST_F(GdiCacheTest, HandCursorComesWithItsHotSpot) {
    const QCursor* hand = m_cache.GetCursor(219);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->hotSpot(), QPoint(5, 0));
    EXPECT_EQ(hand->pixmap().size(), QSize(32, 32));
    EXPECT_EQ(m_cache.GetCursor(219), hand);
    EXPECT_EQ(m_cache.GetCursor(kMissingId), nullptr);
    EXPECT_EQ(m_cache.CursorCount(), 1);
}

// A plain TEST, because it has to end the application itself while keeping the cache. Pointers
// obtained in the inner block must not be used after it.
TEST(GdiCacheEndTest, TheApplicationsEndFreesEveryPictureAndCursor) {
    CGdiCache& cache = CGdiCache::Instance();
    {
        QtTestApp qt;
        ASSERT_NE(cache.GetBitmap(148), nullptr);
        ASSERT_NE(cache.GetBitmap(20819), nullptr);
        ASSERT_NE(cache.GetCursor(219), nullptr);
        EXPECT_EQ(cache.BitmapCount(), 2);
    }
    // Freed once (the leak check at the program's exit finds nothing left).
    EXPECT_EQ(cache.BitmapCount(), 0);
    EXPECT_EQ(cache.CursorCount(), 0);

    QtTestApp again;
    // One more load for 148 shows that the emptied cache fetches the picture afresh under a new
    // application.
    const int loads = cache.Loads();
    EXPECT_NE(cache.GetBitmap(148), nullptr);
    EXPECT_EQ(cache.Loads(), loads + 1);
}

}  // namespace
}  // namespace lyr::test
