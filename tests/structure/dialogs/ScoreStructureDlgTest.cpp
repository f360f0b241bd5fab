// The Score Structure dialog driven offscreen with synthetic mouse events
// and keys: it opens on the open scores arranged, drags step the selection
// and reconnect it (refusing to mix two collected parts' voices), clicks
// choose the selection, the buttons and menus edit the arrangement, and
// "Apply to New" hands back only a valid one. Cancel touches no score.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "model/vov/VovFile.h"
#include "platform/ui/WinDefs.h"
#include "structure/arranger/StructureGraph.h"
#include "structure/arranger/StructureSource.h"
#include "structure/dialogs/ItemPropertiesDlg.h"
#include "structure/dialogs/ScoreStructureDlg.h"
#include "structure/dialogs/StructureView.h"
#include "tests/structure/arranger/ArrangerFixture.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

using namespace structure;
using namespace structurecmd;

// Replaces the dialog's beep with a counter, so a test can check how many times a drop was
// refused.
class CountingDlg : public CScoreStructureDlg {
public:
    int beeps = 0;

protected:
    void Beep() override { ++beeps; }
};

// Records every message and ticks the check box of those that have one when told to.
class TickingSink final : public MessageSink {
public:
    // Building the sink installs it, so messages raised while a test runs land here instead of
    // waiting for a user.
    TickingSink() : m_install(this) {}
    // Keeps a copy of the message and returns the default answer for its buttons at once, so the
    // dialog code that asked goes straight on.
    MsgAnswer Show(const Message& message) override {
        messages.push_back(message);
        // The tick goes back through the message's own pointer, so both a check box text and a
        // target are needed. With `tick` false it writes false, which leaves the notice wanted.
        if (!message.checkBox.empty() && message.checkBoxTicked) *message.checkBoxTicked = tick;
        return DefaultAnswer(message.buttons);
    }
    std::vector<Message> messages;
    bool tick = false;

private:
    // Declared last, so it is built after `messages` and `tick` and destroyed before them. The
    // sink is therefore installed only while the members it writes to exist.
    ScopedMessageSink m_install;
};

// Runs `action` on the pop-up menu as soon as one is open.
void WhenPopupShown(std::function<void(QMenu&)> action) {
    // Call this before the click that opens the menu. The tests read the results straight after
    // that click, so the menu has to be answered while the click is still being handled, which a
    // polling timer can do.
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action = std::move(action)] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // The timer stops before the action runs, because the action may open a modal dialog
            // whose event loop would let it fire again. It is freed with deleteLater, since this
            // code runs inside its own timeout signal.
            timer->stop();
            timer->deleteLater();
            action(*menu);
        }
    });
    timer->start();
}

