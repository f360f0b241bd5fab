// The time signature of every system: a reading after the clef and key of
// each staff, a vote across the staves, the symbol forms confirmed staff by
// staff, one result per staff.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "recognition/localizer/PageStages.h"
#include "recognition/notes/SignatureProfiles.h"
#include "recognition/notes/TimeSignatureSearch.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {
namespace {

constexpr int kNoReading = -32768;
constexpr int kHistogram = 20;

struct Mode {
    int index = 0;
    int count = 0;
};

// The most frequent index 1 … 19, the higher on equal counts; an 8 or 9
// no more frequent than 3 gives way to 3.
Mode ModeOf(const std::array<int, kHistogram>& counts) {
    Mode m;
    for (int i = 1; i < kHistogram; ++i) {
        if (counts[static_cast<std::size_t>(i)] >= m.count) m = {i, counts[static_cast<std::size_t>(i)]};
    }
    if ((m.index == 8 || m.index == 9) && m.count == counts[3]) m.index = 3;
    return m;
}

int KeyCountOf(int key) {
    const int n = key > 0 ? key & 0xFF : 0;
    return n >= 8 ? 0 : n;
}

// The readings of one system: per staff the time value read after its key,
// its box in boxes[8], the box's left edge where a time was read, and where
// the time takes effect when it was read before a start repeat's bar (0:
// at the sign). Where `only` is given, only the staves that read that value
// read again, for digits alone, at the place the value was read.
struct SystemReadings {
    std::vector<int> value;
    std::vector<int> x;
    std::vector<int> place;
};

void ReadSystemTimes(int first, int count, SignatureSlot& slot, PageStaveTable& staves, const AnalysisPage& runs,
                     std::span<const BarBefore> before, std::span<std::int16_t> buffer, SystemReadings& readings,
                     int only) {
    for (int i = 0; i < count; ++i) {
        const auto r = static_cast<std::size_t>(i);
        if (only != 0 && readings.value[r] != only) continue;
        const auto s = static_cast<std::size_t>(first + i);
        staves.m_nCurrent = first + i;
        auto& boxes = slot.m_aRecords[s].m_aBoxes;
        const int n = KeyCountOf(slot.m_aKeys[s]);
        boxes[8] = boxes[static_cast<std::size_t>(n)];
        int t = only != 0 ? RecognizeTimeDigits(staves, runs, boxes[8], buffer)
                          : RecognizeTimeSignature(staves, runs, boxes[8], buffer);
        // The digits stand where the symbol was read: ones found further
        // left are other signs (a courtesy key's sharps at a staff's end
        // read as 4 over 2 before the symbol read among them).
        if (only != 0 && std::abs(boxes[8].left - readings.x[r]) > SignatureUnit()) t = 0;
        if (t == 0) boxes[8] = boxes[static_cast<std::size_t>(n)];
        readings.place[r] = 0;
        if (only == 0 && t == 0 && s < before.size() && before[s].left > 0) {
            CShortRect sign{};
            t = TimeSignatureBeforeBar(staves, runs, before[s].left, before[s].from, sign, buffer);
            if (t != 0) {
                boxes[8] = sign;
                readings.place[r] = before[s].after;
            }
        }
        readings.value[r] = t;
        readings.x[r] = t >= 1 ? boxes[8].left : kNoReading;
    }
}

// The value voted for each staff that read a time, the symbol forms
// confirmed on every staff inside the readings' union; whether the system
// keeps it (a quarter of the staves or more confirmed).
bool SettleSystemTime(int first, int count, int value, const SystemReadings& readings, SignatureSlot& slot,
                      PageStaveTable& staves, const AnalysisPage& runs, std::span<std::int16_t> buffer) {
    for (int i = 0; i < count; ++i) {
        const int t = value != 0 && readings.value[static_cast<std::size_t>(i)] != 0 ? value : 0;
        slot.m_aTimes[static_cast<std::size_t>(first + i)] = static_cast<std::int16_t>(t);
    }
    const int u = SignatureUnit();
    if (value != 0 && value < 256) {
        CShortRect all{};
        all.SetEmptyBounds();
        for (int i = 0; i < count; ++i)
            if (readings.x[static_cast<std::size_t>(i)] != kNoReading)
                all.UnionWith(&slot.m_aRecords[static_cast<std::size_t>(first + i)].m_aBoxes[8]);
        for (int i = 0; i < count; ++i) {
            staves.m_nCurrent = first + i;
            const StaffLines lines = CurrentLinesAt(staves, all.left - 2 * u);
            CShortRect box{};
            box.Set(all.left - 2 * u, lines.y[0] - 2 * u, all.right + 2 * u, lines.y[4] + 2 * u);
            const int ok =
                value == kCutTime ? CutTimeCheck(runs, box, lines, buffer) : CommonTimeCheck(runs, box, lines, buffer);
            slot.m_aTimes[static_cast<std::size_t>(first + i)] = static_cast<std::int16_t>(ok ? value : 0);
        }
    }
    int confirmed = 0;
    for (int i = 0; i < count; ++i) confirmed += slot.m_aTimes[static_cast<std::size_t>(first + i)] != 0;
    return value != 0 && confirmed * 4 >= count;
}

// One system: staves [first, first + count).
void RecognizeSystem(int first, int count, SignatureSlot& slot, PageStaveTable& staves, const AnalysisPage& runs,
                     std::span<const BarBefore> before, std::span<std::int16_t> buffer) {
    SystemReadings readings{std::vector<int>(static_cast<std::size_t>(count), 0),
                            std::vector<int>(static_cast<std::size_t>(count), kNoReading),
                            std::vector<int>(static_cast<std::size_t>(count), 0)};
    ReadSystemTimes(first, count, slot, staves, runs, before, buffer, readings, 0);
    int value = VoteSystemTime(readings.value);
    bool kept = SettleSystemTime(first, count, value, readings, slot, staves, runs, buffer);
    if (!kept && value != 0 && value < 256) {
        // A symbol no staff confirms may be a digit pair whose strokes meet
        // down the middle spaces (the jazz-style 6 over 8, read as cut time
        // where the search starts right before it): the staves that read it
        // read digits instead.
        ReadSystemTimes(first, count, slot, staves, runs, before, buffer, readings, value);
        value = VoteSystemTime(readings.value);
        kept = SettleSystemTime(first, count, value, readings, slot, staves, runs, buffer);
    }
    if (!kept) {
        for (int i = 0; i < count; ++i) {
            const auto s = static_cast<std::size_t>(first + i);
            auto& boxes = slot.m_aRecords[s].m_aBoxes;
            const int n = KeyCountOf(slot.m_aKeys[s]);
            const int x = n >= 1 ? boxes[static_cast<std::size_t>(n)].right : -boxes[0].right;
            boxes[8].left = boxes[8].right = static_cast<std::int16_t>(x);
        }
        return;
    }
    const std::vector<int>& readingX = readings.x;
    const auto firstReading = std::find_if(readingX.begin(), readingX.end(), [](int x) { return x != kNoReading; });
    if (firstReading == readingX.end()) return;
    const auto referenceIndex = static_cast<std::size_t>(firstReading - readingX.begin());
    const CShortRect reference = slot.m_aRecords[static_cast<std::size_t>(first) + referenceIndex].m_aBoxes[8];
    const int numerator = value >> 8, denominator = value & 0xFF;
    for (int i = 0; i < count; ++i) {
        auto& box = slot.m_aRecords[static_cast<std::size_t>(first + i)].m_aBoxes[8];
        int place = readings.place[static_cast<std::size_t>(i)];
        if (readingX[static_cast<std::size_t>(i)] == kNoReading) {
            box.left = reference.left;
            box.right = reference.right;
            place = readings.place[referenceIndex];
        }
        LocAddTimeResult(i == 0, first + i, box, numerator, denominator, place);
    }
}

}  // namespace

