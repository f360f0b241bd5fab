// The thru monitor (offscreen): lines that an input thread queues reach the
// list on the user-interface thread, the 17th line pushes out the first,
// active sensing is not listed, the check box switches thru, and the list is
// emptied before the dialog closes.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <thread>

#include "midi/document/MidiThruDlg.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

MidiThru::Opener OneFakeInput(MidiThru::Deliver& deliver) {
    return [&deliver](int, MidiThru::Deliver to, std::string&) -> std::unique_ptr<ThruInput> {
        deliver = std::move(to);
        return std::make_unique<ThruInput>();
    };
}

std::vector<std::string> ListedLines(const QListWidget& list) {
    std::vector<std::string> lines;
    for (int row = 0; row < list.count(); ++row) lines.push_back(list.item(row)->text().toStdString());
    return lines;
}

TEST(MidiThruDlgTest, TheMonitorListsWhatAnInputThreadReceives) {
    QtTestApp qt;
    MidiThru::Deliver deliver;
    MidiThru thru(OneFakeInput(deliver), {});
    thru.OpenThruInputs(1);
    std::vector<bool> switched;
    CMidiThruDlg dialog(thru, [&](bool on) {
        switched.push_back(on);
        thru.SetThru(on);
    });
    QtTestApp::WhenModalShown([&](QWidget&) {
        EXPECT_FALSE(dialog.m_pThru->isChecked());
        EXPECT_EQ(dialog.m_pOutput->itemText(0).toStdString(), "MIDI Mapper");
        std::thread input([&deliver] {
            for (std::uint32_t n = 1; n <= 17; ++n) {
                deliver(0x403C90 + n, 100 * n, false);
                deliver(0xFE, 100 * n + 1, false);  // active sensing: not listed
            }
            deliver(0xF7, 0, true);  // more data: on the last line
        });
        input.join();
        QElapsedTimer waited;
        waited.start();
        while ((dialog.m_pList->count() < 16 || !dialog.m_pList->item(15)->text().endsWith(QStringLiteral("0000F7 "))) &&
               waited.elapsed() < 2000)
            QCoreApplication::processEvents();
        const std::vector<std::string> lines = ListedLines(*dialog.m_pList);
        ASSERT_EQ(lines.size(), 16u);
        EXPECT_EQ(lines.front(), "0000200: 403C92 ");
        EXPECT_EQ(lines.back(), "0001700: 403CA1 0000F7 ");
        EXPECT_EQ(dialog.m_pList->currentRow(), 15);

        dialog.m_pThru->setChecked(true);
        dialog.reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(switched, (std::vector<bool>{true}));
    EXPECT_TRUE(thru.IsThruOn());
    EXPECT_EQ(dialog.m_pList->count(), 0);
    // The monitor is off: what arrives now is echoed but queued for nobody.
    deliver(0x403C90, 5, false);
    MonitorLines left;
    thru.TakeMonitorLines(left);
    EXPECT_TRUE(left.Lines().empty());
}

}  // namespace
}  // namespace lyr::test
