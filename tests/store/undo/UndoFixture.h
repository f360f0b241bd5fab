#pragma once
// A score whose header is freed through the undo ring at the end of every
// test, with checks that no block and no work-copy file was left behind.
// Work copies go to a temporary folder of the test's own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "model/vov/ScoreTempFiles.h"
#include "platform/core/MemBlock.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/blocks/StaffWalk.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/hooks/StoreHooks.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"
#include "store/undo/UndoRing.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr::test {

// The MIDI re-renders the replays ask for.
class MidiCallLog : public ScoreMidiHooks {
public:
    void RenderStaff(ScoreData, int /*row*/, int staff, int system, int page, int part) override {
        staves.push_back({part, page, system, staff});
    }
    void Rebuild(ScoreData, int /*row*/, int scope) override { rebuildScopes.push_back(scope); }
    void RekeyControllerMeasures(ScoreData, std::span<const MeasureRenumber> changes) override {
        rekeyed.insert(rekeyed.end(), changes.begin(), changes.end());
    }

    std::vector<StaffPlace> staves;
    std::vector<int> rebuildScopes;
    std::vector<MeasureRenumber> rekeyed;
};

class UndoFixture : public ScoreFixture {
protected:
    void SetUp() override {
        if (const char* tmp = std::getenv("TMPDIR")) m_savedTmpDir = tmp;
        std::string pattern = (std::filesystem::temp_directory_path() / "lyr-undo-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_tmpDir = pattern;
        setenv("TMPDIR", m_tmpDir.c_str(), 1);

        m_liveBefore = MemLiveBlockCount();
        InstallScoreTempFileHooks();
        SetScoreMidiHooks(&midi);
        ScoreFixture::SetUp();
    }

    void TearDown() override {
        // A test that frees the header itself leaves `header` null.
        if (header) {
            EXPECT_EQ(EmfFreeScoreHeader(header), 1);
        }
        SetCurrentScore({});
        SetScoreMidiHooks(nullptr);
        SetScoreFileHooks(nullptr);
        EXPECT_EQ(MemLiveBlockCount(), m_liveBefore) << "blocks were leaked";
        EXPECT_TRUE(WorkCopies().empty()) << "work copies were left behind";
        if (m_savedTmpDir.empty()) {
            unsetenv("TMPDIR");
        } else {
            setenv("TMPDIR", m_savedTmpDir.c_str(), 1);
        }
        std::error_code error;
        std::filesystem::remove_all(m_tmpDir, error);
    }

    // The work copies in the test's temporary folder.
    std::vector<std::filesystem::path> WorkCopies() const {
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_tmpDir, error)) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
        return files;
    }

    ScoreData Active() const { return EmfActiveScore(header); }

    // Header words.
    int Word(std::size_t at) const { return fld::U16(header.Bytes(), at); }
    int Oldest() const { return Word(layout::header::kOpOldest); }
    int Current() const { return Word(layout::header::kOpCurrent); }
    int Newest() const { return Word(layout::header::kOpNewest); }
    int KindAt(int position) const {
        return Word(layout::header::kOpKinds + 2 * static_cast<std::size_t>((position + 150) % 150));
    }
    // The kinds from `count` entries before Current up to Current.
    std::vector<int> LastKinds(int count) const {
        std::vector<int> kinds;
        for (int i = count - 1; i >= 0; --i) kinds.push_back(KindAt(Current() - i));
        return kinds;
    }

    // The staff block at a place of a version, found without moving a row.
    static MemBlock StaffBlockAt(ScoreData version, const StaffPlace& at) {
        MemBlock found;
        ForEachStaff(version, [&](const StaffPlace& place, MemBlock block) {
            if (place == at) found = block;
            return !found;
        });
        return found;
    }
    static std::vector<std::uint8_t> Contents(MemBlock block) {
        auto bytes = block.Bytes();
        return {bytes.begin(), bytes.end()};
    }
    // Every staff block's contents, in walk order.
    static std::vector<std::vector<std::uint8_t>> AllStaves(ScoreData version) {
        std::vector<std::vector<std::uint8_t>> staves;
        ForEachStaff(version, [&](const StaffPlace&, MemBlock block) {
            staves.push_back(Contents(block));
            return true;
        });
        return staves;
    }

    void Baseline() { ASSERT_EQ(EmfTakeUndoBaseline(header), 1); }

    // Puts a clef record marked with `seed` at the start of row 0's staff.
    void EditRowStaff(ScoreData version, std::uint8_t seed) {
        CursorRow(version, 0).SetCurrentRecord(18);
        std::uint8_t* record = EmfInsertRecord(version, 0, TypeSize(kTypeClef), kTypeClef);
        ASSERT_NE(record, nullptr);
        record[TypeSize(kTypeClef) - 1] = seed;
    }

    // A recorded staff step on row 0's staff of the active version.
    void StaffStep(std::uint8_t seed) {
        ASSERT_EQ(EmfPushCursorSnapshot(header, kUndoStaff), 1);
        EditRowStaff(Active(), seed);
        ASSERT_EQ(EmfPushStaffSnapshot(header), 1);
    }

    // The commit of a structure edit made on the work score, as the score
    // object does it: a new version that takes the work score's structure
    // (sharing its staves), then the work score goes.
    ScoreData CommitVersion() {
        ScoreData version = EmfPushScoreVersion(header);
        if (!version) return version;
        EXPECT_EQ(EmfCopyWorkToActive(header), 1);
        ScoreData work = EmfWorkScore(header);
        EmfResetCursor(work, 3);
        for (int at = 0; EmfSeekPart(work, 3, kSeekNext) != 0; at = kSeekNext) {
            EXPECT_EQ(EmfCopyPartTree(header, version, at, work), 1);
        }
        EXPECT_EQ(EmfFreeWorkScore(header), 1);
        EmfSyncCursorsWithPrevious(header);
        return version;
    }

    MidiCallLog midi;

private:
    std::size_t m_liveBefore = 0;
    std::string m_tmpDir;
    std::string m_savedTmpDir;
};

// Two pages of flute, each with a system of 2 staves and one of 3, with the
// undo baseline taken.
class FluteScoreUndoFixture : public UndoFixture {
protected:
    void SetUp() override {
        UndoFixture::SetUp();
        if (HasFatalFailure()) return;
        AddPart("Flute", 2, {2, 3});
        if (HasFatalFailure()) return;
        Baseline();
    }
};

}  // namespace lyr::test
