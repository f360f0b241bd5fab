#include "tests/recognition/support/RecognitionHarness.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>

#include "imaging/library/TiffFiles.h"
#include "platform/core/MemBlock.h"
#include "recognition/analysis/BarlineTables.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/analysis/RunImageBuild.h"
#include "recognition/analysis/StaffFinder.h"
#include "recognition/analysis/TurnedPageSkew.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/PageDriver.h"
#include "recognition/localizer/RecPageContext.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/StaffStream.h"
#include "tests/recognition/support/PageVariants.h"

namespace lyr::test {
namespace {

constexpr int kJoinedToPrevious = 0x08;

bool TagIs(const std::uint8_t* record, const char* tag) { return std::memcmp(record, tag, 4) == 0; }

bool IsMark(const std::uint8_t* record) {
    for (const char* tag : {"dyns", "pedl", "bowg", "brth", "fing", "arpg", "tieb", "slur", "dyna", "guch"})
        if (TagIs(record, tag)) return true;
    return false;
}

std::int16_t Short(int value) { return static_cast<std::int16_t>(value); }

}  // namespace

bool RecordingProgress::SetPos(int position) {
    m_nPos = position;
    m_calls.push_back("SetPos " + std::to_string(position));
    return !m_bCancel;
}

bool RecordingProgress::DeltaPos(int delta) {
    m_nPos += delta;
    m_calls.push_back("DeltaPos " + std::to_string(delta));
    return !m_bCancel;
}

RecognitionHarness::RecognitionHarness() {
    m_header = EmfAllocScoreHeader();
    m_data = EmfInitScoreHeader(m_header);
    SetCurrentScore(m_header);
    m_pPreviousSink = SetProgressSink(&m_progress);
}

RecognitionHarness::~RecognitionHarness() {
    SetProgressSink(m_pPreviousSink);
    FreeRunImage(RowRunImage());
    FreeRunImage(ColumnRunImage());
    AnalysisStaveTable() = PageStaveTable{};
    EmfFreeWorkScore(m_header);
    EmfResetCursor(m_data, 0);
    while (EmfPartCount(m_data, 0) > 0 && EmfSeekPart(m_data, 0, 0)) EmfFreePart(m_header, m_data);
    for (int row = 0; row < 4; ++row) EmfResetCursor(m_data, row);
    m_data.block.Unlock();
    m_data.block.Free();
    m_header.block.Unlock();
    m_header.block.Free();
    SetCurrentScore({});
}

bool RecognitionHarness::Analyse(const ImageObject& image) {
    const int width = ImgGetWidth(&image);
    const int height = ImgGetHeight(&image);
    const PageHeader header =
        MakePageHeader(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), kSetBitBlack);
    EmfSetPageResolution(ImgGetXDpi(&image));
    const std::span<const std::uint8_t> bits(image.m_pBits, static_cast<std::size_t>(ImgGetBytesPerLine(&image)) * height);
    if (RebuildRunImages(header, bits) != 1) return false;
    AnalysisPageHeader() = header;
    AnalysisStaveTable() = PageStaveTable{};
    return RunStaffPass() == 1;
}

PageRecognition RecognitionHarness::Recognize(const ImageObject& page) {
    PageRecognition out;
    if (!Analyse(page)) return out;
    const int skew = AnalysisStaveTable().m_nSkew;
    ImageObject level;
    if (skew != 0) {
        // Handed back: turned level and analysed again, no further retry.
        PagePlacement placement;
        if (!TurnPage(level, page, SkewLevellingDegrees(skew), placement) || !Analyse(level)) {
            ImgFreeData(&level);
            return out;
        }
    }
    WritePage(out);
    ImgFreeData(&level);
    return out;
}

