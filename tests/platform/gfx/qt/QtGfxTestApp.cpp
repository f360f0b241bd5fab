/*
 * Keeps one Qt application alive for the whole test program and supplies the image helpers of the
 * device context tests. A global test environment, registered during static initialisation,
 * creates the application before the first test and destroys it after the last. The helpers
 * compare an image with a reference pixel by pixel over the image's own size, so the reference
 * must be at least as large.
 */
#include "tests/platform/gfx/qt/QtGfxTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/support/QtTestApp.h"

namespace lyr::test {

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_app = std::make_unique<QtTestApp>(); }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QtTestApp> m_app;
};

// GoogleTest takes ownership of the environment, so it must not be deleted here.
[[maybe_unused]] const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace

QImage WhiteImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

RECT ChangedBounds(const QImage& image, const QImage& reference) {
    RECT r{};
    bool any = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == reference.pixel(x, y)) continue;
            if (!any) {
                // Right and bottom are one past the last changed pixel: a single change at 3, 4
                // gives 3, 4, 4, 5.
                r = RECT{x, y, x + 1, y + 1};
                any = true;
            } else {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
        }
    }
    return r;
}

int ChangedCount(const QImage& image, const QImage& reference) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != reference.pixel(x, y) ? 1 : 0;
    }
    return n;
}

}  // namespace lyr::test
