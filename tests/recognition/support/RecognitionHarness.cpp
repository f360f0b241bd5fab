/*
 * Puts a page image through recognition into a score the harness owns, then flattens the records
 * written there into per-staff vectors that tests can compare. RecognizeOnce runs one job and
 * keeps the skew it reports; Recognize decides from that whether to level the page and run again,
 * and ReadBack walks the last page of the score. The harness swaps the installed hooks, the
 * progress sink and the current score when it is built and undoes this when it goes, so two
 * harnesses must be nested, not interleaved. Image loaders and the step-name list at the end serve
 * the same tests.
 */
#include "tests/recognition/support/RecognitionHarness.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "imaging/interface/ImageBuffer.h"
#include "imaging/library/ImageCopy.h"
#include "imaging/library/TiffFiles.h"
#include "platform/core/MemBlock.h"
#include "recognition/RecognitionSteps.h"
#include "recognition/analysis/PageAnalysisEntry.h"
#include "recognition/analysis/PageRecognitionHooks.h"
#include "recognition/analysis/SolidShapeHook.h"
#include "recognition/analysis/TurnedPageSkew.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/RecognitionInstall.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/Rect16.h"
#include "store/records/StaffStream.h"
#include "tests/recognition/support/PageVariants.h"
#include "tests/support/TestPaths.h"

