/*
 * Runs the page entry on a bitmap made in memory and turns the result into plain values that tests
 * can compare. Dib packs a painted page, Recognize hands it over through m_job with cursor row 0
 * on the part, and Stored walks the last page with row 1 and copies out its staves and barlines.
 * What leaves the entry through hooks lands in the recorders instead. The job is kept between
 * calls, so a test sets its options before Recognize and resets outputs itself.
 */
#pragma once
// Fixture of the page entry tests: a score with one empty score part (cursor
// row 0 on it), recorders of messages, MIDI anchors and the localizer's
// results, a DIB of a painted page as a recognition job carries it, and
// readers of what the page entry wrote into the store. The fixture checks
// that no block (run images included) is left behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "imaging/library/DibHeader.h"
#include "platform/core/HookSlot.h"
#include "recognition/analysis/BarlineTables.h"
#include "recognition/RecognitionSteps.h"
#include "recognition/analysis/PageAnalysisEntry.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageRecognitionHooks.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"
#include "tests/recognition/support/PageSynth.h"
#include "tests/store/support/ScoreFixture.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {

// One AddSortedResult call. The calls are kept in the order they arrive, since a test pairs each
// gap segment with the barline handed over before it.
struct LocatedBox {
    int stave;
    int kind;
    CShortRect box;
};

class RecordingLocalizer : public SymbolLocalizerHooks {
public:
    void AddSortedResult(int stave, int kind, const CShortRect& box) override { located.push_back({stave, kind, box}); }
    int RecognizePage(void*, ScoreData, PageStaveTable&, BarlineTable&, RecognitionJob& job) override {
        ++pages;
        // An arbitrary mark: finding 7 in m_job afterwards shows that the entry passed on the
        // caller's own job.
        job.localizerOut = 7;
        return answer;
    }
    std::vector<LocatedBox> located;
    int pages = 0;
    // Set to 0, this makes the page entry answer 0 as well, although the localizer was reached.
    int answer = 1;
};

// PageEntryTest does not install this one; a test that wants it puts it into the text recognition
// slot. Preparations and ends are counted apart because End is expected even for a job that never
// prepared text.
class RecordingText : public TextRecognitionHooks {
public:
    int Prepare(std::span<const std::uint8_t>, int language) override {
        prepared.push_back(language);
        return 1;
    }
    void FindTextZones() override { ++zones; }
    void End() override { ++ends; }
    std::vector<int> prepared;
    int zones = 0;
    int ends = 0;
};

class RecordingMidi : public ScoreMidiHooks {
public:
    std::uint16_t AddEvent(const MidiAnchorRequest& request) override {
        anchors.push_back(request);
        // The count after the push serves as the id, so ids start at 1 and differ from each other,
        // which lets a test find an anchor that was shared or left out.
        return static_cast<std::uint16_t>(anchors.size());
    }
    void RebuildLink(ScoreHeader, ScoreData) override { ++rebuilds; }
    std::vector<MidiAnchorRequest> anchors;
    int rebuilds = 0;
};

// One staff as the store holds it.
struct StoredStaff {
    CShortRect rect;
    int type = 0;
    int distance = 0;
    int flags = 0;
    // These three lists run in parallel: entry i of each comes from the same barline record, in
    // stream order.
    std::vector<int> barlineKinds;
    std::vector<int> measures;
    std::vector<int> anchorIds;
};

class PageEntryTest : public ScoreFixture {
protected:
    void SetUp() override {
        ScoreFixture::SetUp();
        // Recognition overwrites the process-wide scale and page header, so both are saved here
        // and restored in TearDown to keep one test from affecting the next.
        m_savedScale = EmfPageScale();
        m_savedPage = AnalysisPageHeader();
        AddPart("Part", 0, {});
    }
    void TearDown() override {
        EmfPageScale() = m_savedScale;
        AnalysisPageHeader() = m_savedPage;
        ScoreFixture::TearDown();
    }

