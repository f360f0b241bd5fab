#pragma once
// The rhythm error check's walk through the measures of one staff: a
// measure runs from a barline (or the staff's start) to the next barline or
// the staff's end, and the time signatures met on the way are taken up.

#include <cstdint>
#include <span>

namespace lyr {

class CEMFScore;

// A time signature as the check counts it (4/4 until a "tmsg" says otherwise).
struct MeterFraction {
    int numerator = 4;
    int denominator = 4;
};

// The time signature of a "tmsg" record into `meter`: numerator 0 is the
// symbol (cut time with denominator 2, else common time). A denominator of
// 0 names no time: `meter` keeps the signature before it.
void ReadTimeSignature(std::span<const std::uint8_t> record, MeterFraction& meter);

// The next measure of the row's staff after the one that ends at `current`
// (0: the staff's start): `start` and `current` become its first and last
// records. At the staff's start, records before the first barline make a
// measure only when a clef or a stem stands among them. False at the end.
bool ErrorCheckNextMeasure(CEMFScore& score, int row, int& start, int& current, MeterFraction& meter);

}  // namespace lyr