// Delivers one mouse event straight to the view. sendEvent returns only after the event was
// handled, so a test can check the model on the next line. `at` is in view coordinates, and `held`
// is the button state after the event: the left button on a press, none on its release.
void Send(CScoreStructureDlg& dialog, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
          Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QWidget* view = dialog.View();
    QMouseEvent event(type, at, view->mapToGlobal(at), button, held, keys);
    QApplication::sendEvent(view, &event);
}
void Press(CScoreStructureDlg& dialog, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Send(dialog, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, keys);
}
// A move has no button that caused it, but the left one is reported as held, which makes it a
// drag.
void MoveTo(CScoreStructureDlg& dialog, QPoint at) { Send(dialog, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
void Release(CScoreStructureDlg& dialog, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Send(dialog, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, keys);
}
void Click(CScoreStructureDlg& dialog, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Press(dialog, at, keys);
    Release(dialog, at, keys);
}

// The middle of a cell's box in the view.
QPoint CellPoint(const CScoreStructureDlg& dialog, int column, int row) {
    // The box comes from the graph as it is now, including its scroll position, so a point must be
    // computed again after scrolling or a change of columns. The row need not hold an item: the
    // tests use row 20 to click on nothing.
    const RECT box = dialog.View()->Graph().ItemBox(column, row);
    return QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
}
QPoint ItemPoint(const CScoreStructureDlg& dialog, int column, int id) {
    // Looks up the row the item has now, so it still finds an item that was moved. The id must
    // exist in that column, because the result of the lookup is used unchecked.
    return CellPoint(dialog, column, dialog.m_working.FindItemById(column, id)->row);
}

// Lists rows in the order the items are stored, not from top to bottom. {2, 0, 1, 3} means that
// the first item stands on row 2 and the second on row 0.
std::vector<int> Rows(const CStructureModel& model, int column) {
    std::vector<int> rows;
    for (const StructureItem& item : model.Items(column)) rows.push_back(item.row);
    return rows;
}
std::vector<int> SelectedIds(const CStructureModel& model, int column) {
    std::vector<int> ids;
    for (const StructureItem& item : model.Items(column)) {
        if (item.Selected()) ids.push_back(item.id);
    }
    return ids;
}
// `parent` is the id of an item in the column to the left, not its index or row. Items of other
// parents are left out.
std::vector<std::string> Names(const CStructureModel& model, int column, int parent) {
    std::vector<std::string> names;
    for (const StructureItem& item : model.Items(column)) {
        if (item.parent == parent) names.push_back(item.name);
    }
    return names;
}

// Collected documents of one score part with `parts` parts each, named by letter.
void Collect(CStructureModel& model, const std::vector<int>& parts) {
    // A document and its score part start on the row of their first part. For {2} this gives
    // A.vov, A and A0 on row 0 and A1 on row 4.
    int row = 0;
    for (std::size_t d = 0; d < parts.size(); ++d) {
        const std::string name(1, static_cast<char>('A' + d));
        const int document = model.AddCollected(kDocuments, -1, row, name + ".vov");
        const int scorePart = model.AddCollected(kScoreParts, document, row, name);
        for (int p = 0; p < parts[d]; ++p) {
            model.AddCollected(kParts, scorePart, row, name + std::to_string(p));
            // Collected rows lie four apart, as they do when a StructureSource fills the model.
            // Opening the dialog closes the gaps in its working copy.
            row += 4;
        }
    }
}

class ScoreStructureDlgTest : public ArrangerFixture {
protected:
    // The wish to see the notice outlives a single dialog. It is set again before and after each
    // test, so a box ticked in one test can't silence the notice in the next.
    void SetUp() override { MixedVoicesNoticeWanted() = true; }
    void TearDown() override {
        MixedVoicesNoticeWanted() = true;
        ArrangerFixture::TearDown();
    }

    // Three open scores: two parts with voices 1 and 2 in the first part, three parts, one part of voice 0.
    void OpenThreeScores() {
        // The order of opening fixes the ids the tests use: parts 0 and 1 belong to the first
        // score, 2 to 4 to the second and 5 to the third, and the documents are 0, 1 and 2.
        MemoryDocument& first = documents.Open("First.vov");
        first.clip.Build(2, 1, 40, 1, "");
        NameParts(first.clip, "Flute ");
        VoiceNote(first.clip, 300, 130, 1);
        VoiceNote(first.clip, 500, 132, 2);
        MemoryDocument& second = documents.Open("Second.vov");
        second.clip.Build(3, 1, 40, 1, "Strings");
        NameParts(second.clip, "Violin ");
        MemoryDocument& third = documents.Open("Third.vov");
        third.clip.Build(1, 1, 40, 1, "");
        NameParts(third.clip, "Oboe ");
        VoiceNote(third.clip, 300, 130, 0);
    }

    // Writes each open score to bytes, so that comparing two results shows any change that reaches
    // the written form. A failed write is reported as a test failure, and the loop goes on.
    std::vector<std::vector<std::uint8_t>> ScoreBytes() {
        std::vector<std::vector<std::uint8_t>> all;
        for (auto& document : documents.documents) {
            std::vector<std::uint8_t> bytes;
            EXPECT_EQ(WriteScoreBytes(*document->Score(), nullptr, bytes), 1);
            all.push_back(std::move(bytes));
        }
        return all;
    }

    // As a fixture member the application exists before a test body builds its dialog and is still
    // there when that dialog is destroyed.
    QtTestApp qt;
    TickingSink sink;
};

TEST_F(ScoreStructureDlgTest, ThreeOpenScoresOpenArrangedWithVoicesHidden) {
    OpenThreeScores();
    CountingDlg dialog;
    // The source fills `m_collected`, and Create() makes the working arrangement from it, so the
    // source has to come first. It is a named object and so lives until the test ends.
    const StructureSource source(documents, dialog.m_collected);
    // A separate copy, arranged here, gives the expected rows without relying on what the dialog
    // did.
    CStructureModel arranged = dialog.m_collected;
    arranged.Arrange();
    dialog.Create();

    EXPECT_EQ(dialog.m_working.m_nColumns, 3);
    EXPECT_FALSE(dialog.ShowVoicesBox()->isChecked());
    // Runs over all columns, including the voices that are hidden at this point.
    for (int c = 0; c < kColumnCount; ++c) EXPECT_EQ(Rows(dialog.m_working, c), Rows(arranged, c)) << c;
    EXPECT_EQ(Rows(dialog.m_working, kParts), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // A parent stands at the middle of its children, rounded down: parts 0 and 1 give row 0, parts
    // 2 to 4 give row 3, and part 5 gives row 5.
    EXPECT_EQ(Rows(dialog.m_working, kScoreParts), (std::vector<int>{0, 3, 5}));
    EXPECT_EQ(Rows(dialog.m_working, kDocuments), (std::vector<int>{0, 3, 5}));
    EXPECT_EQ(Rows(dialog.m_collected, kParts), (std::vector<int>{0, 4, 8, 12, 16, 20})) << "the collected rows stay";
    EXPECT_TRUE(dialog.Button(kAdd)->isEnabled());
    EXPECT_FALSE(dialog.Button(kRemove)->isEnabled());
    EXPECT_FALSE(dialog.Button(kJoin)->isEnabled());
    EXPECT_FALSE(dialog.ScrollBar()->isEnabled()) << "six rows fit";

    // The headings stand over their columns.
    const StructureGraph& graph = dialog.View()->Graph();
    const auto* parts = dialog.findChild<QLabel*>(QStringLiteral("1090"));
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->text(), QStringLiteral("Parts"));
    // Two columns, documents and score parts, come before the parts, and the heading starts one
    // pixel further in.
    EXPECT_EQ(parts->x(), 1 + 2 * graph.columnWidth);
    EXPECT_EQ(parts->width(), graph.columnWidth - 42);

    // The boxes are painted: the second document's box is light green, its name inside it.
    const QImage& picture = dialog.View()->Picture();
    const RECT box = graph.ItemBox(kDocuments, 3);
    // Row 3 holds the second document. The sampled pixel is near the right end of the box, away
    // from where the title begins, so it shows the fill.
    EXPECT_EQ(picture.pixelColor(box.right - 4, box.top + 2), QColor(240, 255, 240));
    bool inked = false;
    for (int x = box.left + 2; x < box.left + 40; ++x) {
        // One dark pixel is enough, since the exact shape of the letters depends on the font. The
        // margin of two pixels keeps the edges of the box out of the search.
        for (int y = box.top + 2; y < box.bottom - 2; ++y) inked = inked || picture.pixelColor(x, y).lightness() < 100;
    }
    EXPECT_TRUE(inked) << "the document's title";
}

TEST_F(ScoreStructureDlgTest, ASelectedPartDraggedTwoRowsPassesTheItemsOnTheWay) {
    CountingDlg dialog;
    Collect(dialog.m_collected, {4});
    dialog.Create();
    ASSERT_EQ(Rows(dialog.m_working, kParts), (std::vector<int>{0, 1, 2, 3}));

    // The click selects the part first, so the press that follows starts a drag on an item that is
    // already selected.
    Click(dialog, CellPoint(dialog, kParts, 0));
    ASSERT_EQ(SelectedIds(dialog.m_working, kParts), (std::vector<int>{0}));
    Press(dialog, CellPoint(dialog, kParts, 0));
    MoveTo(dialog, CellPoint(dialog, kParts, 1));
    // Item 0 went down to row 1 and item 1 took its place on row 0. The next move passes item 2 in
    // the same way, which gives {2, 0, 1, 3}.
    EXPECT_EQ(Rows(dialog.m_working, kParts), (std::vector<int>{1, 0, 2, 3})) << "one row per mouse event";
    MoveTo(dialog, CellPoint(dialog, kParts, 2));
    Release(dialog, CellPoint(dialog, kParts, 2));
    EXPECT_EQ(Rows(dialog.m_working, kParts), (std::vector<int>{2, 0, 1, 3}));
    EXPECT_EQ(SelectedIds(dialog.m_working, kParts), (std::vector<int>{0})) << "a drag keeps the selection";
    EXPECT_EQ(dialog.beeps, 0);

    // Onto the score part's row in the column to its left: connected there (it is already).
    Press(dialog, CellPoint(dialog, kParts, 2));
    // The target row is read from the model, because the score part stands beside the middle of
    // its parts and not at a fixed row.
    MoveTo(dialog, CellPoint(dialog, kScoreParts, dialog.m_working.Items(kScoreParts)[0].row));
    Release(dialog, CellPoint(dialog, kScoreParts, 0));
    EXPECT_EQ(dialog.m_working.Items(kParts)[0].parent, 0);
}

TEST_F(ScoreStructureDlgTest, VoicesDroppedOnAnotherCollectedPartAreRefusedWithABeepAndANotice) {
    OpenThreeScores();
    CountingDlg dialog;
    const StructureSource source(documents, dialog.m_collected);
    dialog.Create();
    // The voices need their column on screen before they can be clicked, and it is hidden when the
    // dialog opens.
    QTest::mouseClick(dialog.ShowVoicesBox(), Qt::LeftButton);
    ASSERT_EQ(dialog.m_working.m_nColumns, 4);
    // The third score was opened last, so its only voice is the last one stored. Its parent is
    // part 5, the oboe.
    const int oboeVoice = dialog.m_working.Items(kVoices).back().id;
    const int flute = 0;
    ASSERT_EQ(dialog.m_working.FindItemById(kVoices, oboeVoice)->parent, 5);

    // The first round ticks the notice's box and the second leaves it alone. Both must beep, so
    // the count goes to 1 and then 2, but only the first may add a message.
    for (int attempt = 0; attempt < 2; ++attempt) {
        sink.tick = attempt == 0;
        Click(dialog, ItemPoint(dialog, kVoices, oboeVoice));
        // Taken just before the drag, so the rows can be compared afterwards: a refusal must
        // restore the places of the voices as well as the parent.
        const CStructureModel before = dialog.m_working;
        Press(dialog, ItemPoint(dialog, kVoices, oboeVoice));
        MoveTo(dialog, ItemPoint(dialog, kParts, flute));
        EXPECT_EQ(dialog.beeps, attempt + 1);
        EXPECT_EQ(dialog.m_working.FindItemById(kVoices, oboeVoice)->parent, 5) << "undone at once";
        EXPECT_EQ(Rows(dialog.m_working, kVoices), Rows(before, kVoices));
        // In the first round no message may exist yet while the button is held. In the second the
        // one from the first round is already there.
        EXPECT_TRUE(sink.messages.empty() || attempt == 1) << "the notice waits for the release";
        Release(dialog, ItemPoint(dialog, kParts, flute));
    }
    ASSERT_EQ(sink.messages.size(), 1u) << "its box was ticked the first time";
    EXPECT_EQ(sink.messages[0].text, "Mixing of voices from different sources is impossible.");
    EXPECT_EQ(sink.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(sink.messages[0].checkBox, "Do not display this information in the future");

    // A voice joins a part of its own collected part, and a part another score part.
    const int fluteVoice = dialog.m_working.Items(kVoices).front().id;
    // InsertItem returns an index into the column, not an id, so the id is read from the item
    // itself. Row 40 lies below the six parts in use, and parent 1 is the second score's score
    // part, while the flute belongs to the first.
    const int newPart = dialog.m_working.InsertItem({kParts, 40});
    dialog.m_working.Items(kParts)[static_cast<std::size_t>(newPart)].parent = 1;
    const int newId = dialog.m_working.Items(kParts)[static_cast<std::size_t>(newPart)].id;
    // Arranging closes the gap up to row 40. The points below are computed only after it, since
    // rows change.
    dialog.OnCommand(kArrange);
    Click(dialog, ItemPoint(dialog, kVoices, fluteVoice));
    Press(dialog, ItemPoint(dialog, kVoices, fluteVoice));
    MoveTo(dialog, ItemPoint(dialog, kParts, newId));
    Release(dialog, ItemPoint(dialog, kParts, newId));
    EXPECT_EQ(dialog.m_working.FindItemById(kVoices, fluteVoice)->parent, newId);
    // Still the two beeps from the refused drags, so this drop was accepted.
    EXPECT_EQ(dialog.beeps, 2);
}

TEST_F(ScoreStructureDlgTest, ClicksChooseTheSelection) {
    CountingDlg dialog;
    Collect(dialog.m_collected, {4});
    dialog.Create();
    // These points can be computed once, because clicks here change only the selection and leave
    // rows and scroll position alone.
    const QPoint first = CellPoint(dialog, kParts, 0), second = CellPoint(dialog, kParts, 1), fourth = CellPoint(dialog, kParts, 3);

    Click(dialog, first);
    EXPECT_EQ(SelectedIds(dialog.m_working, kParts), (std::vector<int>{0}));
    EXPECT_TRUE(dialog.Button(kDuplicate)->isEnabled());
    Click(dialog, first);
    EXPECT_TRUE(SelectedIds(dialog.m_working, kParts).empty()) << "the only selected item is let go";

    Click(dialog, first);
    Click(dialog, second, Qt::ControlModifier);
    EXPECT_EQ(SelectedIds(dialog.m_working, kParts), (std::vector<int>{0, 1})) << "Ctrl adds";
    EXPECT_FALSE(dialog.Button(kDuplicate)->isEnabled());
    Click(dialog, second);
    EXPECT_EQ(SelectedIds(dialog.m_working, kParts), (std::vector<int>{1})) << "one of several keeps only it";

    // Item 1 is still selected from the click before, so the range runs from it to item 3.
    Click(dialog, fourth, Qt::ShiftModifier);
    EXPECT_EQ(SelectedIds(dialog.m_working, kParts), (std::vector<int>{1, 2, 3})) << "Shift takes the range";
    Click(dialog, second, Qt::ControlModifier);
    EXPECT_EQ(SelectedIds(dialog.m_working, kParts), (std::vector<int>{2, 3})) << "Ctrl lets a selected one go";

    // The selection stays within one column, so choosing a document with Ctrl drops the parts
    // instead of adding to them.
    Click(dialog, ItemPoint(dialog, kDocuments, 0), Qt::ControlModifier);
    EXPECT_TRUE(SelectedIds(dialog.m_working, kParts).empty()) << "Ctrl keeps to one column";
    EXPECT_EQ(SelectedIds(dialog.m_working, kDocuments), (std::vector<int>{0}));
    // Only four rows are in use, so row 20 is empty.
    Click(dialog, CellPoint(dialog, kParts, 20), Qt::ControlModifier);
    EXPECT_EQ(SelectedIds(dialog.m_working, kDocuments), (std::vector<int>{0})) << "Ctrl on nothing keeps it";
    Click(dialog, CellPoint(dialog, kParts, 20));
    EXPECT_EQ(dialog.m_working.CountSelected(), 0) << "a click on nothing clears it";
}

TEST_F(ScoreStructureDlgTest, JoinGathersTheSecondDocumentsScorePartsUnderTheFirst) {
    OpenThreeScores();
    CountingDlg dialog;
    const StructureSource source(documents, dialog.m_collected);
    dialog.Create();
    Click(dialog, ItemPoint(dialog, kDocuments, 0));
    EXPECT_FALSE(dialog.Button(kJoin)->isEnabled());
    Click(dialog, ItemPoint(dialog, kDocuments, 1), Qt::ControlModifier);
    ASSERT_TRUE(dialog.Button(kJoin)->isEnabled());
    QTest::mouseClick(dialog.Button(kJoin), Qt::LeftButton);

    // The second document is gone and the third has moved up to index 1. The parts still number
    // six, so joining moves score parts to another parent and copies nothing.
    ASSERT_EQ(dialog.m_working.Items(kDocuments).size(), 2u);
    EXPECT_EQ(dialog.m_working.Items(kDocuments)[1].name, "Third.vov");
    EXPECT_EQ(Names(dialog.m_working, kScoreParts, 0), (std::vector<std::string>{"Super System", "Strings"}));
    EXPECT_EQ(dialog.m_working.Items(kParts).size(), 6u);

    QTest::mouseClick(dialog.Button(IDOK), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), IDOK);
    // Two documents instead of the three collected ones show that OK replaced `m_collected` with
    // the working arrangement.
    EXPECT_EQ(dialog.m_collected.Items(kDocuments).size(), 2u) << "the final arrangement handed back";
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(ScoreStructureDlgTest, AddWithNothingSelectedOffersTheInsertMenu) {
    CountingDlg dialog;
    Collect(dialog.m_collected, {2});
    dialog.Create();
    ASSERT_EQ(dialog.m_working.CountSelected(), 0);
    QMenu* shown = nullptr;
    // Set up before the click on Add, which comes back only after the menu has closed. The D key
    // picks the entry for a document.
    WhenPopupShown([&](QMenu& menu) {
        shown = &menu;
        QTest::keyClick(&menu, Qt::Key_D);
    });
    QTest::mouseClick(dialog.Button(kAdd), Qt::LeftButton);
    EXPECT_EQ(shown, dialog.InsertMenu());

    ASSERT_EQ(dialog.m_working.Items(kDocuments).size(), 2u);
    // The collected document has id 0, so the new one gets 1. A source of -1 marks an item that
    // was not derived from a collected one.
    const StructureItem& added = *dialog.m_working.FindItemById(kDocuments, 1);
    EXPECT_EQ(added.source, -1);
    EXPECT_TRUE(added.Selected());
    EXPECT_EQ(Names(dialog.m_working, kScoreParts, added.id).size(), 1u) << "a document comes with its score part";
    EXPECT_TRUE(dialog.Button(kRemove)->isEnabled());

    // With a part selected, Add inserts at its row.
    Click(dialog, ItemPoint(dialog, kParts, 1));
    // Read before Add is clicked, because the insertion pushes this part down by one row. The new
    // part is stored last but takes the old row.
    const int row = dialog.m_working.FindItemById(kParts, 1)->row;
    QTest::mouseClick(dialog.Button(kAdd), Qt::LeftButton);
    ASSERT_EQ(dialog.m_working.Items(kParts).size(), 3u);
    EXPECT_EQ(dialog.m_working.Items(kParts).back().row, row);
    EXPECT_EQ(dialog.m_working.FindItemById(kParts, 1)->row, row + 1);
}

TEST_F(ScoreStructureDlgTest, PageDownAndUpGoToTheEndAndTheStart) {
    CountingDlg dialog;
    Collect(dialog.m_collected, {20, 20, 20});
    dialog.Create();
    QScrollBar* bar = dialog.ScrollBar();
    ASSERT_TRUE(bar->isEnabled());
    const StructureGraph& graph = dialog.View()->Graph();
    // The 60 parts take one row each, so the furthest scroll is their total height less the height
    // of the view, plus one pixel.
    const int end = 60 * kRowHeight - graph.viewHeight + 1;

    QTest::keyClick(bar, Qt::Key_PageDown);
    EXPECT_EQ(graph.scroll, end) << "to the end, not a page";
    EXPECT_EQ(bar->value(), end);
    EXPECT_EQ(dialog.m_working.FindItemById(kParts, 59)->row, 59);
    // After scrolling, the box is given in view coordinates, so it can be looked up directly in
    // the painted picture.
    const RECT last = graph.ItemBox(kParts, 59);
    EXPECT_EQ(dialog.View()->Picture().pixelColor(last.right - 4, last.top + 2), QColor(240, 255, 240)) << "the last part shows";
    QTest::keyClick(bar, Qt::Key_Down);
    EXPECT_EQ(graph.scroll, end);
    QTest::keyClick(bar, Qt::Key_Up);
    EXPECT_EQ(graph.scroll, end - kRowHeight);
    QTest::keyClick(bar, Qt::Key_PageUp);
    EXPECT_EQ(graph.scroll, 0);
    EXPECT_EQ(bar->value(), 0);

    // A shorter graph pulls a view scrolled to its end back with it.
    QTest::keyClick(bar, Qt::Key_PageDown);
    Click(dialog, ItemPoint(dialog, kParts, 59));
    QTest::mouseClick(dialog.Button(kRemove), Qt::LeftButton);
    EXPECT_EQ(graph.scroll, end - kRowHeight);
    EXPECT_EQ(bar->value(), end - kRowHeight);
}

TEST_F(ScoreStructureDlgTest, ItemPropertiesRenamesAPartNotAVoiceAndTellsTheSource) {
    OpenThreeScores();
    CountingDlg dialog;
    const StructureSource source(documents, dialog.m_collected);
    dialog.Create();
    QTest::mouseClick(dialog.ShowVoicesBox(), Qt::LeftButton);

    // The flute's copy, through the item menu of a right click.
    Click(dialog, ItemPoint(dialog, kParts, 0));
    // The copy is stored last, becomes the selection and has no parent yet, which the properties
    // text below confirms.
    QTest::mouseClick(dialog.Button(kDuplicate), Qt::LeftButton);
    const int copy = dialog.m_working.Items(kParts).back().id;
    ASSERT_TRUE(dialog.m_working.Items(kParts).back().Selected());
    QString info;
    bool editable = false;
    // Both handlers must be waiting before the right click. The click opens the menu, the P key
    // opens the properties, and Return closes them, all before Send returns.
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto& properties = dynamic_cast<CItemPropertiesDlg&>(modal);
        info = properties.InfoEdit()->toPlainText();
        editable = properties.NameEdit()->isEnabled();
        // Ctrl+A marks the old name so that the typed one replaces it instead of being added to
        // it.
        QTest::keyClick(properties.NameEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(properties.NameEdit(), QStringLiteral("Piccolo"));
        QTest::keyClick(properties.NameEdit(), Qt::Key_Return);
    });
    WhenPopupShown([](QMenu& menu) { QTest::keyClick(&menu, Qt::Key_P); });
    Send(dialog, QEvent::MouseButtonPress, ItemPoint(dialog, kParts, copy), Qt::RightButton, Qt::RightButton);
    EXPECT_TRUE(editable);
    EXPECT_EQ(info, QStringLiteral("Item is derived from \"Flute 0\".\nItem has no parent."));
    EXPECT_EQ(dialog.m_working.FindItemById(kParts, copy)->name, "Piccolo");

    // A voice keeps its name.
    const int voice = dialog.m_working.Items(kVoices).front().id;
    const std::string voiceName = dialog.m_working.Items(kVoices).front().name;
    Click(dialog, ItemPoint(dialog, kVoices, voice));
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto& properties = dynamic_cast<CItemPropertiesDlg&>(modal);
        info = properties.InfoEdit()->toPlainText();
        editable = properties.NameEdit()->isEnabled();
        QTest::keyClick(&properties, Qt::Key_Return);
    });
    // Properties act on the selected item, hence the click on the voice before. Sending the
    // command directly needs no menu.
    dialog.OnCommand(kProperties);
    EXPECT_FALSE(editable);
    EXPECT_EQ(info, QStringLiteral("Item is original.\nItem is child of \"Flute 0\"."));
    EXPECT_EQ(dialog.m_working.FindItemById(kVoices, voice)->name, voiceName);
}

