#pragma once
// A document score object with the notation editor's part installed, the
// text editor's measuring context (a recording DC at 96 dpi), a palette whose
// tool state the test sets, and helpers that place texts and lyrics on row
// 0's staff. Text styles 0 and 1 are 20 units high, so a character is 10
// units wide, its ascent 16 and its descent 4.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/elements/ChordElements.h"
#include "model/elements/TaggedElements.h"
#include "model/score/ScoreCompanions.h"
#include "model/score/DocumentSettings.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/TextEditHooks.h"
#include "platform/gfx/RecordingDC.h"
#include "tests/model/support/HandleFixture.h"

namespace lyr::test {

// The palette: a tool state word and the tool classes it was switched to.
class FakeToolState : public ToolStateHooks {
public:
    int ToolState() override { return state; }
    void SetToolClass(int toolClass) override {
        switched.push_back(toolClass);
        state = (state & ~kTextToolClasses) | toolClass;
    }
    int ReplaceToolBits(int mask, int bits) override {
        const int before = state;
        state = (state & ~mask) | (bits & mask);
        replaced.push_back(bits);
        return before;
    }
    int ToolFlags(int tool) override {
        const auto found = flags.find(tool);
        return found == flags.end() ? 0 : found->second;
    }
    int MultiRestCount() override { return multiRestCount; }
    // Checks and enables a tool.
    void TurnOn(int tool) { flags[tool] = 0x60; }
    int state = 0;
    std::vector<int> switched;
    std::vector<int> replaced;
    std::map<int, int> flags;
    int multiRestCount = 2;
};

// Client DCs of the editing view: a fresh recording DC at 96 dpi each time.
class RecordingMeasuring : public MeasuringDcProvider {
public:
    std::unique_ptr<DeviceContext> ClientDC() override {
        ++made;
        return std::make_unique<RecordingDC>();
    }
    int made = 0;
};

class TextEditFixture : public HandleFixture {
protected:
    void SetUp() override {
        HandleFixture::SetUp();
        if (HasFatalFailure()) return;
        m_savedOption = DocumentSettings().Byte(44);
        DocumentSettings().SetByte(44, static_cast<std::uint8_t>(m_savedOption & ~0x20));
    }
    void TearDown() override {
        DocumentSettings().SetByte(44, m_savedOption);
        HandleFixture::TearDown();
    }
    // The score with its editor part; styles 0 and 1 made 20 units high.
    void MakeEditedScore(int staves = 1) {
        MakeScore(staves);
        for (int style = 0; style < 2; ++style) score->TextStyles().ElementAt(style).SetHeight(-20);
        state = EditStateOf(*score);
        ASSERT_NE(state, nullptr);
        state->m_pMeasuring = &measuring;
    }
    // A "text" record over [left, right] of the staff holding `text`; its offset.
    int PutText(int left, int right, const std::string& text, int style = 0) {
        const int at = Put(kTypeText, left, right);
        CTextElement handle(score.get(), 0, at);
        handle.SetText(text.c_str());
        handle.SetStyle(style);
        return at;
    }
    // A chord whose lyric is the run string (none when empty), in lyric style 1.
    int PutSung(int left, int right, const std::string& lyric) {
        const int chord = PutChord(left, right);
        if (!lyric.empty()) {
            CVrteElement handle(score.get(), 0, chord);
            handle.SetLyric(lyric.c_str());
            handle.SetLyricStyle(1);
        }
        return chord;
    }
    std::string LyricOf(int chord) {
        const char* lyric = CVrteElement(score.get(), 0, chord).GetLyric();
        return lyric ? lyric : "";
    }
    static std::string Run(int code, const std::string& text = "") { return std::string{'\x04', static_cast<char>(code)} + text; }

    FakeToolState tools;
    RecordingMeasuring measuring;
    ScopedHook<ToolStateHooks> toolHook{ToolStateSlot(), &tools};
    ScopedHook<EditCompanionFactory> companions{EditCompanionSlot(), &NotationEditCompanions()};
    ScopedHook<EditStateHooks> editStateHook{EditStateSlot(), &NotationEditStateHooks()};
    ScoreEditState* state = nullptr;

private:
    std::uint8_t m_savedOption = 0;
};

}  // namespace lyr::test
