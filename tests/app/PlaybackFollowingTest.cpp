// Playback following in a new score's window over the program's hooks (its
// drawing, the music font): the player's messages mark the sounding notes,
// which the paint shows in the selection colour at once, bring them into
// view and turn pages; the end of the marks takes them off and splits a
// frame that lost its image pane for playback again. Every message is
// answered to the link exactly once, whatever it finds.

#include <gtest/gtest.h>

#include <QImage>

#include <optional>
#include <string>
#include <vector>

#include "document/EMFSplitter.h"
#include "document/MidiLinkHooks.h"
#include "document/view/PlaybackFollow.h"
#include "midi/document/ScoreFollowing.h"
#include "model/elements/RecordAccess.h"
#include "model/elements/ScoreElement.h"
#include "notation/layout/ScoreEditState.h"
#include "store/blocks/LevelEdits.h"
#include "store/edits/NotesAtPoint.h"
#include "store/edits/StaffRecordRemoval.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "tests/app/ProgramScoreWindow.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

const QRgb kMarkRgb = qRgb(0xFF, 0x00, 0xFF);  // the selection colour

// A note put into the score: its records and the packed position of its staff.
struct PlayedNote {
    int chord = -1;
    int stem = -1;
    int note = -1;
    std::uint32_t packed = 0;
    RECT staff{};  // page units
    RECT stemBox{};  // page units, on the page
};

class PlaybackFollowingTest : public ProgramScoreWindow {
protected:
    void SetUp() override {
        ProgramScoreWindow::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(musicFont->Loaded());
        // The link answers are counted; messages are recorded, not shown.
        link.emplace();
        linkGuard.emplace(MidiLinkSlot(), &*link);
        messages.emplace();
        SetPlaybackFollowState(0);
        // A second page: the first one copied after it.
        CEMFDoc* doc = view->ScoreDocument();
        SetCurrentScore(doc->GetHeader());
        const ScoreData data = Score().GetData();
        EmfResetCursor(data, 3);
        ASSERT_TRUE(EmfSeekPart(data, 3, 0) && EmfSeekPage(data, 3, 0));
        OnStaff(0);
        ASSERT_EQ(EmfCopyPageTree(doc->GetHeader(), data, kSeekNext, data), 1);
        EmfResetCursor(data, 3);
        ShowFirstPage();
    }
    void TearDown() override {
        SetPlaybackFollowState(0);
        if (messages) {
            for (const Message& m : messages->Messages()) ADD_FAILURE() << "a message was shown: " << m.text;
        }
        messages.reset();
        linkGuard.reset();
        ProgramScoreWindow::TearDown();
    }