namespace lyr::test {
namespace {

// Compares exactly four bytes, so the tag's closing zero plays no part and `record` must have four
// readable bytes.
bool TagIs(const std::uint8_t* record, const char* tag) { return std::memcmp(record, tag, 4) == 0; }

// A copy of the page in `level`, turned level as the program's page list
// turns a page handed back with `skew`: in the image layer, by its turn of
// three shears. False when the copy or the turn failed.
bool LevelAsThePageList(ImageBuffer& level, const ImageObject& page, int skew) {
    // The copy belongs to this function until Adopt, so a failed ImgCopy has to delete it here;
    // afterwards `level` holds it.
    ImageObject* copy = ImgNew();
    if (copy == nullptr) return false;
    if (ImgCopy(copy, &page) != 0) {
        ImgDelete(copy);
        return false;
    }
    level.Adopt(copy);
    level.ToDisplayPolarity();
    // Rotate reports success as 0. The angle is negated here, while Recognize hands the same
    // SkewLevellingDegrees value to TurnPage as it is: the two turns are called with opposite
    // signs.
    return level.Rotate(-SkewLevellingDegrees(skew), false) == 0;
}

// The installed recognition, counting the memory blocks around the page driver.
class CountingLocalizer final : public SymbolLocalizerHooks {
public:
    // Keeps references only: the wrapped hooks and the counter must both outlive this object.
    CountingLocalizer(SymbolLocalizerHooks& inner, long& blocksLeft) : m_inner(inner), m_blocksLeft(blocksLeft) {}
    void StartPage() override { m_inner.StartPage(); }
    void AddSortedResult(int stave, int kind, const CShortRect& box) override { m_inner.AddSortedResult(stave, kind, box); }
    // Stores the live blocks after the driver minus those before it: 120 before and 123 after give
    // 3. Both counts are made signed first, so a driver that frees more than it takes gives a
    // negative number.
    int RecognizePage(void* source, ScoreData data, PageStaveTable& staves, BarlineTable& barlines,
                      RecognitionJob& job) override {
        const auto before = static_cast<long>(MemLiveBlockCount());
        const int result = m_inner.RecognizePage(source, data, staves, barlines, job);
        m_blocksLeft = static_cast<long>(MemLiveBlockCount()) - before;
        return result;
    }

private:
    SymbolLocalizerHooks& m_inner;
    long& m_blocksLeft;
};

// All these tags go into the single `marks` count, so a test cannot tell from it which kind of
// mark was written.
bool IsMark(const std::uint8_t* record) {
    for (const char* tag : {"dyns", "pedl", "bowg", "brth", "fing", "arpg", "tieb", "slur", "dyna", "guch"})
        if (TagIs(record, tag)) return true;
    return false;
}

}  // namespace

// The move is logged before the answer is given, so a cancelled move still appears in m_calls.
bool RecordingProgress::SetPos(int position) {
    m_nPos = position;
    m_calls.push_back("SetPos " + std::to_string(position));
    return !m_bCancel;
}

// Adds to the position, so SetPos(10) and then DeltaPos(5) leave GetPos at 15, while the log keeps
// the two calls as they were made.
bool RecordingProgress::DeltaPos(int delta) {
    m_nPos += delta;
    m_calls.push_back("DeltaPos " + std::to_string(delta));
    return !m_bCancel;
}

// The part inserted here is the part 0 that every run and ReadBack seek. The solid-shape hook is
// read before InstallRecognition because that call returns only the previous localizer; read
// later, the slot might already hold the new one.
RecognitionHarness::RecognitionHarness() {
    m_header = EmfAllocScoreHeader();
    m_data = EmfInitScoreHeader(m_header);
    SetCurrentScore(m_header);
    EmfInsertPart(m_header, m_data, kSeekNext, "Recognized", "Rec");
    m_pPreviousSink = SetProgressSink(&m_progress);
    m_pPreviousShapes = SolidShapeSlot().Installed();
    m_pPreviousLocalizer = InstallRecognition();
}

// Hooks go back in the reverse order of their installation. The work score is freed before the
// parts, then part 0 is freed until none is left, and the rows are reset before the blocks they
// belong to are unlocked and freed.
RecognitionHarness::~RecognitionHarness() {
    SymbolLocalizerSlot().Set(m_pPreviousLocalizer);
    SolidShapeSlot().Set(m_pPreviousShapes);
    SetProgressSink(m_pPreviousSink);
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

// Runs one job and overwrites the result, progress, block counts and tempo in `out`, so after a
// retry they describe the second run.
int RecognitionHarness::RecognizeOnce(const ImageObject& page, int retryAllowed, PageRecognition& out) {
    const std::span<const std::uint8_t> dib = ImgGetDib(&page).Bytes();
    // The job gets a copy of the bytes, not those of `page`, which Recognize may still have to
    // turn. The copy lives until the function ends, past the last use of `job`.
    const std::vector<std::uint8_t> bytes(dib.begin(), dib.end());
    RecognitionJob job;
    job.pageDib = bytes;
    job.imagePath = "page.tif";
    job.retryAllowed = retryAllowed;
    job.textOn = m_nTextOn;
    job.language = m_nLanguage;
    // An earlier run or the test itself may have left row 0 elsewhere, so it is put back on part 0
    // first.
    EmfResetCursor(m_data, 0);
    EmfSeekPart(m_data, 0, 0);
    out.trace.m_events.clear();
    out.trace.m_afterStemEnds = m_afterStemEnds;
    m_progress.m_calls.clear();
    PageTrace* previousTrace = SetPageTrace(&out.trace);
    // Wraps whatever localizer is installed now. `counting` is declared before the scoped hook, so
    // the hook leaves the slot before the object it points to is destroyed. When the driver is not
    // reached, driverBlocksLeft keeps its former value.
    CountingLocalizer counting(*SymbolLocalizerSlot().Get(), out.driverBlocksLeft);
    ScopedHook<SymbolLocalizerHooks> count(SymbolLocalizerSlot(), &counting);
    // This count spans the whole page entry, while the one in CountingLocalizer spans the driver
    // alone.
    const auto blocksBefore = static_cast<long>(MemLiveBlockCount());
    out.result = RecognizePageImage(m_header, m_data, job);
    out.pageBlocks = static_cast<long>(MemLiveBlockCount()) - blocksBefore;
    SetPageTrace(previousTrace);
    out.progress = m_progress.m_calls;
    out.localizerStaves = TheLocalizer().CountStaves();
    // Recognize reads this right after the call: with a result of 0, a skew other than 0 means the
    // page was handed back, and 0 means it simply failed.
    m_nSkew = job.skewOut;
    out.tempoUnit = job.tempoUnit;
    out.tempoBpm = job.tempoBpm;
    return out.result;
}

// At most two runs: the second passes retryAllowed 0. When the page cannot be levelled there is no
// second run, so `retried` is true with a result of 0.
PageRecognition RecognitionHarness::Recognize(const ImageObject& page) {
    PageRecognition out;
    if (RecognizeOnce(page, 1, out) == 0 && m_nSkew != 0) {
        // Handed back: turned level and recognised once more, no further retry.
        out.retried = true;
        if (m_bLevelAsTheProgram) {
            ImageBuffer level;
            if (LevelAsThePageList(level, page, m_nSkew)) RecognizeOnce(*level.Image(), 0, out);
        } else {
            ImageObject level;
            // TurnPage fills the placement, but it is not used further: positions read back are
            // those on the levelled page, not on the page passed in.
            PagePlacement placement;
            if (TurnPage(level, page, SkewLevellingDegrees(m_nSkew), placement)) RecognizeOnce(level, 0, out);
            ImgFreeData(&level);
        }
    }
    // After a failed run the per-staff vectors stay empty.
    if (out.result) ReadBack(out);
    return out;
}

PageRecognition RecognitionHarness::RecognizeLevelled(const ImageObject& page) {
    PageRecognition out;
    if (RecognizeOnce(page, 0, out)) ReadBack(out);
    return out;
}

// Makes one pass over each staff's records. Notes and beams are attached to the last stem seen, so
// the result depends on record order. Each staff adds one entry to every per-staff vector, which
// keeps their indexes in step.
void RecognitionHarness::ReadBack(PageRecognition& out) {
    EmfResetCursor(m_data, 0);
    EmfSeekPart(m_data, 0, 0);
    EmfSeekPage(m_data, 0, EmfPageCount(m_data, 0) - 1);
    const int systems = EmfSystemCount(m_data, 0);
    for (int system = 0; system < systems; ++system) {
        EmfSeekSystem(m_data, 0, system);
        // A staff's index in the flat vectors is the sum of the earlier systems' counts plus its
        // own number: with systems {2, 3}, staff 1 of the second system is entry 3.
        out.systems.push_back(EmfStaffCount(m_data, 0));
        for (int staff = 0; staff < out.systems.back(); ++staff) {
            StaffSymbols symbols;
            std::vector<WrittenStem> written;
            std::vector<int> barlines;
            std::vector<int> barlineKinds;
            EmfSeekStaff(m_data, 0, staff);
            // Record boxes are relative to the staff; adding this rectangle's left and top gives
            // page pixels.
            const CShortRect origin = ReadRect16(EmfCurrentStaffBlock(m_data, 0), layout::staff::kRect);
            std::vector<RecognizedClef> clefs;
            std::vector<WrittenSignature> keys, times;
            bool chordHasNotes = false;
            bool inChord = false;
            int chordIndex = -1;
            // Whether a chord is a rest is known only once its records have passed, so it is
            // counted when the next one opens or the staff ends. Clearing both flags keeps a
            // second call from counting it again.
            auto closeChord = [&] {
                if (inChord) ++(chordHasNotes ? symbols.chords : symbols.rests);
                inChord = chordHasNotes = false;
            };
            for (const std::uint8_t* r = EmfFirstRecord(m_data, 0); r; r = EmfNextRecord(m_data, 0)) {
                if (TagIs(r, "vrte")) {
                    closeChord();
                    inChord = true;
                    ++chordIndex;
                } else if (TagIs(r, "grcn")) {
                    // Takes a number in the same sequence as "vrte", so vrte, grcn, vrte are 0, 1,
                    // 2, but adds nothing to the chord or rest counts.
                    ++chordIndex;
                } else if (TagIs(r, "stem")) {
                    const std::span<const std::uint8_t> bytes(r, r[4]);
                    const CShortRect box = ReadRect16(bytes, rec::hdr::kBoxOffset);
                    const int bits = GetField(bytes, rec::stem::kStemBits);
                    // With the staff at 100 and a box from 10 to 15, x is 100 + 25 / 2 = 112, the
                    // half pixel being dropped. Only the low four bits of the dots field are kept.
                    written.push_back({origin.left + (box.left + box.right) / 2, GetField(bytes, rec::stem::kDuration),
                                       GetField(bytes, rec::stem::kDots) & 0x0F, (bits & rec::stem::kStemUp) != 0, {}});
                    written.back().articulations = GetField(bytes, rec::stem::kArticulations);
                    written.back().fermataBow = GetField(bytes, rec::stem::kFermataBow);
                    written.back().ownFlags = (bits & rec::stem::kOwnFlags) != 0;
                    written.back().chord = chordIndex;
                } else if (TagIs(r, "not~")) {
                    chordHasNotes = true;
                    const std::span<const std::uint8_t> bytes(r, r[4]);
                    if (!written.empty()) {
                        written.back().notes.emplace_back(GetField(bytes, rec::note::kStep),
                                                          GetField(bytes, rec::note::kAccidental));
                        const int head = GetField(bytes, rec::note::kHead);
                        // One head on another staff marks the whole stem, and later heads without
                        // these bits do not clear it.
                        if (head & rec::note::kOnStaffBelow) written.back().otherStaff = 1;
                        if (head & rec::note::kOnStaffAbove) written.back().otherStaff = -1;
                    }
                } else if (TagIs(r, "barl")) {
                    const CShortRect box = ReadRect16(std::span<const std::uint8_t>(r, r[4]), rec::hdr::kBoxOffset);
                    barlines.push_back(origin.left + (box.left + box.right) / 2);
                    barlineKinds.push_back(GetField(std::span<const std::uint8_t>(r, r[4]), rec::barl::kKind));
                } else if (TagIs(r, "clef")) {
                    ++symbols.clefs;
                    // The box is read from bytes 8 onwards of the 16-byte header, and the kind is
                    // the byte right after it. Unlike the signatures' x, this box is moved to page
                    // pixels.
                    CShortRect box = ReadRect16({r, 16}, 8);
                    box.Offset(origin.left, origin.top);
                    clefs.push_back({r[16], box});
                } else if (TagIs(r, "kysg")) {
                    ++symbols.keySignatures;
                    const std::span<const std::uint8_t> bytes(r, r[4]);
                    keys.push_back({GetField(bytes, rec::kysg::kX), GetField(bytes, rec::kysg::kKeyType),
                                    GetField(bytes, rec::kysg::kAccidentalCount)});
                } else if (TagIs(r, "tmsg")) {
                    ++symbols.timeSignatures;
                    const std::span<const std::uint8_t> bytes(r, r[4]);
                    times.push_back({GetField(bytes, rec::tmsg::kX), GetField(bytes, rec::tmsg::kNumerator),
                                     GetField(bytes, rec::tmsg::kDenominator)});
                } else if (TagIs(r, "beam")) {
                    // Only the "beam" record counts, so a beam of four stems with three "bea~"
                    // members adds 1.
                    ++symbols.beams;
                    if (!written.empty()) {
                        written.back().beamId = GetField(std::span<const std::uint8_t>(r, r[4]), rec::beam::kBeamId);
                        written.back().beamStart = true;
                    }
                } else if (TagIs(r, "bea~")) {
                    // A further stem of a beam: its member record names the beam.
                    if (!written.empty())
                        written.back().beamId = GetField(std::span<const std::uint8_t>(r, r[4]), rec::beaMember::kBeamId);
                } else if (IsMark(r)) {
                    ++symbols.marks;
                }
            }
            // No further "vrte" follows the last chord, so it would go uncounted without this
            // call.
            closeChord();
            out.staves.push_back(symbols);
            out.clefs.push_back(std::move(clefs));
            out.keys.push_back(std::move(keys));
            out.times.push_back(std::move(times));
            out.staffRects.push_back(origin);
            // An ascending sort over reverse iterators leaves the notes descending, by step and
            // then by accidental: (3,0), (7,0), (5,1) become (7,0), (5,1), (3,0).
            for (WrittenStem& stem : written) std::sort(stem.notes.rbegin(), stem.notes.rend());
            out.stems.push_back(written);
            out.barlines.push_back(barlines);
            out.barlineKinds.push_back(barlineKinds);
        }
    }
    EmfReleaseSystem(m_data, 0);
}

// m_pPage points at a member of this same object, or stays null on failure. Any angle other than
// exactly 0 goes through the scanned copy.
EngravedPage::EngravedPage(const std::string& file, double degrees) : m_original(LoadEngravedPage(file)) {
    if (!m_original.m_pBits) return;
    if (degrees == 0.0) {
        m_pPage = &m_original;
        return;
    }
    m_bTurned = true;
    if (ScannedCopy(m_resampled, m_turned, m_original, degrees)) m_pPage = &m_resampled;
}

EngravedPage::~EngravedPage() {
    ImgFreeData(&m_resampled);
    ImgFreeData(&m_turned);
    ImgFreeData(&m_original);
}

SignatureValues ValuesOf(const std::vector<WrittenSignature>& written) {
    SignatureValues values;
    for (const WrittenSignature& w : written) values.emplace_back(w.first, w.second);
    return values;
}

// A failed load may leave `page` partly filled, so it is freed and a fresh empty image returned;
// callers test m_pBits.
ImageObject LoadEngravedPage(const std::string& file) {
    ImageObject page;
    if (ImgLoadTiffFile(SourcePath("tests/data/recognition") / file, &page) == 0) return page;
    ImgFreeData(&page);
    return ImageObject{};
}

ImageObject LoadEngravedBand(const std::string& file, int top, int height) {
    ImageObject page = LoadEngravedPage(file);
    if (!page.m_pBits) return ImageObject{};
    ImageObject band;
    const int result = ImgCropBilevel(&band, &page, 0, top, ImgGetWidth(&page), height);
    // The full page is freed before the crop's result is looked at, so both outcomes release it.
    ImgFreeData(&page);
    if (result == 0) return band;
    ImgFreeData(&band);
    return ImageObject{};
}

PageRecognition RecognizeEngravedBand(const std::string& file, int top, int height) {
    ImageObject band = LoadEngravedBand(file, top, height);
    if (!band.m_pBits) return {};
    // A new harness for each call gives every band an empty score of its own.
    RecognitionHarness harness;
    PageRecognition result = harness.Recognize(band);
    ImgFreeData(&band);
    return result;
}

std::vector<std::string> PageDriverStepNames() {
    std::vector<std::string> names;
    for (const RecognitionStep& row : RecognitionSteps())
        if (row.level == StepLevel::PageDriver) names.emplace_back(row.name);
    return names;
}

}  // namespace lyr::test
