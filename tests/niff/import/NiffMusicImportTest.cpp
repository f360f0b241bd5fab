// The music of a real score (the editing fixture's) exported by our NIFF
// export and imported again into a fresh score: per staff, the records must
// compare field by field.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "niff/export/NiffExporter.h"
#include "niff/import/NiffImporter.h"
#include "notation/edit/EditingHooks.h"
#include "notation/edit/operations/ScoreApi.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/StaffWalk.h"
#include "store/parts/PartNames.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "tests/niff/NiffDump.h"
#include "tests/notation/support/EditingFixture.h"

namespace fs = std::filesystem;

namespace lyr {
namespace {

std::string TagText(std::uint32_t tag) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) text[static_cast<std::size_t>(i)] = static_cast<char>((tag >> (8 * i)) & 0xFF);
    return text;
}

// The records of one staff as text, one a line, with the fields that must survive a round trip.
std::string Describe(std::span<const std::uint8_t> block) {
    std::ostringstream out;
    const StaffStreamView view(block);
    const auto stream = view.Stream();
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        const std::uint32_t tag = view.TagAt(at);
        const auto r = stream.subspan(static_cast<std::size_t>(at));
        if (tag == tag::kSbeg || tag == tag::kSend) continue;
        if (tag == tag::kCres || tag == tag::kCreEnd) continue;  // the staff symbols are not read yet
        out << TagText(tag);
        if (tag == tag::kStem) {
            out << " value " << (r[16] & 0x8F) << " dots " << (r[17] & 0x0F) << " dir " << (r[18] & 0x0C) << " notes "
                << (r[18] >> 4) << " voice " << (r[19] & 0x03) << " beam " << int(r[20]) << " marks " << int(r[21]) << ","
                << int(r[22]) << "," << int(r[23]) << "," << int(r[24]) << "," << int(r[25] & 0x03) << " arpeggio "
                << (r[27] & 0x80) << " hidden " << (r[5] & 0x02);
        } else if (tag == tag::kNote) {
            out << " step " << int(r[9]) << " accidental " << int(r[12] & 0xFC);
        } else if (tag == tag::kBarl) {
            out << " kind " << int(r[22]) << " endings " << int(r[24]) << "/" << int(r[25]);
        } else if (tag == tag::kSlur || tag == tag::kSluEnd) {
            // Which way it bends: its first inner point above or below its first end.
            out << (GetField(r, CurvePointY(1)) < GetField(r, CurvePointY(0)) ? " up" : " down");
        } else if (tag == tag::kTupl) {
            out << " " << int(r[24]) << ":" << int(r[25]);
        }
        out << "\n";
    }
    return out.str();
}

std::vector<std::string> PartStaves(ScoreData data, int part) {
    std::vector<std::string> staves;
    ForEachStaff(data, [&](const StaffPlace& place, MemBlock block) {
        if (place.part == part) staves.push_back(Describe(block.Bytes()));
        return true;
    });
    return staves;
}

// Where the chords and barlines of each staff stand (their boxes' left edges).
std::vector<std::vector<int>> PartPlaces(ScoreData data, int part) {
    std::vector<std::vector<int>> staves;
    ForEachStaff(data, [&](const StaffPlace& place, MemBlock block) {
        if (place.part != part) return true;
        const StaffStreamView view(block.Bytes());
        std::vector<int>& places = staves.emplace_back();
        for (int at = 0; at >= 0; at = view.NextRecord(at)) {
            if (view.TagAt(at) == tag::kVrte || view.TagAt(at) == tag::kBarl) places.push_back(view.BoxAt(at).left);
        }
        return true;
    });
    return staves;
}

class NiffMusicImportTest : public test::EditingFixture {
protected:
    // The editing calls the program installs at start-up, which the import's ties and layout go through.
    ScopedHook<ScoreApiHooks> api{ScoreApiSlot(), &EditingScoreApiCalls()};
    ScopedHook<NotationLayoutHooks> storeLayout{NotationLayoutSlot(), &EditingStoreLayoutHooks()};
    ScopedHook<ElementLayoutHooks> elementLayout{ElementLayoutSlot(), &EditingElementLayoutHooks()};