    // Row 0 on the upper staff of a system of a page; its rectangle.
    RECT OnPageStaff(int page, int system) {
        CEMFEditScore& score = Score();
        SetCurrentScore(view->ScoreDocument()->GetHeader());
        const ScoreData data = score.GetData();
        EmfResetCursor(data, 0);
        EXPECT_TRUE(EmfSeekPart(data, 0, 0) && EmfSeekPage(data, 0, page) && score.SeekSystem(0, system) &&
                    score.SeekStaff(0, 0));
        RECT r{};
        score.GetStaffRect(0, &r);
        return r;
    }
    // The view at 100 % on the first page, scrolled to its corner, painted.
    void ShowFirstPage(int layout = 0) {
        OnPageStaff(0, 0);
        view->SetZoom(9, nullptr, nullptr);
        if (layout == 1) view->SetPagesDown();
        view->OnUpdate(nullptr, 0, nullptr);
        view->ScrollToPixel(0, 0);
        view->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    // A quarter note on the upper staff of a system of a page, x and y from
    // the staff's corner (page units).
    PlayedNote PutNote(int page, int system, int x, int y) {
        PlayedNote put;
        put.staff = OnPageStaff(page, system);
        CEMFEditScore& score = Score();
        const ScoreData data = score.GetData();
        const int chord = EmfPutNoteAtPoint(data, PackStaffPoint(put.staff.left + x, put.staff.top + y), 4, 0,
                                            rec::stem::kStemUp | rec::stem::kOwnFlags, 1, 0, kPlaceByPitch, 0);
        EXPECT_NE(chord & 0xFFFF, 0xFFFF) << "page " << page << " system " << system;
        put.chord = chord & 0xFFFF;
        const StaffStreamView stream = EmfStaffStreamView(data, 0);
        for (int at = stream.NextRecord(put.chord); at >= 0 && (put.stem < 0 || put.note < 0); at = stream.NextRecord(at)) {
            if (stream.TagAt(at) == tag::kStem && put.stem < 0) put.stem = at;
            if (stream.TagAt(at) == tag::kNote && put.note < 0) put.note = at;
        }
        EXPECT_GT(put.note, put.stem);
        put.packed = score.GetPackedPos(0);
        const RECT box = RecordBoxRect(stream.Stream().subspan(static_cast<std::size_t>(put.stem)).data());
        put.stemBox = RECT{put.staff.left + box.left, put.staff.top + box.top, put.staff.left + box.right,
                           put.staff.top + box.bottom};
        return put;
    }

    // The note's chord taken out of its staff, as an edit during playback may.
    void DeleteNote(const PlayedNote& put, int page, int system) {
        OnPageStaff(page, system);
        const auto block = EmfCurrentStaffBlock(Score().GetData(), 0);
        for (const int at : {put.note, put.stem, put.chord}) ASSERT_GT(EmfDeleteRecordAt(block, at), 0);
    }
    int LastSystem() {
        OnPageStaff(0, 0);
        return EmfSystemCount(Score().GetData(), 0) - 1;
    }

    PlayMarkQueue& Marks() { return EditStateOf(Score())->m_marks; }
    bool Queued(const PlayedNote& put) {
        return Marks().IsQueued(PlayMarkEntry{0, static_cast<std::int16_t>(put.stem), static_cast<std::int32_t>(put.packed), 0}) != 0;
    }
    int ViewPage() { return Score().GetCurPage(view->CursorRow()); }

    // Sends a follow message to a pane as the player's post reaches it; the
    // answers it brought.
    int Send(CEMFView* pane, UINT message, int offset, std::uint32_t packed) {
        const int before = static_cast<int>(link->acks.size());
        pane->SendMessage(message, static_cast<WPARAM>(offset), static_cast<LPARAM>(static_cast<std::int32_t>(packed)));
        return static_cast<int>(link->acks.size()) - before;
    }

    static int MarkPixels(const QImage& shot, const QRect& area) {
        int count = 0;
        const QRect inside = area.intersected(shot.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) count += shot.pixel(x, y) == kMarkRgb;
        }
        return count;
    }
    // The note's stem and heads in the pane's client pixels (one-page layout), with a margin.
    static QRect OnScreen(CEMFView* pane, const PlayedNote& put, int pageMargin = 40) {
        const POINT scroll = pane->GetPixelScrollPos();
        const ZoomRatio zoom = pane->Zoom();
        const int margin = zoom.Scale(pageMargin);
        return QRect(QPoint(zoom.Scale(put.stemBox.left) - scroll.x - margin, zoom.Scale(put.stemBox.top) - scroll.y - margin),
                     QPoint(zoom.Scale(put.stemBox.right) - scroll.x + margin, zoom.Scale(put.stemBox.bottom) - scroll.y + margin));
    }

    std::optional<RecordingMidiLink> link;
    std::optional<ScopedHook<MidiLinkHooks>> linkGuard;
    std::optional<RecordingMessageSink> messages;
};

