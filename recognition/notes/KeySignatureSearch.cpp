#include "recognition/notes/KeySignatureSearch.h"

#include <algorithm>
#include <cstdlib>

#include "recognition/analysis/KeySignTests.h"
#include "recognition/analysis/ShapeScores.h"
#include "recognition/notes/KeyGroupReading.h"
#include "recognition/notes/SignatureProfiles.h"
#include "recognition/notes/TimeSignatureSearch.h"

namespace lyr {

bool TimeSignatureHere(const PageStaveTable& staves, const AnalysisPage& runs, const CShortRect& box,
                       std::span<std::int16_t> buffer) {
    CShortRect probe = box;
    return TimeSignatureAt(staves, runs, probe, ProfileQuarter(buffer, 0)) != 0;
}

bool TimeSignatureStartsAt(const PageStaveTable& staves, const AnalysisPage& runs, CShortRect from,
                           const CShortRect& sign, std::span<std::int16_t> buffer) {
    return RecognizeTimeSignature(staves, runs, from, buffer) != 0 && from.left <= sign.left + SignatureUnit() &&
           from.right > sign.left;
}

bool FindKeyAccidental(KeySignTest test, const AnalysisPage& runs, CShortRect& box, int position, bool retries,
                       std::span<std::int16_t> buffer) {
    const CShortRect saved = box;
    if (test(runs, box, static_cast<std::int16_t>(position), buffer) != 0) return true;
    const int other = retries ? KeyOctavePosition(position) : 0;
    if (other == 0) return false;
    box = saved;
    return test(runs, box, static_cast<std::int16_t>(other), buffer) != 0;
}

int KeyOctavePosition(int position) {
    if (position <= 130) return position + 7;
    if (position >= 134) return position - 7;
    return 0;
}

int KeySharpsRow(int clef) {
    switch (clef) {
    case 1:
    case 7: return 0;
    case 3: return 2;
    case 4: return 4;
    case 5: return 6;
    case 2:
    case 8: return 8;
    default: return -1;
    }
}

namespace {

// The ink of columns [left, right) in the band a space tall about a staff
// position: what is left of a sign whose strokes are lost shows over the
// staff line's own columns.
BoxProfile LostSignInk(const AnalysisPage& runs, int left, int right, int position, int h,
                       std::span<std::int16_t> buffer) {
    if (right <= left) return {};
    StaveSample lines;
    lines.m_nX = (left + right) / 2;
    CurrentStaveLinesAtX(lines);
    const int y = StaffStepY(position, lines);
    return TakeColumnProfile(runs, left, y - h / 8, right, y + h / 8, ProfileQuarter(buffer, 3));
}

}  // namespace

int MatchKeyAccidentals(const PageStaveTable& staves, const AnalysisPage& runs, const CShortRect& search,
                        CShortRect* found, int row, std::span<std::int16_t> buffer, bool inMeasure) {
    const int h = CurrentStaffHeight(staves), u = SignatureUnit(), limit = SignaturePageWidth() - u;
    const KeyPositionRow& positions = kKeyPositionTable[static_cast<std::size_t>(row)];
    const KeySignTest test = row % 2 == 0 ? KeySharpScore : KeyFlatScore;
    const bool retries = row >= 2 && row <= 7;  // the C-clef rows only
    const std::span<std::int16_t> signBuffer = ProfileQuarter(buffer, 2);

    CShortRect box = search;
    box.right = static_cast<std::int16_t>(
        std::min(search.left + (inMeasure ? (h + 2) / 4 + (h + 1) / 2 : h), limit));
    if (!FindKeyAccidental(test, runs, box, positions[0], retries, signBuffer)) return 0;
    if (!inMeasure && TimeSignatureHere(staves, runs, box, buffer)) return 0;

    int previousLeft = search.left, spacing = 0, middleSpacing = 0;
    box.left = static_cast<std::int16_t>(box.left - u);
    box.right = box.left;
    for (int k = 0; k < 7; ++k) {
        box.right = static_cast<std::int16_t>(std::min(box.right + (h + 4) / 8 + (h + 2) / 4, limit));
        const CShortRect window = box;
        if (!FindKeyAccidental(test, runs, box, positions[static_cast<std::size_t>(k)], retries, signBuffer)) {
            // Packed tightly (and thickened by a page turned and turned
            // back), an accidental's first stroke may stand left of the
            // previous one's right edge: look again a unit further left,
            // for a sign that starts past the previous one's middle.
            if (k == 0) return k;
            box = window;
            box.left = static_cast<std::int16_t>(box.left - u);
            const CShortRect& previous = found[k - 1];
            if (!FindKeyAccidental(test, runs, box, positions[static_cast<std::size_t>(k)], retries, signBuffer) ||
                2 * box.left <= previous.left + previous.right) {
                // A worn sharp, one of its strokes half lost, where the
                // key's spacing puts the next one: past two sharps found,
                // it passes a few points short, at that spacing only.
                box = window;
                if (test != KeySharpScore || k < 2 ||
                    !FindKeyAccidental(KeySharpInRowScore, runs, box, positions[static_cast<std::size_t>(k)], retries,
                                       signBuffer) ||
                    std::abs(box.left - previousLeft - spacing) > u / 2) {
                    if (inMeasure || k == 6) return k;
                    // A sign that lost its strokes (a sharp keeping its
                    // crossbars, a flat its bowl) fails every test; at a
                    // staff's start the key goes on past it: the next sign
                    // found a whole slot on, with ink at the lost one's
                    // place between them, counts the lost one too, unless
                    // a time signature read on from the last sign found
                    // starts there. Only for a key read from its first
                    // sign, which stands right after the clef: one whose
                    // first sign was found further on (the jazz-style
                    // sharps after a C clef, packed so that their third
                    // passes for the first a step off) is walking other
                    // signs than its own, and a whole sign a step off the
                    // next row fails there as a lost one would. What is
                    // left of a lost sign fills on average more than a
                    // sixth of its band (a 24th of the staff); the edges
                    // of lines thickened by a scan or a turn fill less,
                    // though they rise by a few rows too, and took a
                    // jazz-style key of four on to a time signature whose
                    // digit passed for the sixth sign.
                    if (found[0].left - search.left > 5 * h / 8) return k;
                    const int slot = k >= 2 ? spacing : h / 4;
                    box = window;
                    box.left = static_cast<std::int16_t>(box.left + slot);
                    box.right = static_cast<std::int16_t>(std::min(box.right + slot, limit));
                    if (!FindKeyAccidental(test, runs, box, positions[static_cast<std::size_t>(k + 1)], retries,
                                           signBuffer))
                        return k;
                    const int twoGap = box.left - previousLeft;
                    const BoxProfile lost = LostSignInk(runs, found[k - 1].right, box.left,
                                                        positions[static_cast<std::size_t>(k)], h, buffer);
                    if (std::abs(twoGap - 2 * slot) > u || lost.max < lost.min + 3 || 24 * lost.mean < h ||
                        TimeSignatureStartsAt(staves, runs, found[k - 1], box, buffer))
                        return k;
                    const int lostLeft = previousLeft + twoGap / 2;
                    found[k] = CShortRect{static_cast<std::int16_t>(lostLeft), box.top,
                                          static_cast<std::int16_t>(lostLeft + box.right - box.left), box.bottom};
                    spacing = middleSpacing = twoGap - twoGap / 2;
                    previousLeft = lostLeft;
                    ++k;
                }
            }
        }
        // A key's accidentals stand evenly spaced, some engravers a little
        // wider than a quarter of the staff: one as far from the previous as
        // that one from its own is the key's, not a time signature's digit,
        // and so is a second one no more than half a unit further than a
        // quarter of the staff from the first. A page turned and turned back
        // thickens or thins a sign's edge by a column: the spacing holds when
        // it holds between the signs' left edges or between their middles,
        // or where the sign stands within a unit of the place the key's mean
        // spacing from its first sign puts it: one sign's edge measured a
        // column or two off (found a unit further left, or thickened) makes
        // the gap before it short and the next one long.
        const int gap = box.left - previousLeft;
        const int middleGap = k >= 1 ? (box.left + box.right - found[k - 1].left - found[k - 1].right) / 2 : 0;
        const auto even = [&](int measured, int before) {
            return (k >= 2 && measured <= before + u / 2) || (k == 1 && measured <= h / 4 + u / 2);
        };
        const bool onMeanSpacing =
            k >= 2 && std::abs((k - 1) * (box.left - found[0].left) - k * (previousLeft - found[0].left)) <= (k - 1) * u;
        const bool evenlySpaced = even(gap, spacing) || even(middleGap, middleSpacing) || onMeanSpacing;
        // A time signature may follow the key, its first digit in the next
        // accidental's row (the jazz-style 2 of a 2/4 passes for a flat): a
        // sign a whole slot further on (twice the spacing, less a unit) ends
        // the key. At a staff's start the time signature must also be read
        // from there: one pair's spacing measured a couple of columns short
        // (a sign found a unit further left on a page turned and turned
        // back) makes the key's next ordinary step look like a whole slot.
        // Past the first sign, whose spacing is not yet measured, a sign
        // more than half the staff and a unit on ends the key there too:
        // PMX spaces its sharps nearly half the staff apart, and LilyPond's
        // small 2 over 4 after one sharp in the alto clef passes for the
        // second sharp on the middle line, whose bands are too narrow to
        // show the digits' ink; as a time signature read where the spacing
        // breaks it made the sharp no key.
        const bool wholeSlot = k >= 2 ? gap > h / 4 && gap >= 2 * spacing - u : k == 1 && gap > h / 2 + u;
        if (wholeSlot && (inMeasure ? k >= 2 : TimeSignatureStartsAt(staves, runs, found[k - 1], box, buffer)))
            return k;
        // Any other time signature read where the spacing breaks makes the
        // signs found no key. Asked only after the whole slot: a 2 that now
        // reads as a digit where it stands a whole slot past the key's last
        // sign ends the key there and does not unmake it.
        if (!inMeasure && gap > h / 4 && !evenlySpaced && TimeSignatureHere(staves, runs, box, buffer)) return 0;
        if (k >= 1) {
            spacing = gap;
            middleSpacing = middleGap;
        }
        previousLeft = box.left;
        found[k] = box;
        box.left = box.right;
    }
    return 7;
}

int RecognizeKeySignature(const PageStaveTable& staves, const AnalysisPage& runs, int mode, int clef,
                          CShortRect* record, std::span<std::int16_t> buffer) {
    const int row = KeySharpsRow(clef);
    if (row < 0) return 0;
    const int u = SignatureUnit();
    const int x0 = record[0].right;
    CShortRect sharps = record[0], flats = record[0];
    sharps.left = sharps.right = flats.left = flats.right = static_cast<std::int16_t>(x0);
    if (mode == 1) {
        if (clef == 1) sharps.left = static_cast<std::int16_t>(x0 - u);
        if (clef == 1 || clef == 4 || clef == 5 || clef == 7) flats.left = static_cast<std::int16_t>(x0 + u);
    } else {
        // The flat test widens its box u to the left; from a barline's edge
        // that takes in the barline, which then cuts every flat off.
        flats.left = static_cast<std::int16_t>(x0 + u);
    }
    std::array<CShortRect, 7> sharpBoxes{}, flatBoxes{};
    const int ns = MatchKeyAccidentals(staves, runs, sharps, sharpBoxes.data(), row, buffer, mode != 1);
    const int nf = MatchKeyAccidentals(staves, runs, flats, flatBoxes.data(), row + 1, buffer, mode != 1);
    const int key = ChooseKeyReading(ns, sharpBoxes[0].left, nf, flatBoxes[0].left, u);
    if (mode != 0 && (key & 0xFF) < 7) {
        // Signs too worn for their own tests may still read as a group.
        // Inside a staff only after naturals: without them the marks after
        // a barline are as often the next notes' accidentals.
        std::array<CShortRect, 7> groupBoxes{};
        const int group = ReadKeyAsGroup(staves, runs, x0, row, groupBoxes.data(), buffer);
        // Signs their own tests found are the key's: a group of their kind
        // that sets its marks between them (at a pitch wide enough to take
        // in the time signature's digit) is reading other marks. A mark may
        // start before a sign and hold it whole: its run took in the edge of
        // the sign before, or two signs packed at 200 dpi read as one mark.
        const CShortRect* signs = key & kKeySharps ? sharpBoxes.data() : flatBoxes.data();
        const CShortRect* marks = groupBoxes.data();
        const bool keepsSigns =
            (group & 0x300) != (key & 0x300) || std::all_of(signs, signs + (key & 0xFF), [&](const CShortRect& sign) {
                return std::any_of(marks, marks + (group & 0xFF), [&](const CShortRect& mark) {
                    return std::abs(mark.left - sign.left) <= u ||
                           (mark.left <= sign.left && sign.right <= mark.right + u);
                });
            });
        if ((group & 0xFF) > (key & 0xFF) && keepsSigns) {
            std::copy_n(groupBoxes.begin(), group & 0xFF, record);
            return group;
        }
    }
    if (key & kKeySharps) std::copy_n(sharpBoxes.begin(), ns, record);
    if (key & kKeyFlats) std::copy_n(flatBoxes.begin(), nf, record);
    return key;
}

int ChooseKeyReading(int ns, int sharpsLeft, int nf, int flatsLeft, int u) {
    if (ns > 0 && nf > 0) {
        if (sharpsLeft < flatsLeft + u) {
            nf = 0;
        } else {
            ns = 0;
        }
    }
    if (nf < ns) return ns | kKeySharps;
    if (ns < nf) return nf | kKeyFlats;
    return 0;
}

bool KeyChanged(int current, int k, int nat, bool clearOfNotes, bool atStaffEnd) {
    const int count = current > 0 ? current & 0xFF : 0;
    const int kind = current > 0 ? current & 0x300 : 0;
    if (k == 0 && nat == 0) return false;
    if (nat > 0) {
        if (kind == (k & 0x300)) return count >= nat;
        return nat == count;
    }
    if (kind != (k & 0x300)) return clearOfNotes;
    // Fewer of the same kind without naturals (as MuseScore prints some
    // changes): two or more accidentals in the key's order, clear of
    // notes, are no note's accidental, and nor is one at the staff's end,
    // where no note follows.
    if ((k & 0xFF) < count) return clearOfNotes && ((k & 0xFF) >= 2 || atStaffEnd);
    return (k & 0xFF) > count;
}

}  // namespace lyr