int VoteSystemTime(std::span<const int> readings) {
    std::array<int, kHistogram> numerators{}, denominators{}, symbols{};
    const int c = static_cast<int>(readings.size());
    for (int t : readings) {
        if (t >= 256) {
            if ((t >> 8) < kHistogram) ++numerators[static_cast<std::size_t>(t >> 8)];
            if ((t & 0xFF) < kHistogram) ++denominators[static_cast<std::size_t>(t & 0xFF)];
        } else if (t > 0 && t < kHistogram) {
            ++symbols[static_cast<std::size_t>(t)];
        }
    }
    const Mode num = ModeOf(numerators), den = ModeOf(denominators), sym = ModeOf(symbols);
    if (sym.count > num.count || sym.count > den.count)
        return sym.count != 0 && sym.count >= (c + 1) / 2 ? sym.index : 0;
    if (num.count == 0 || den.count == 0) return 0;
    const int k = std::clamp(c, 1, 2);
    const int votes = num.count + den.count;
    if (num.index == 8 ? votes <= k : votes < k) return 0;
    return num.index * 256 + den.index;
}

void RecognizeSystemTimeSignatures(ScoreData data, int row, StaveContext& /*context*/, TransferBuffers& buffers,
                                   SignatureSlot& slot, PageStaveTable& staves, const AnalysisPage& runs,
                                   std::span<const BarBefore> before) {
    const std::span<std::int16_t> buffer = SignatureProfileBuffer(buffers);
    const int saved = staves.m_nCurrent;
    const int tableStaves = std::clamp(staves.m_nStaves, 0, kSignatureStaves);
    int first = 0;
    for (int system = 0; EmfSeekSystem(data, row, system == 0 ? 0 : kSeekNext) > 0; ++system) {
        const int count = std::min(EmfStaffCount(data, row), tableStaves - first);
        if (count <= 0) break;
        RecognizeSystem(first, count, slot, staves, runs, before, buffer);
        first += count;
    }
    EmfReleaseSystem(data, row);
    staves.m_nCurrent = saved;
}

}  // namespace lyr