    void SetUp() override {
        EditingFixture::SetUp();
        std::string pattern = (fs::temp_directory_path() / "lyr-niff-music-in-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // Each staff's part plays an instrument of its own (a file needs its parts).
        auto table = EmfInstrumentTable(data);
        for (int i = 0; i < 2; ++i) {
            namespace in = layout::instruments;
            const auto entry = table.subspan(in::Entry(i), in::kEntrySize);
            fld::SetU16(table, in::kCount, static_cast<std::uint16_t>(i + 1));
            fld::SetI16(entry, in::kOwnIndex, static_cast<std::int16_t>(i));
            StoreFixedText(entry.subspan(in::kName, in::kNameSize), i == 0 ? "Flute" : "Cello");
        }
        OnStaff(0, 0);
        // C and D's beam as note input writes it: one beam to the right of C, one to the left of D.
        RecordAt(At(0, 0, tag::kStem, 2))[20] = 0x01;
        RecordAt(At(0, 0, tag::kStem, 3))[20] = 0x10;
        for (int part = 0; part < 2; ++part) ASSERT_EQ(EmfSetPartInstrument(data, kEditRow, part, part), 1);
        target = EmfAllocScoreHeader();
        ASSERT_TRUE(target);
        ASSERT_TRUE(EmfInitScoreHeader(target));
    }
    void TearDown() override {
        imported.reset();
        EmfFreeScoreHeader(target);
        SetCurrentScore(header);
        fs::remove_all(folder);
        EditingFixture::TearDown();
    }

    // Exports the fixture's score as `options` say and imports the file into the target score.
    bool RoundTrip(const NiffExportOptions& options) {
        const fs::path path = folder / "music.nif";
        CNiffExporter exporter;
        EXPECT_EQ(exporter.ExportNiff(*score, path.string(), options), kNiffExported) << exporter.FailureCause();
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const NiffDump dump = DumpNiff(bytes);
        EXPECT_TRUE(dump.Ok()) << (dump.errors.empty() ? "" : dump.errors.front());
        if (const char* seeds = getenv("LYR_NIFF_SEEDS")) {
            fs::copy_file(path, fs::path(seeds) / "music_round_trip.nif", fs::copy_options::overwrite_existing);
        }
        SetCurrentScore(target);
        imported = std::make_unique<CEMFEditScore>(target, EmfActiveScore(target));
        CNiffImporter importer(*imported);
        const bool done = importer.Import(path.string());
        SetCurrentScore(header);
        return done;
    }

    fs::path folder;
    ScoreHeader target;
    std::unique_ptr<CEMFEditScore> imported;
};

TEST_F(NiffMusicImportTest, EveryStaffReadsBackRecordForRecordFromEachSaveType) {
    // The NIFF save types 4 (version "6a"), 5 (NIFF for Sibelius) and 6 (version "6b").
    const struct {
        int type;
        NiffExportOptions options;
    } types[] = {{4, {false, false, false, false}}, {5, {true, true, true, true}}, {6, {true, false, false, false}}};
    for (const auto& saved : types) {
        SCOPED_TRACE("save type " + std::to_string(saved.type));
        ASSERT_TRUE(RoundTrip(saved.options));
        const std::vector<std::string> from = PartStaves(data, 0);
        const std::vector<std::string> to = PartStaves(imported->GetData(), imported->GetPartCount(kEditRow) - 1);
        ASSERT_EQ(to.size(), from.size());
        for (std::size_t staff = 0; staff < from.size(); ++staff) EXPECT_EQ(to[staff], from[staff]) << "staff " << staff;
        // Places survive within a few units (the file keeps the stems' and barlines' x, not the boxes').
        const auto fromPlaces = PartPlaces(data, 0);
        const auto toPlaces = PartPlaces(imported->GetData(), imported->GetPartCount(kEditRow) - 1);
        ASSERT_EQ(toPlaces.size(), fromPlaces.size());
        for (std::size_t staff = 0; staff < fromPlaces.size(); ++staff) {
            ASSERT_EQ(toPlaces[staff].size(), fromPlaces[staff].size());
            for (std::size_t i = 0; i < fromPlaces[staff].size(); ++i) {
                EXPECT_NEAR(toPlaces[staff][i], fromPlaces[staff][i], 8) << "staff " << staff << " place " << i;
            }
        }
        imported.reset();
        EmfFreeScoreHeader(target);
        target = EmfAllocScoreHeader();
        ASSERT_TRUE(target && EmfInitScoreHeader(target));
    }
}

}  // namespace
}  // namespace lyr