void RecognitionHarness::WritePage(PageRecognition& out) {
    PageStaveTable& staves = AnalysisStaveTable();
    auto barlines = std::make_unique<BarlineTable>();
    const int unit = EmfPageScale().snapDistance;

    EmfResetCursor(m_data, 0);
    EmfInsertPart(m_header, m_data, kSeekNext, "Recognized", "Rec");
    EmfInsertPage(m_header, m_data, kSeekNext);
    for (int s = 0; s < staves.m_nStaves; ++s) {
        const PageStaveEntry& e = staves.m_aEntries[s];
        const StaveSample& first = e.m_aSamples[0];
        if (s == 0 || !(e.m_nSystemLink & kJoinedToPrevious)) {
            if (s > 0) EmfReleaseStaff(m_data, 0);
            EmfInsertSystem(m_header, m_data, kSeekNext,
                            CShortRect{Short(e.m_nLeftX), Short(first.m_aY[0]), Short(e.m_nRightX), Short(first.m_aY[4])});
            out.systems.push_back(0);
        }
        EmfInsertStaff(m_data, kSeekNext,
                       CShortRect{Short(e.m_nLeftX), Short(first.m_aY[0]), Short(e.m_nRightX), Short(first.m_aY[4])});
        ++out.systems.back();

        BarlineSlot& row = barlines->m_aSlots[s];
        row.Record(1) = BarlineRecord{Short(e.m_nLeftX), Short(first.m_aY[0]), Short(e.m_nLeftX + unit),
                                      Short(first.m_aY[4] + 1), kBarOpening};
        row.m_aHeader[0] = 1;
        row.m_aHeader[2] = 1;
    }
    EmfReleaseSystem(m_data, 0);

    LocStartPage();
    for (int s = 0; s < staves.m_nStaves; ++s) {
        const BarlineRecord& bar = barlines->m_aSlots[s].Record(1);
        LocAddSortedResult(s, CShortRect{bar.m_nLeft, bar.m_nTop, bar.m_nRight, bar.m_nBottom}, 0);
    }

    m_progress.m_calls.clear();
    PageTrace* previousTrace = SetPageTrace(&out.trace);
    RecPageContext context;
    const auto blocksBefore = static_cast<long>(MemLiveBlockCount());
    out.result = RecognizePage(m_data, staves, *barlines, context);
    out.blocksLeft = static_cast<long>(MemLiveBlockCount()) - blocksBefore;
    SetPageTrace(previousTrace);
    out.progress = m_progress.m_calls;
    out.localizerStaves = TheLocalizer().CountStaves();
    ReadBack(out);
}

void RecognitionHarness::ReadBack(PageRecognition& out) {
    for (std::size_t system = 0; system < out.systems.size(); ++system) {
        EmfSeekSystem(m_data, 0, static_cast<int>(system));
        for (int staff = 0; staff < out.systems[system]; ++staff) {
            StaffSymbols symbols;
            EmfSeekStaff(m_data, 0, staff);
            bool chordHasNotes = false;
            bool inChord = false;
            auto closeChord = [&] {
                if (inChord) ++(chordHasNotes ? symbols.chords : symbols.rests);
                inChord = chordHasNotes = false;
            };
            for (const std::uint8_t* r = EmfFirstRecord(m_data, 0); r; r = EmfNextRecord(m_data, 0)) {
                if (TagIs(r, "vrte")) {
                    closeChord();
                    inChord = true;
                } else if (TagIs(r, "not~")) {
                    chordHasNotes = true;
                } else if (TagIs(r, "clef")) {
                    ++symbols.clefs;
                } else if (TagIs(r, "kysg")) {
                    ++symbols.keySignatures;
                } else if (TagIs(r, "tmsg")) {
                    ++symbols.timeSignatures;
                } else if (TagIs(r, "beam")) {
                    ++symbols.beams;
                } else if (IsMark(r)) {
                    ++symbols.marks;
                }
            }
            closeChord();
            out.staves.push_back(symbols);
        }
    }
    EmfReleaseSystem(m_data, 0);
}

ImageObject LoadEngravedPage(const std::string& file) {
    ImageObject page;
    if (ImgLoadTiffFile(std::filesystem::path(LYR_RECOGNITION_DATA_DIR) / file, &page) == 0) return page;
    ImgFreeData(&page);
    return ImageObject{};
}

}  // namespace lyr::test
