// Score selections through the framework's clipboard: once the program's
// hooks are installed, a copy lands on the system clipboard as "EMFD" data
// and comes back to be pasted into another score.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "app/CompositionRoot.h"
#include "app/ScoreClipboardPort.h"
#include "model/clipboard/ClipCopy.h"
#include "model/clipboard/ClipFormat.h"
#include "model/clipboard/ClipPaste.h"
#include "model/clipboard/PasteState.h"
#include "tests/model/clipboard/ClipFixture.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// Checks the paste state before, during and after the life of the hooks object. The first check
// relies on no earlier test having left hooks installed.
TEST(ScoreClipboardTest, TheProgramInstallsTheFrameworksClipboardAndThePasteState) {
    EXPECT_EQ(EmfClipState(), nullptr);
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(ClipboardPortSlot().Installed(), &FrameworkClipboard());
    EXPECT_NE(EmfClipState(), nullptr);
    // Destroying the hooks object is what uninstalls both the clipboard port and the paste state.
    hooks.reset();
    EXPECT_EQ(EmfClipState(), nullptr);
    EXPECT_FALSE(ClipboardPortSlot().IsInstalled());
}

TEST(ScoreClipboardTest, ACopyGoesThroughTheSystemClipboardIntoAnotherScore) {
    QtTestApp qt;
    // Counted before the hooks and the two scores exist, and compared once all are gone, so a
    // block that any of them leaves allocated shows up as a difference.
    const std::size_t live = MemLiveBlockCount();
    auto hooks = InstallProgramHooks();
    {
        ClipScore source;
        ClipScore target;
        source.Build(1);
        target.Build(1);
        source.Note(200, 132);
        source.Note(400, 128, 5);
        source.SelectStaff();
        const int copied = EmfCopyToClipboard(source.data);
        ASSERT_GT(copied, 0);
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(mime, nullptr);
        EXPECT_TRUE(mime->hasFormat("application/x-lyrandelle-EMFD"));
        EXPECT_TRUE(IsEmfClipboardAvailable());
        EXPECT_NE(EmfClipboardFormat(), 0u);

        std::optional<std::vector<std::uint8_t>> data = EmfClipboardData();
        ASSERT_TRUE(data.has_value());
        // The copy's return value is the byte count of the clip, so the data read back must have
        // exactly that size.
        EXPECT_EQ(static_cast<int>(data->size()), copied);
        ASSERT_TRUE(target.On(0, 0, 0));
        ClipPasteRequest request;
        const CShortRect rect = target.StaffRect();
        // A point 800 right of the staff's left edge, halfway between its top and bottom.
        request.point = PackStaffPoint(rect.left + 800, (rect.top + rect.bottom) / 2);
        EXPECT_EQ(EmfPasteClipData(*target.score, *data, request, nullptr), clip::kKindRecords);
        ASSERT_TRUE(target.On(0, 0, 0));
        // No notes were added to the target directly, so 132 and 128 come from the paste, in the
        // source's order.
        EXPECT_EQ(target.Steps(), (std::vector<int>{132, 128}));

        // Bytes of another build, or no "EMFD" data at all, are not taken.
        QGuiApplication::clipboard()->setText("not a score");
        EXPECT_FALSE(IsEmfClipboardAvailable());
        EXPECT_FALSE(EmfClipboardData().has_value());
        auto* other = new QMimeData;
        // The length 6 is explicit because the last byte is zero; without it QByteArray would stop
        // after five.
        other->setData("application/x-lyrandelle-EMFD", QByteArray("EMFD\x09\x00", 6));
        // The clipboard takes ownership of the object, so the test must not delete it.
        QGuiApplication::clipboard()->setMimeData(other);
        // Availability depends on the format being present, while reading also checks the content:
        // these six bytes pass the first and give no data.
        EXPECT_TRUE(IsEmfClipboardAvailable());
        EXPECT_FALSE(EmfClipboardData().has_value());
    }
    hooks.reset();
    EXPECT_EQ(MemLiveBlockCount(), live);
}

}  // namespace
}  // namespace lyr::test
