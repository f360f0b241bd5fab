// Writes the saved bytes of the benchmark score to a file, so that builds of
// the store and file code can be checked to save the same bytes:
//   lyr_bench_score_dump PAGES_PER_PART OUTPUT

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "bench/BenchScore.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PAGES_PER_PART OUTPUT\n", argv[0]);
        return 2;
    }
    const int pages = std::atoi(argv[1]);
    if (pages <= 0) {
        std::fprintf(stderr, "PAGES_PER_PART must be a positive number\n");
        return 2;
    }
    const std::vector<std::uint8_t> bytes = lyr::bench::BuildBenchScore(pages)->Save();
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "could not write %s\n", argv[2]);
        return 1;
    }
    std::printf("%zu bytes\n", bytes.size());
    return 0;
}