TEST_F(ScoreStructureDlgTest, ApplyToNewShowsAPartWithoutParentAndStaysOpen) {
    CountingDlg dialog;
    Collect(dialog.m_collected, {20, 20});
    dialog.Create();
    Click(dialog, ItemPoint(dialog, kParts, 5));
    QTest::mouseClick(dialog.Button(kDuplicate), Qt::LeftButton);
    const int copy = dialog.m_working.Items(kParts).back().id;
    ASSERT_EQ(dialog.m_working.FindItemById(kParts, copy)->parent, -1);
    // Move the unconnected copy below the view.
    for (int step = 0; step < 30; ++step) dialog.m_working.MoveSelection(kParts, 1);
    // With nothing selected, the selection found after the refusal must have been made by the
    // dialog.
    dialog.m_working.ClearSelection(-1);
    const int row = dialog.m_working.FindItemById(kParts, copy)->row;
    ASSERT_GT(row * kRowHeight, dialog.View()->Graph().viewHeight);

    // Return works as "Apply to New" here. The arrangement is refused because the copy still has
    // no parent.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()) << "it stays open";
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "This item has no parent.\nEvery ScorePart, Part & Voice should have a parent.");
    EXPECT_EQ(sink.messages[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(SelectedIds(dialog.m_working, kParts), (std::vector<int>{copy}));
    const StructureGraph& graph = dialog.View()->Graph();
    // The lower edge of the item lies at (row + 1) row heights. Subtracting the view height puts
    // that edge at the bottom of the view, which is the smallest scroll that shows the whole item.
    EXPECT_EQ(graph.scroll, (row + 1) * kRowHeight - graph.viewHeight) << "scrolled to it";
    EXPECT_EQ(dialog.ScrollBar()->value(), graph.scroll);
    // The working arrangement has 41 parts with the copy, so 40 shows that it was not handed over.
    EXPECT_EQ(dialog.m_collected.Items(kParts).size(), 40u) << "nothing handed back";
}

TEST_F(ScoreStructureDlgTest, ResetReturnsToTheCollectedArrangementAndCancelTouchesNoScore) {
    OpenThreeScores();
    // Taken before the dialog exists, so the comparison at the end covers opening, editing,
    // resetting and cancelling.
    const auto before = ScoreBytes();
    CountingDlg dialog;
    const StructureSource source(documents, dialog.m_collected);
    const CStructureModel collected = dialog.m_collected;
    dialog.Create();
    const CStructureModel opened = dialog.m_working;

    // Joins two documents that are not neighbours and then removes a part, so Reset has parents,
    // rows and missing items to restore.
    Click(dialog, ItemPoint(dialog, kDocuments, 0));
    Click(dialog, ItemPoint(dialog, kDocuments, 2), Qt::ControlModifier);
    QTest::mouseClick(dialog.Button(kJoin), Qt::LeftButton);
    Click(dialog, ItemPoint(dialog, kParts, 3));
    QTest::mouseClick(dialog.Button(kRemove), Qt::LeftButton);
    ASSERT_EQ(dialog.m_working.Items(kDocuments).size(), 2u);

    QTest::mouseClick(dialog.Button(kReset), Qt::LeftButton);
    // Ids are compared too, so Reset must bring back the same numbering and not just items that
    // look alike. The hidden voices are included.
    for (int c = 0; c < kColumnCount; ++c) {
        ASSERT_EQ(dialog.m_working.Items(c).size(), opened.Items(c).size()) << c;
        for (std::size_t i = 0; i < opened.Items(c).size(); ++i) {
            const StructureItem& item = dialog.m_working.Items(c)[i];
            EXPECT_EQ(item.id, opened.Items(c)[i].id);
            EXPECT_EQ(item.parent, opened.Items(c)[i].parent);
            EXPECT_EQ(item.row, opened.Items(c)[i].row);
        }
    }

    // Leaves an edit pending, so that Cancel has something to throw away.
    Click(dialog, ItemPoint(dialog, kParts, 1));
    QTest::mouseClick(dialog.Button(kRemove), Qt::LeftButton);
    QTest::mouseClick(dialog.Button(IDCANCEL), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), IDCANCEL);
    EXPECT_EQ(Rows(dialog.m_collected, kParts), Rows(collected, kParts)) << "the collected arrangement unchanged";
    EXPECT_EQ(ScoreBytes(), before);
}

}  // namespace
}  // namespace lyr::test
