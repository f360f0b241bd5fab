#pragma once
// Fixture of the recognition job tests: an empty score, a page source over a
// scripted list of groups and pages, a page entry that follows a script
// (a page of systems, a failure, a skew), a progress dialog that records its
// texts and positions and can be cancelled, and the MIDI synchronisation
// switches the job makes.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Progress.h"
#include "recognition/ImageFileRecognition.h"
#include "recognition/analysis/PageAnalysisEntry.h"
#include "recognition/analysis/RecognitionPageSource.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/StaffStream.h"
#include "tests/store/support/ScoreFixture.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {

// One entry of the page list: a group (page 0) or a page of a file.
struct ListedPage {
    std::string path;
    int page = 0;
    std::vector<std::uint8_t> dib = {};
};

class ScriptedPageSource : public RecognitionPageSource {
public:
    explicit ScriptedPageSource(std::vector<ListedPage> list) : m_list(std::move(list)) {}

    int FirstPage(RecognitionJob& job) override {
        calls.push_back("first");
        m_next = 0;
        return Fetch(job);
    }
    int NextPage(RecognitionJob& job) override {
        calls.push_back("next");
        return Fetch(job);
    }
    int RotatePage(RecognitionJob& job, int skew) override {
        calls.push_back("rotate " + std::to_string(skew));
        if (!rotateWorks) return kPageSourceEnd;
        job.skewOut = 0;
        return kPageSourcePage;
    }
    void KeepResult(const RecognitionJob& job) override { kept.push_back(job.localizerOut); }

    std::vector<std::string> calls;
    std::vector<int> kept;
    bool rotateWorks = true;
    double paperWidth = 8.5;
    double paperHeight = 11.0;

private:
    int Fetch(RecognitionJob& job) {
        if (m_next >= m_list.size()) return kPageSourceEnd;
        const ListedPage& item = m_list[m_next++];
        job.imagePath = item.path;
        job.paperWidth = paperWidth;
        job.paperHeight = paperHeight;
        job.paperClass = 1;
        job.orientation = 1;
        if (item.page == 0) return kPageSourceScorePart;
        job.pageNumber = item.page;
        job.pageDib = item.dib;
        return kPageSourcePage;
    }

    std::vector<ListedPage> m_list;
    std::size_t m_next = 0;
};

// What the scripted page entry does with a page.
struct PageScript {
    enum Kind { Recognized, Failed, Skewed } kind = Recognized;
    int staves = 1;
    int skew = 0;
};

// A page entry that adds a page after the part's last one, as the real one
// does, and then follows its script: a system of staves, or a failure
// (with a skew measure) leaving the page behind.
class ScriptedPageEntry {
public:
    std::deque<PageScript> script;
    std::vector<int> retryAllowed;  // per call
    std::vector<std::string> pages; // "path page" per call

    int operator()(ScoreHeader header, ScoreData data, RecognitionJob& job) {
        retryAllowed.push_back(job.retryAllowed);
        pages.push_back(job.imagePath + " " + std::to_string(job.pageNumber));
        const PageScript step = script.empty() ? PageScript{} : script.front();
        if (!script.empty()) script.pop_front();
        if (const int count = EmfPageCount(data, 0); count > 0) EmfSeekPage(data, 0, count - 1);
        if (EmfInsertPage(header, data, kSeekNext) == 0) return 0;
        std::array<std::uint8_t, layout::frame::kSize> frame{};
        fld::SetU16(frame, layout::frame::kSet, 1);
        fld::SetU16(frame, 6, 3);  // unit: pixels
        fld::SetU16(frame, layout::frame::kResolution, 300);
        fld::SetU16(frame, layout::frame::kWidth, 2550);
        fld::SetU16(frame, layout::frame::kHeight, 3300);
        for (std::size_t margin = layout::frame::kMarginTop; margin <= layout::frame::kMarginRight; margin += 2)
            fld::SetU16(frame, margin, 100);
        EmfSetFrameInfo(data, 0, frame);
        if (step.kind == PageScript::Skewed) {
            job.skewOut = step.skew;
            return 0;
        }
        if (step.kind == PageScript::Failed) return 0;
        if (EmfInsertSystem(header, data, kSeekNext, CShortRect{100, 200, 2400, 600}) == 0) return 0;
        for (int staff = 0; staff < step.staves; ++staff) {
            const auto top = static_cast<std::int16_t>(220 + 100 * staff);
            if (EmfInsertStaff(data, kSeekNext, CShortRect{100, top, 2400, static_cast<std::int16_t>(top + 40)}) == 0)
                return 0;
            EmfInitStaffStream(data);
        }
        EmfReleaseSystem(data, 0);
        job.localizerOut = 12;
        return 1;
    }
};