// Every message the player posts is answered once: when it marks its note,
// when the note was deleted meanwhile, when its page cannot be reached and
// when it names another score part than the one played.
TEST_F(PlaybackFollowingTest, EveryMessageIsAnsweredOnceWhateverItFinds) {
    const PlayedNote first = PutNote(0, 0, 300, 20);
    const PlayedNote last = PutNote(0, 0, 700, 20);
    // The last chord goes: its note's offset now names nothing.
    DeleteNote(last, 0, 0);
    ShowFirstPage();
    const std::uint32_t noPage = (first.packed & ~0x00FF0000u) | 0x00090000u;
    const std::uint32_t otherPart = first.packed | 0x01000000u;
    struct Case {
        const char* name;
        UINT message;
        int offset;
        std::uint32_t packed;
        bool queued;  // the first note is queued afterwards
    };
    const Case cases[] = {
        {"a note sounds", kFollowShow, first.note, first.packed, true},
        {"it goes on tied", kFollowShowNext, first.note, first.packed, true},
        {"it ends", kFollowRelease, first.note, first.packed, false},
        {"a tied end", kFollowReleaseNext, first.note, first.packed, false},
        {"a deleted note", kFollowShow, last.note, first.packed, false},
        {"a deleted note's end", kFollowRelease, last.note, first.packed, true},
        {"a page that is not there", kFollowShow, first.note, noPage, false},
        {"another score part", kFollowShowNext, first.note, otherPart, false},
        {"a lyric of a deleted chord", kFollowShowLast, last.chord, first.packed, false},
        {"no record", kFollowShow, 0, first.packed, false},
        {"the end of the marks", kFollowEnd, 0, first.packed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Marks().Reset();
        if (c.message == kFollowRelease || c.message == kFollowReleaseNext || c.message == kFollowEnd) {
            ASSERT_EQ(Send(view, kFollowShow, first.note, first.packed), 1);
            ASSERT_TRUE(Queued(first));
        }
        EXPECT_EQ(Send(view, c.message, c.offset, c.packed), 1);
        EXPECT_EQ(link->LastAck(), c.message);
        EXPECT_EQ(Queued(first), c.queued);
        EXPECT_EQ(ViewPage(), 0);
        for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(Marks().Slot(0, slot).key, -1) << "nothing for a lyric";
    }
}

// The marked chord is painted in the selection colour at once, not at the
// next paint; the end of the marks paints it unmarked at once.
TEST_F(PlaybackFollowingTest, TheMarkedChordIsShownInTheSelectionColourUntilTheEndOfTheMarks) {
    const PlayedNote put = PutNote(0, 0, 150, 20);
    ShowFirstPage();
    const QRect area = OnScreen(view, put);
    ASSERT_TRUE(view->viewport()->rect().contains(area));
    EXPECT_EQ(MarkPixels(Shown(view), area), 0);

    PaintRecorder paints(view->viewport());
    ASSERT_EQ(Send(view, kFollowShow, put.note, put.packed), 1);
    EXPECT_EQ(paints.areas.size(), 1u) << "one small repaint, done at once";
    ASSERT_FALSE(paints.areas.empty());
    EXPECT_LT(paints.areas.front().width(), view->viewport()->width() / 2);
    EXPECT_GT(MarkPixels(Shown(view), area), 10) << "the note in the selection colour";
    EXPECT_EQ(PlaybackFollowState(), 1) << "a single-pane frame";

    ASSERT_EQ(Send(view, kFollowEnd, 0, put.packed), 1);
    EXPECT_EQ(link->LastAck(), 1541u);
    EXPECT_EQ(MarkPixels(Shown(view), area), 0) << "unmarked at once";
    EXPECT_EQ(Marks().Head(), Marks().Tail());
    QCoreApplication::processEvents();
    EXPECT_EQ(MarkPixels(Shown(view), view->viewport()->rect()), 0);
}

// A note released on a page the view does not show only leaves the queue:
// the view stays where it is and paints nothing.
TEST_F(PlaybackFollowingTest, AReleaseOnAPageNotShownOnlyUpdatesTheQueue) {
    const PlayedNote away = PutNote(1, 0, 150, 20);
    ShowFirstPage();
    view->ScrollToPixel(0, 200);
    QCoreApplication::processEvents();
    Marks().Update(PlayMarkEntry{static_cast<std::int16_t>(away.chord), static_cast<std::int16_t>(away.stem),
                                 static_cast<std::int32_t>(away.packed), 0},
                   true);
    ASSERT_TRUE(Queued(away));
    const POINT scroll = view->GetPixelScrollPos();

    PaintRecorder paints(view->viewport());
    EXPECT_EQ(Send(view, kFollowRelease, away.note, away.packed), 1);
    EXPECT_FALSE(Queued(away));
    EXPECT_EQ(ViewPage(), 0);
    EXPECT_EQ(view->GetPixelScrollPos().y, scroll.y);
    QCoreApplication::processEvents();
    EXPECT_TRUE(paints.areas.empty());
}

// A lyric message carries its verse in the top three bits, less one; none
// there is verse 7. The syllable's slot keeps the verse.
TEST_F(PlaybackFollowingTest, ALyricMessageHighlightsTheVerseOfItsTopBits) {
    const PlayedNote put = PutNote(0, 0, 300, 20);
    ShowFirstPage();
    for (const auto& [bits, verse] : {std::pair{0u, 7}, std::pair{1u, 0}, std::pair{3u, 2}, std::pair{7u, 6}}) {
        SCOPED_TRACE(bits);
        Marks().Reset();
        EXPECT_EQ(Send(view, kFollowShowLast, put.chord, put.packed | bits << 29), 1);
        const PlayMark& slot = Marks().Slot(0, static_cast<int>(put.packed & 0xFF));
        EXPECT_EQ(slot.key, put.chord);
        EXPECT_EQ(slot.value, verse);
        EXPECT_EQ(static_cast<std::uint32_t>(slot.packedPos), put.packed);
    }
}

// In the one-page layout a note on another page turns the page: the view
// takes that page's size and paints it whole later, with the mark, and
// draws nothing at once.
TEST_F(PlaybackFollowingTest, ANoteOnAnotherPageTurnsThePageWithoutASeparateMark) {
    const PlayedNote put = PutNote(1, 0, 300, 20);
    ShowFirstPage();
    view->ScrollToPixel(200, 100000);  // the bottom of the first page
    QCoreApplication::processEvents();
    const int scrolledX = view->GetPixelScrollPos().x;
    PaintRecorder paints(view->viewport());
    ASSERT_EQ(Send(view, kFollowShow, put.note, put.packed), 1);
    EXPECT_TRUE(paints.areas.empty()) << "nothing drawn outside the next paint";
    EXPECT_EQ(ViewPage(), 1);
    EXPECT_TRUE(Queued(put));
    EXPECT_EQ(Score().m_dwFollowedPos, put.packed);
    // The system from one staff height above its top, the page's left edge.
    RECT system{};
    ASSERT_NE(Score().GetSystemRect(view->CursorRow(), &system), 0);
    const ZoomRatio zoom = view->Zoom();
    const int staffHeight = zoom.Scale(put.staff.bottom - put.staff.top);
    EXPECT_NEAR(view->GetPixelScrollPos().y, std::max(0, zoom.Scale(system.top) - staffHeight), 2);
    EXPECT_EQ(view->GetPixelScrollPos().x, scrolledX) << "the note was in view across";
    QCoreApplication::processEvents();
    ASSERT_FALSE(paints.areas.empty());
    EXPECT_EQ(paints.areas.front(), view->viewport()->rect());
    EXPECT_GT(MarkPixels(Shown(view), OnScreen(view, put)), 10);
}

// A sounding note outside the window is brought into view: across to the
// note within its system, down to its system from one staff height above;
// in the pages-down layout on its page's place.
TEST_F(PlaybackFollowingTest, ANoteOutsideTheWindowIsScrolledIntoView) {
    struct Case {
        const char* name;
        int layout;
        int page, system, x;
    };
    // System -1: the page's last.
    for (const Case& c : {Case{"far right", 0, 0, 0, 2000}, Case{"the last system", 0, 0, -1, 300},
                          Case{"the next page, pages down", 1, 1, 1, 300}}) {
        SCOPED_TRACE(c.name);
        const int system = c.system < 0 ? LastSystem() : c.system;
        const PlayedNote put = PutNote(c.page, system, c.x, 20);
        ShowFirstPage(c.layout);
        if (c.layout == 0) {
            ASSERT_FALSE(view->viewport()->rect().contains(OnScreen(view, put, 0))) << "the test's note starts out of view";
        }
        ASSERT_EQ(Send(view, kFollowShow, put.note, put.packed), 1);
        const QImage shot = Shown(view);
        int marked = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) marked += shot.pixel(x, y) == kMarkRgb;
        }
        EXPECT_GT(marked, 10) << "the marked note is in the window";
        if (c.layout == 0) {
            EXPECT_TRUE(view->viewport()->rect().contains(OnScreen(view, put, 0)));
        }
        Send(view, kFollowEnd, 0, put.packed);
        DeleteNote(put, c.page, system);
        view->SetTrueScrollMode(0);
    }
}

