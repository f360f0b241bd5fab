#pragma once
// Open score documents in memory for the arranger: each a score built
// through the store with a title, and a document list whose File New makes
// a fresh score and has it filled (by the active builder, as the program's
// File New does, when a test says so).

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/score/VoiceTable.h"
#include "store/edits/ClefRecords.h"
#include "store/edits/TimeSignatures.h"
#include "store/parts/VoiceLayout.h"
#include "structure/arranger/StructureDocuments.h"
#include "tests/model/clipboard/ClipFixture.h"

namespace lyr::test {

class MemoryDocument final : public StructureDocument {
public:
    explicit MemoryDocument(std::string title) : m_title(std::move(title)) {}
    std::string Title() const override { return m_title; }
    void SetTitle(const std::string& title) override { m_title = title; }
    CEMFScore* Score() override { return clip.score.get(); }
    bool WorkCopyStep() override {
        ++workCopySteps;
        return !workCopyStaysPending;
    }
    void RenderMidi(int progressText) override { renders.push_back(progressText); }

    ClipScore clip;
    bool workCopyStaysPending = false;
    int workCopySteps = 0;
    std::vector<int> renders;

private:
    std::string m_title;
};

class MemoryDocuments final : public StructureDocuments {
public:
    std::vector<StructureDocument*> OpenScores() override {
        std::vector<StructureDocument*> open;
        for (auto& document : documents) open.push_back(document.get());
        return open;
    }
    bool NewScore() override {
        auto document = std::make_unique<MemoryDocument>("");
        document->clip.score = std::make_unique<CEMFEditScore>(document->clip.header, document->clip.data);
        document->workCopyStaysPending = pendingNewDocuments;
        if (!fillNew || !fillNew(*document)) return false;
        built.push_back(document.get());
        documents.push_back(std::move(document));
        return true;
    }
    bool TitleTaken(const std::string& title) override {
        for (auto& document : documents) {
            if (document->Title() == title) return true;
        }
        return false;
    }

    MemoryDocument& Open(const std::string& title) {
        documents.push_back(std::make_unique<MemoryDocument>(title));
        return *documents.back();
    }
    void Close(MemoryDocument& document) {
        std::erase_if(documents, [&document](const auto& open) { return open.get() == &document; });
    }

    std::vector<std::unique_ptr<MemoryDocument>> documents;
    std::vector<MemoryDocument*> built;
    bool pendingNewDocuments = false;
    // What fills a new document (the program calls back the active builder); none drops it.
    std::function<bool(StructureDocument&)> fillNew;
};

// Gives every part of row 0's score part its own name: `prefix` and its number.
inline void NameParts(ClipScore& score, const std::string& prefix) {
    const CVoiceTable table(score.score->GetRowVoiceTable(0));
    for (int p = 0; p < table.Count(); ++p) {
        const std::string name = prefix + std::to_string(p);
        const std::span<std::uint8_t> entry = table.NameRecord(p);
        fld::SetI16(entry, layout::partentry::kInstrument, layout::partentry::kOwnName);
        std::memcpy(entry.data() + layout::partentry::kName, name.c_str(), name.size() + 1);
    }
}

// Appends a score part of one page and system of `staves` staves to a built score.
inline void AddScorePart(ClipScore& score, int staves, const char* name) {
    SetCurrentScore(score.header);
    const ScoreData data = score.data;
    EmfResetCursor(data, 0);
    ASSERT_TRUE(EmfSeekPart(data, 0, EmfPartCount(data, 0) - 1));
    ASSERT_TRUE(EmfInsertPart(score.header, data, kSeekNext, name, ""));
    ClipScore::FillTable(EmfCurrentStaffTable(data, 0), staves);
    ASSERT_TRUE(EmfInsertPage(score.header, data, kSeekNext));
    ASSERT_TRUE(EmfInsertSystem(score.header, data, kSeekNext, CShortRect{ClipScore::kLeft, 100, ClipScore::kRight, 350}));
    ClipScore::FillTable(EmfCurrentStaffTable(data, 0), staves);
    for (int st = 0; st < staves; ++st) {
        const auto y = static_cast<std::int16_t>(100 + ClipScore::kStaffDistance * st);
        ASSERT_TRUE(EmfInsertStaff(data, kSeekNext, CShortRect{ClipScore::kLeft, y, ClipScore::kRight, static_cast<std::int16_t>(y + 40)}));
    }
    score.On(0, 0, 0);
}

// A treble clef at the start of every staff of the first page and, with a
// numerator, a time signature of that many quarters after the first system's.
inline void OpeningSigns(ClipScore& score, int systems, int staves, int numerator = 4) {
    for (int system = 0; system < systems; ++system) {
        for (int staff = 0; staff < staves; ++staff) {
            ASSERT_TRUE(score.On(0, system, staff));
            const CShortRect rect = score.StaffRect();
            ASSERT_NE(EmfInsertClef(score.data, PackStaffPoint(rect.left + 10, (rect.top + rect.bottom) / 2), 1) & 0xFFFF, 0xFFFF);
        }
    }
    if (numerator == 0) return;
    ASSERT_TRUE(score.On(0, 0, 0));
    const CShortRect rect = score.StaffRect();
    ASSERT_NE(EmfInsertTimeSignatureAtPoint(score.data, PackStaffPoint(rect.left + 20, (rect.top + rect.bottom) / 2), numerator, 4, 0) & 0xFFFF,
              0xFFFF);
}

// A note of `voice` at x on row 0's staff.
inline void VoiceNote(ClipScore& score, int x, int step, int voice) {
    score.Note(x, step);
    for (int stem : score.OffsetsOf(kTypeStem)) {
        const CShortRect box = score.View().BoxAt(stem);
        if (box.left <= x && x <= box.right + 8) EmfSetStemVoice(score.Block(), score.Record(stem).data(), voice);
    }
}

class ArrangerFixture : public ::testing::Test {
protected:
    void TearDown() override {
        documents.documents.clear();
        EXPECT_EQ(MemLiveBlockCount(), m_liveBefore) << "blocks were leaked";
    }

    std::size_t m_liveBefore = MemLiveBlockCount();
    ClipStateScope state;
    ScopedHook<ElementLayoutHooks> geometry{ElementLayoutSlot(), &ElementGeometryHooks()};
    MemoryDocuments documents;
};

}  // namespace lyr::test