    // The page as a DIB: info header, colour table (white, black), rows.
    static std::vector<std::uint8_t> Dib(const PageSynth& page, std::int32_t pelsPerMeter = 11811) {
        BitmapInfoHeader info;
        info.biWidth = page.Width();
        info.biHeight = page.Height();
        info.biBitCount = 1;
        // 11811 pixels per metre times 0.0254 is 300 dpi; 7874 would give 200.
        info.biXPelsPerMeter = info.biYPelsPerMeter = pelsPerMeter;
        // The 8 extra bytes hold two palette entries of 4 bytes each. Index 0 is white and index 1
        // black, so a set bit is ink.
        std::vector<std::uint8_t> dib(BitmapInfoHeader::kSize + 8);
        WriteInfoHeader(dib, info);
        const std::uint8_t palette[8] = {255, 255, 255, 0, 0, 0, 0, 0};
        std::copy(palette, palette + 8, dib.begin() + BitmapInfoHeader::kSize);
        dib.insert(dib.end(), page.Bits().begin(), page.Bits().end());
        return dib;
    }

    int Recognize(const std::vector<std::uint8_t>& dib) {
        m_job.pageDib = dib;
        m_job.imagePath = "page.tif";
        m_job.pageNumber = 2;
        // Tests move row 0 themselves, for instance while filling the part with pages, so it is
        // put back on the part before each run.
        SeekTo(0, 0);
        return RecognizePageImage(header, data, m_job);
    }

    // The systems of the part's last page, each a list of its staves.
    std::vector<std::vector<StoredStaff>> Stored() {
        std::vector<std::vector<StoredStaff>> systems;
        SeekTo(1, 0);
        // The part must hold at least one page, otherwise this index would be -1.
        const int page = EmfPageCount(data, 1) - 1;
        SeekIn(data, 1, 0, page);
        const int count = EmfSystemCount(data, 1);
        for (int s = 0; s < count; ++s) {
            SeekIn(data, 1, 0, page, s);
            // The table belongs to the system, so one fetch serves all its staves, and entry k
            // describes staff k.
            auto table = EmfCurrentStaffTable(data, 1);
            std::vector<StoredStaff> staffs;
            for (int k = 0; k < EmfStaffCount(data, 1); ++k) {
                SeekIn(data, 1, 0, page, s, k);
                StoredStaff st;
                st.rect = ReadRect16(EmfStaffRect(data, 1), 0);
                const std::size_t entry = layout::stafftable::Entry(k);
                st.type = fld::U8(table, entry + layout::stafftable::kStaffType);
                st.distance = fld::I16(table, entry + layout::stafftable::kDistance);
                st.flags = fld::U16(table, entry + layout::stafftable::kGroupFlags);
                const StaffStreamView view = EmfStaffStreamView(data, 1);
                // The first record starts at offset 0, and a negative offset from NextRecord ends
                // the walk.
                for (int at = 0; at >= 0; at = view.NextRecord(at)) {
                    if (view.TypeAt(at) != kTypeBarl) continue;
                    const auto record = view.Stream().subspan(static_cast<std::size_t>(at), TypeSize(kTypeBarl));
                    st.barlineKinds.push_back(GetField(record, rec::barl::kKind));
                    // The number is signed: the barline closing a system carries it negated. A
                    // system numbered 1, 2, 3, 4, -5 is followed by one that starts at 5.
                    st.measures.push_back(GetField(record, rec::barl::kMeasure.field));
                    st.anchorIds.push_back(GetField(record, rec::barl::kAnchorId));
                }
                staffs.push_back(st);
            }
            systems.push_back(staffs);
        }
        return systems;
    }

    RecordingMessageSink m_messages;
    RecordingLocalizer m_localizer;
    RecordingMidi m_midi;
    // Declared after the recorders on purpose of lifetime: members are destroyed in reverse order,
    // so both hooks are taken out while the recorders they point to still exist.
    ScopedHook<SymbolLocalizerHooks> m_installLocalizer{SymbolLocalizerSlot(), &m_localizer};
    ScopedHook<ScoreMidiHooks> m_installMidi{ScoreMidiSlot(), &m_midi};
    RecognitionJob m_job;

private:
    PageScale m_savedScale;
    PageHeader m_savedPage;
};

}  // namespace lyr::test