// A mark whose staff is gone stops the un-marking there, and the message is
// still answered (the link would hold the player back otherwise); the rest
// of the queue waits for the next end of the marks.
TEST_F(PlaybackFollowingTest, AnEndOfTheMarksThatCannotReachAMarkIsStillAnsweredOnce) {
    const PlayedNote put = PutNote(0, 0, 300, 20);
    ShowFirstPage();
    ASSERT_EQ(Send(view, kFollowShow, put.note, put.packed), 1);
    const std::uint32_t gone = (put.packed & ~0x00FF0000u) | 0x00090000u;
    Marks().Update(PlayMarkEntry{1, static_cast<std::int16_t>(put.stem), static_cast<std::int32_t>(gone), 0}, true);
    const PlayedNote later = PutNote(0, 1, 300, 20);
    Marks().Update(PlayMarkEntry{static_cast<std::int16_t>(later.chord), static_cast<std::int16_t>(later.stem),
                                 static_cast<std::int32_t>(later.packed), 0},
                   true);
    const int row = view->CursorRow();
    const std::uint32_t at = Score().GetPackedPos(row);

    EXPECT_EQ(Send(view, kFollowEnd, 0, put.packed), 1);
    EXPECT_EQ(link->LastAck(), kFollowEnd);
    EXPECT_FALSE(Queued(put)) << "taken off before the lost one";
    EXPECT_TRUE(Queued(later)) << "left for the next time";
    EXPECT_EQ(Score().GetPackedPos(row), at) << "the row put back";

    EXPECT_EQ(Send(view, kFollowEnd, 0, put.packed), 1);
    EXPECT_FALSE(Queued(later));
}

