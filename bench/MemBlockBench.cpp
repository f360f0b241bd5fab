// Costs of the block operations the engines run in their inner loops.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/ByteFields.h"
#include "platform/core/MemBlock.h"

namespace {

// Each iteration frees its own block, so the time covers allocation and release together.
void BM_AllocFree(benchmark::State& state) {
    for (auto _ : state) {
        lyr::MemBlock block = lyr::MemBlock::Alloc(static_cast<std::size_t>(state.range(0)));
        benchmark::DoNotOptimize(block);
        block.Free();
    }
}
BENCHMARK(BM_AllocFree)->Arg(64)->Arg(1024)->Arg(16708);

void BM_LockUnlock(benchmark::State& state) {
    // Allocated once outside the loop, so that only the lock and unlock pair is timed.
    lyr::MemBlock block = lyr::MemBlock::Alloc(1024);
    for (auto _ : state) {
        benchmark::DoNotOptimize(block.Lock());
        block.Unlock();
    }
    block.Free();
}
BENCHMARK(BM_LockUnlock);

// A staff stream growing in 1,024-byte steps.
void BM_GrowInSteps(benchmark::State& state) {
    for (auto _ : state) {
        lyr::MemBlock block = lyr::MemBlock::Alloc(1024);
        // 63 resizes, from 2,048 up to 65,536 bytes; one iteration times them all, with the first
        // allocation and the release.
        for (std::size_t size = 2048; size <= 64 * 1024; size += 1024) block.Resize(size);
        block.Free();
    }
}
BENCHMARK(BM_GrowInSteps);

void BM_ReadFields(benchmark::State& state) {
    std::vector<std::uint8_t> bytes(4096, 0x5A);
    for (auto _ : state) {
        // A new reader for each pass starts at the first byte again; 1,024 four-byte reads then
        // use up the 4,096 bytes. The unsigned sum may wrap, which is well defined.
        lyr::ByteReader reader(bytes, lyr::Endian::Big);
        std::uint32_t sum = 0;
        while (reader.Remaining() >= 4) sum += reader.U32();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4096);
}
BENCHMARK(BM_ReadFields);

}  // namespace
