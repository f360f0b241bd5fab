#include <gtest/gtest.h>

#include <string>

#include "notation/edit/text/TextEntry.h"
#include "notation/layout/TextItemLayout.h"
#include "notation/layout/TextBlockHost.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTags.h"
#include "tests/notation/support/TextEditFixture.h"

namespace lyr {
namespace {

using namespace layout;

class EntryKeys : public TextBlockHost {
public:
    bool ShiftHeld() override { return shift; }
    bool ControlHeld() override { return control; }
    bool shift = false;
    bool control = false;
};

class TextEntryTest : public test::TextEditFixture {
protected:
    void SetUp() override {
        TextEditFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({1});
        MakeEditedScore();
        state->m_textBlock.SetHost(&keys);
        tools.state = editmode::kInsert;
    }
    // A click in the middle of the chord's staff.
    int ClickChord(int chord) {
        RECT box{};
        CVrteElement(score.get(), 0, chord).GetRect(&box);
        return LyricToolClick(*score, POINT{(box.left + box.right) / 2, 20}, nullptr);
    }
    // Characters go to the lyric keys first and to the block when they pass.
    void Type(const std::string& text) {
        for (char c : text) {
            if (!LyricKeyInput(*score, 0, static_cast<unsigned char>(c), 1)) state->m_textBlock.InsertChar(static_cast<unsigned char>(c));
        }
        UpdateLyricEditRect(*score, 0, state->m_nEditOffset);
    }
    int Key(unsigned key) { return LyricKeyInput(*score, 0, key, 0); }