// Split, the first message reaching the image pane is the score pane's:
// it marks there and only the score pane answers. Once playback (which
// took the image pane away) has ended and its marks are off, the frame is
// split again at half the window's height.
TEST_F(PlaybackFollowingTest, TheImagePaneHandsTheFirstMessageOnAndTheFrameSplitsAgainAfterTheEnd) {
    const PlayedNote put = PutNote(0, 0, 300, 20);
    ShowFirstPage();
    GiveImage(view);
    CEMFSplitter* splitter = SplitterOf(view);
    ASSERT_TRUE(splitter->SplitRow(150));
    ASSERT_EQ(splitter->GetRowCount(), 2);
    auto* image = dynamic_cast<CEMFView*>(splitter->GetPane(0, 0));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->IsImagePaneOfSplit());
    QCoreApplication::processEvents();

    EXPECT_EQ(Send(image, kFollowShow, put.note, put.packed), 1);
    EXPECT_EQ(link->LastAck(), kFollowShow);
    EXPECT_TRUE(Queued(put));
    EXPECT_EQ(PlaybackFollowState(), 2);
    EXPECT_EQ(Score().GetPackedPos(view->CursorRow()), put.packed) << "the score pane follows";

    // Playback runs from the score pane alone.
    splitter->DeleteRow(0);
    ASSERT_EQ(splitter->GetRowCount(), 1);
    const int half = view->GetClientRect().bottom / 2;
    ASSERT_EQ(Send(view, kFollowEnd, 0, put.packed), 1);
    EXPECT_EQ(PlaybackFollowState(), 0);
    EXPECT_FALSE(Queued(put));
    ASSERT_TRUE(WaitFor([&] { return splitter->GetRowCount() == 2; }));
    int upper = 0, min = 0;
    splitter->GetRowInfo(0, upper, min);
    EXPECT_EQ(upper, half);
}

}  // namespace
}  // namespace lyr::test
