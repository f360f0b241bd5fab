// Writes the scanner-made copies of one engraved page for the fresh-seed
// corpus (bench/accuracy/ScannerCopies.h) and prints what the seed chose.
//
// Usage: corpus_copies <page-600dpi.pgm> <base> <seed>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/accuracy/ScannerCopies.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: corpus_copies <page-600dpi.pgm> <base> <seed>\n");
        return 2;
    }
    char* end = nullptr;
    const unsigned long seed = std::strtoul(argv[3], &end, 10);
    if (end == argv[3] || *end != '\0') {
        std::fprintf(stderr, "corpus_copies: the seed is a whole number\n");
        return 2;
    }
    lyr::accuracy::ScannerChoices chosen;
    std::string error;
    if (!lyr::accuracy::WriteScannerCopies(argv[1], argv[2], static_cast<std::uint32_t>(seed), chosen, error)) {
        std::fprintf(stderr, "corpus_copies: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: thresholds %d (300 dpi), %d (200 dpi); scan turned by %.2f degrees, threshold %d falling %d "
                "across the page\n",
                argv[2], chosen.threshold300, chosen.threshold200, chosen.degrees, chosen.thresholdScan,
                chosen.unevenness);
    return 0;
}