// The progress dialog: its texts and positions; cancelled once `cancelWhen`
// says so of a text, or from a number of bar moves on.
class RecordingJobProgress : public ProgressSink {
public:
    void Begin(std::string_view text) override {
        calls.push_back("Begin " + std::string(text));
        ++open;
    }
    void SetRange(int, int) override {}
    void SetStep(int) override {}
    bool StepIt() override { return !cancelled; }
    bool SetPos(int position) override {
        calls.push_back("SetPos " + std::to_string(position));
        return !cancelled;
    }
    bool DeltaPos(int delta) override {
        if (delta != 0) {
            calls.push_back("DeltaPos " + std::to_string(delta));
            if (cancelAfterMoves > 0 && --cancelAfterMoves == 0) cancelled = true;
        }
        return !cancelled;
    }
    bool SetText(std::string_view text) override {
        texts.emplace_back(text);
        if (cancelWhen && cancelWhen(texts.back())) cancelled = true;
        return !cancelled;
    }
    void End() override { --open; }

    std::vector<std::string> calls;
    std::vector<std::string> texts;
    std::function<bool(const std::string&)> cancelWhen;
    int cancelAfterMoves = 0;
    bool cancelled = false;
    int open = 0;
};

class RecordingSync : public ScoreMidiHooks {
public:
    // Answers the state before, as the real synchronisation does, so that
    // edits that switch it off and back leave it as they found it.
    int EnableSync(int on) override {
        const int previous = m_nOn;
        m_nOn = on;
        switches.push_back(on);
        return previous;
    }
    std::vector<int> switches;

private:
    int m_nOn = 1;
};

class RecognitionJobTest : public ScoreFixture {
protected:
    void SetUp() override {
        ScoreFixture::SetUp();
        m_previousSink = SetProgressSink(&m_progress);
    }
    void TearDown() override {
        SetProgressSink(m_previousSink);
        ScoreFixture::TearDown();
    }

    int Run(ScriptedPageSource& source) { return RecognizeImageFiles(header, source, std::ref(m_entry)); }

    // Pages of each score part.
    std::vector<int> PagesPerPart() {
        std::vector<int> pages;
        EmfResetCursor(data, 3);
        for (int part = 0; EmfSeekPart(data, 3, part) != 0; ++part) pages.push_back(EmfPageCount(data, 3));
        EmfResetCursor(data, 3);
        return pages;
    }
    // The job switched the synchronisation off and on again at its end; the
    // record edits of recognition (signatures) only switch it off while it is.
    void ExpectSyncRestored() const {
        ASSERT_GE(m_sync.switches.size(), 2u);
        EXPECT_EQ(m_sync.switches.back(), 1);
        EXPECT_EQ(std::count(m_sync.switches.begin(), m_sync.switches.end(), 1), 1);
        EXPECT_EQ(m_progress.open, 0);
    }

    RecordingMessageSink m_messages;
    RecordingJobProgress m_progress;
    RecordingSync m_sync;
    ScopedHook<ScoreMidiHooks> m_installSync{ScoreMidiSlot(), &m_sync};
    ScriptedPageEntry m_entry;

private:
    ProgressSink* m_previousSink = nullptr;
};

}  // namespace lyr::test
