/*
 * Converts MIDI tempos from microseconds per quarter note to beats per minute and back in rounded
 * integer arithmetic, then scales by powers of two to beats of another denominator.
 */
#include "midi/views/console/ConsoleTempo.h"

namespace lyr {

int QuarterTempo(std::uint32_t micros) {
    // Half the divisor is added before dividing: 500000 gives 60250000 / 500000 = 120.
    return micros == 0 ? 0 : static_cast<int>((micros / 2 + 60000000u) / micros);
}

std::uint32_t MicrosOfQuarterTempo(int quarterTempo) {
    if (quarterTempo <= 0) return 0;
    const auto q = static_cast<std::uint32_t>(quarterTempo);
    return (q / 2 + 60000000u) / q;
}

double BeatTempo(std::uint32_t micros, int power) {
    const double quarter = QuarterTempo(micros);
    if (power >= 2) return quarter * static_cast<double>(1 << (power - 2));
    return quarter / static_cast<double>(1 << (2 - power));
}

int WholeBeatTempo(std::uint32_t micros, int power) {
    const int quarter = QuarterTempo(micros);
    // Shifting right drops the half: 125 quarters are 62 half-note beats here, 62.5 in BeatTempo.
    return power >= 2 ? quarter << (power - 2) : quarter >> (2 - power);
}

double TempoFactor(bool linked, int numerator, int power) { return linked && numerator == 2 && power == 1 ? 2.0 : 1.0; }

int ShownTempo(double factor, double tempo) { return static_cast<int>(factor * tempo + 0.5); }

int QuarterOfBeatTempo(double tempo, int power) {
    const int rounded = static_cast<int>(tempo + 0.5);
    return power >= 2 ? rounded >> (power - 2) : rounded << (2 - power);
}

}  // namespace lyr