    EntryKeys keys;
};

TEST_F(TextEntryTest, AnExtenderTypedWithUnderscores) {
    const int chords[] = {PutChord(100, 120), PutChord(200, 220), PutChord(300, 320), PutChord(400, 420),
                          PutChord(500, 520)};
    EXPECT_EQ(ClickChord(chords[0]), 3);
    EXPECT_EQ(state->m_nEditOffset, chords[0]);
    // The first '_' ends "love" as an extender and moves on; each further
    // one carries the extender through an empty syllable.
    Type("love____you");
    EXPECT_EQ(LyricOf(chords[0]), Run(15, "love"));
    for (int i = 1; i < 4; ++i) EXPECT_EQ(LyricOf(chords[i]), Run(15)) << i;
    EXPECT_EQ(LyricOf(chords[4]), Run(13, "you"));
    EXPECT_EQ(state->m_nEditOffset, chords[4]);
}

TEST_F(TextEntryTest, HyphensMelismasAndTheLastChord) {
    const int a = PutChord(100, 120);
    const int b = PutChord(200, 220);
    const int c = PutChord(300, 320);
    ClickChord(a);
    Type("la-");
    EXPECT_EQ(LyricOf(a), Run(14, "la"));
    Type("-");  // on the empty syllable: a melisma of the one before
    EXPECT_EQ(LyricOf(a), Run(12, "la"));
    EXPECT_EQ(LyricOf(b), Run(12));
    EXPECT_EQ(state->m_nEditOffset, c);
    Type("oh_");  // at the staff's last chord: to the end of the line
    EXPECT_EQ(LyricOf(c), Run(11, "oh"));
}

TEST_F(TextEntryTest, ReturnGoesToTheNextVerseAtTheFirstChord) {
    const std::string fourVerses = Run(13, "a") + Run(13, "b") + Run(13, "c") + Run(13, "d");
    const int first = PutSung(100, 120, fourVerses);
    PutSung(200, 220, fourVerses);
    const int third = PutSung(300, 320, fourVerses);
    ClickChord(third);
    EXPECT_EQ(state->m_nVerse, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Key(vk::kDown), 1);
    EXPECT_EQ(state->m_nVerse, 3);
    EXPECT_EQ(Key(vk::kDown), 1);  // no fifth verse yet
    EXPECT_EQ(state->m_nVerse, 3);
    EXPECT_EQ(Key(vk::kReturn), 1);
    EXPECT_EQ(state->m_nVerse, 4);
    EXPECT_EQ(state->m_nEditOffset, first);
    EXPECT_EQ(state->m_textBlock.Column(), 2);
}

TEST_F(TextEntryTest, ShiftReturnAddsAVerseLineUpToEight) {
    std::string verses;
    for (int v = 0; v < 7; ++v) verses += Run(13, std::string(1, static_cast<char>('a' + v)));
    const int chord = PutSung(100, 120, verses);
    const int other = PutSung(200, 220, verses);
    ClickChord(chord);
    keys.shift = true;
    EXPECT_EQ(Key(vk::kReturn), 1);
    EXPECT_EQ(CTextBlock::GetRunCount(CStringItem(LyricOf(other))), 8);
    const std::string eight = LyricOf(other);
    EXPECT_EQ(Key(vk::kReturn), 1);  // eight already: nothing
    EXPECT_EQ(LyricOf(other), eight);
}

TEST_F(TextEntryTest, ArrowsLeaveASyllableOnlyAtItsEnds) {
    const int a = PutSung(100, 120, Run(13, "la"));
    const int b = PutSung(200, 220, Run(14, "li"));
    ClickChord(b);
    state->m_textBlock.OnKey(0x23);  // End
    EXPECT_EQ(Key(vk::kLeft), 0);     // inside the syllable: the block's own key
    state->m_textBlock.OnKey(0x24);  // Home
    EXPECT_EQ(Key(vk::kLeft), 1);
    EXPECT_EQ(state->m_nEditOffset, a);
    EXPECT_EQ(Key(vk::kRight), 1);    // at the end of "la"
    EXPECT_EQ(state->m_nEditOffset, b);
    state->m_textBlock.OnKey(0x24);
    EXPECT_EQ(Key(vk::kTab), 1);      // no chord after: stays
    EXPECT_EQ(state->m_nEditOffset, b);
    EXPECT_EQ(Key(vk::kEscape), 1);
    EXPECT_FALSE(state->IsEditing());
    EXPECT_EQ(LyricOf(b), Run(14, "li"));
}

TEST_F(TextEntryTest, TheTextToolByClass) {
    // Insert: a new text, the tool switched to change, the block open on it.
    EXPECT_EQ(TextToolClick(*score, RECT{100, 10, 140, 30}, nullptr), 3);
    ASSERT_TRUE(state->IsEditing());
    const int text = state->m_nEditOffset;
    EXPECT_EQ(RecordTag(Record(text).data()), tag::kText);
    EXPECT_EQ(tools.switched, (std::vector<int>{editmode::kChange}));
    state->m_textBlock.InsertChar('h');
    LayoutTextItem(*score, 0, text);
    EXPECT_STREQ(CTextElement(score.get(), 0, text).GetText(), Run(13, "h").c_str());

    // Change on empty space: the insert tool comes back.
    EXPECT_EQ(TextToolClick(*score, RECT{1000, 10, 1001, 11}, nullptr), 3);
    EXPECT_EQ(tools.switched.back(), editmode::kInsert);
    EXPECT_FALSE(state->IsEditing());

    // Change on the text opens it with the caret at the click.
    tools.state = editmode::kChange;
    RECT box{};
    CTextElement(score.get(), 0, text).GetRect(&box);
    EXPECT_EQ(TextToolClick(*score, RECT{box.left + 1, box.top + 1, box.left + 2, box.top + 2}, nullptr), 3);
    EXPECT_EQ(state->m_nEditOffset, text);
    EXPECT_EQ(state->m_textBlock.Column(), 2);

    // Move without a dragged record does nothing; delete takes the text away.
    tools.state = editmode::kEditShape;
    EXPECT_EQ(TextToolClick(*score, RECT{box.left + 1, box.top + 1, 0, 0}, nullptr), 0);
    tools.state = editmode::kDeleteGroup;
    EXPECT_EQ(TextToolClick(*score, RECT{box.left + 1, box.top + 1, 0, 0}, nullptr), 3);
    EXPECT_EQ(CTextElement(score.get(), 0, text).GetText20(), nullptr);
    tools.state = 0;
    EXPECT_EQ(TextToolClick(*score, RECT{}, nullptr), 0);
}

TEST_F(TextEntryTest, TheLyricToolDeletesALyric) {
    const int chord = PutSung(100, 120, Run(13, "la"));
    tools.state = editmode::kDeleteGroup;
    EXPECT_EQ(ClickChord(chord), 3);
    EXPECT_EQ(LyricOf(chord), "");
}

class ExtenderAcrossSystemsTest : public test::TextEditFixture {
protected:
    void SetUp() override {
        TextEditFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({1, 1});
        MakeEditedScore();
    }
};

TEST_F(ExtenderAcrossSystemsTest, TheExtenderGoesOnInTheNextSystem) {
    ASSERT_TRUE(On(0, 1, 0));
    EXPECT_EQ(ContinueExtenderToNextSystem(*score, 0, -1), 0);  // no system after the last
    const int opening = PutChord(100, 120);
    ASSERT_TRUE(On(0, 0, 0));
    const int last = PutSung(300, 320, Run(13, "love"));
    state->m_nLyricStyle = 1;
    EXPECT_EQ(ContinueExtenderToNextSystem(*score, 0, last), 1);
    EXPECT_EQ(LyricOf(last), Run(15, "love"));
    EXPECT_EQ(EmfCurSystem(data, 0), 0);
    ASSERT_TRUE(On(0, 1, 0));
    EXPECT_EQ(LyricOf(opening), Run(15));
    EXPECT_EQ(CVrteElement(score.get(), 0, opening).GetLyricStyleIndex(), 1);
}

// The text-style dialog: answers a chosen style and records its preset.
class FakeStyleDialog : public TextEditServices {
public:
    int ChooseTextStyle(CEMFEditScore& /*score*/, int preset) override {
        presets.push_back(preset);
        return answer;
    }
    void ApplyToSelectedTexts(CEMFEditScore& /*score*/, int style) override { applied.push_back(style); }
    int answer = -1;
    std::vector<int> presets;
    std::vector<int> applied;
};

TEST_F(TextEntryTest, TheTextStyleDialogSeam) {
    FakeStyleDialog dialog;
    ScopedHook<TextEditServices> seam(TextEditServicesSlot(), &dialog);
    EXPECT_EQ(EditTextStyle(*score, 0), 0);  // nothing open
    dialog.answer = 3;
    EXPECT_EQ(EditTextStyle(*score, 1), 1);
    EXPECT_EQ(dialog.applied, (std::vector<int>{3}));

    const int chord = PutChord(100, 120);
    tools.state = editmode::kInsert;
    ClickChord(chord);
    Type("la");
    dialog.answer = 2;
    EXPECT_EQ(EditTextStyle(*score, 0), 1);
    EXPECT_EQ(dialog.presets.back(), 1);  // new lyrics start in style 1
    EXPECT_EQ(CVrteElement(score.get(), 0, chord).GetLyricStyleIndex(), 2);
    dialog.answer = -1;
    EXPECT_EQ(EditTextStyle(*score, 0), 0);
}

}  // namespace
}  // namespace lyr
