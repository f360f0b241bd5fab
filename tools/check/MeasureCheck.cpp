/*
 * Adds up the stem durations of each voice in one measure and compares the sums with the time
 * signature. CheckMeasure first lets multi-measure rests pass, then sorts the voices into too long
 * and incomplete, and fills the fault only when one of the lists has an entry. Offsets are
 * inclusive at both ends, so the barlines around the measure are among the records visited; they
 * add nothing to the sums but supply the measure number.
 */
#include "tools/check/MeasureCheck.h"

#include <cstdlib>
#include <vector>

#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "notation/edit/operations/ScoreNotes.h"
#include "store/edits/MeasureNumbers.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

constexpr int kVoiceBits = 0x3F;

// Voices are stored from 0 and shown from 1: {0, 2} becomes "1, 3".
std::string VoiceList(const std::vector<int>& voices) {
    std::string text;
    for (const int voice : voices) {
        if (!text.empty()) text += ", ";
        text += std::to_string(voice + 1);
    }
    return text;
}

// The measure number of a barline at the offset, -1 when the record is none.
int BarlineNumber(CEMFScore& score, int row, int offset) {
    const std::uint8_t* record = CScoreElement(&score, row, offset).GetData();
    if (record == nullptr || RecordTag(record) != tag::kBarl) return -1;
    score.SelectContext();
    // The number can be negative, as for a barline that closes its system. The absolute value
    // keeps such a number apart from the -1 that means no barline.
    return std::abs(EmfBarlineMeasure(score.GetData(), row, RecordSpanOf(record)));
}

}  // namespace

std::array<CRational, 4> ErrorCheckVoiceDurations(CEMFScore& score, int row, int start, int end,
                                                  const MeterFraction& meter) {
    std::array<CRational, 4> sums{};
    // Stems are left out from a "grcn" record until the next "vrte" record, so grace notes take no
    // time from the measure.
    bool grace = false;
    CScoreElement walk(&score, row, start);
    for (int at = start; at >= 0 && at <= end; at = walk.Next()) {
        const std::uint8_t* record = walk.GetData();
        if (record == nullptr) break;
        const std::uint32_t kind = RecordTag(record);
        if (kind == tag::kVrte) grace = false;
        if (kind == tag::kGrcn) grace = true;
        if (kind != tag::kStem || grace) continue;
        const int voice = GetField(RecordSpanOf(record), rec::stem::kVoice) & kVoiceBits;
        // The masked voice can be as high as 63 but there are only four sums; stems of higher
        // voices are not counted.
        if (voice >= static_cast<int>(sums.size())) continue;
        const NoteDuration length = StemDuration(score, row, at, meter.numerator, meter.denominator);
        sums[static_cast<std::size_t>(voice)].Add(static_cast<std::uint32_t>(length.numerator),
                                                  static_cast<std::uint32_t>(length.denominator));
    }
    return sums;
}

bool CheckMeasure(CEMFScore& score, int row, int start, int end, const MeterFraction& meter, MeasureFault& fault) {
    CScoreElement walk(&score, row, start);
    for (int at = start; at >= 0 && at <= end; at = walk.Next()) {
        const std::uint8_t* record = walk.GetData();
        if (record == nullptr) break;
        if (RecordTag(record) == tag::kStem &&
            (GetField(RecordSpanOf(record), rec::stem::kDuration) & rec::stem::kMultiMeasureRest) != 0) {
            return true;
        }
    }
    const auto sums = ErrorCheckVoiceDurations(score, row, start, end, meter);
    const auto n = static_cast<std::uint32_t>(meter.numerator), d = static_cast<std::uint32_t>(meter.denominator);
    std::vector<int> tooLong, incomplete;
    for (int voice = 0; voice < static_cast<int>(sums.size()); ++voice) {
        const CRational& sum = sums[static_cast<std::size_t>(voice)];
        // A sum of 0 means the voice has no counted notes here, so it is not reported as
        // incomplete.
        if (sum.Numerator() == 0) continue;
        // In 4/4 a voice adding up to 5/4 is too long and one adding up to 3/4 is incomplete; an
        // exact 4/4 enters neither list.
        if (sum.IsGreaterThan(n, d)) {
            tooLong.push_back(voice);
        } else if (sum.IsLessThan(n, d)) {
            incomplete.push_back(voice);
        }
    }
    if (tooLong.empty() && incomplete.empty()) return true;

    fault = MeasureFault{};
    fault.scorePart = score.GetCurPart(row) + 1;
    fault.staff = score.GetCurStaff(row) + 1;
    // The barline that opens the measure numbers it, else the one that closes it.
    int number = BarlineNumber(score, row, start);
    // The closing barline carries the number of the measure it opens, hence one less: a closing 5
    // means measure 4. With no barline at either end this gives -2, and the fault's measure text
    // stays empty.
    if (number < 0) number = BarlineNumber(score, row, end) - 1;
    const int shown = number > 0 ? score.AddOffset(number) : 0;
    if (shown != 0) fault.measure = std::to_string(shown);
    // Only the list that decides the message is shown: with voice 1 too long and voice 2
    // incomplete, the text is "1".
    fault.voices = VoiceList(tooLong.empty() ? incomplete : tooLong);
    fault.message = tooLong.empty() ? kIncompleteMeasureMessage : kVoicesTooLongMessage;
    return false;
}

}  // namespace lyr
