// The slab pool events live in: sizes and alignment, reuse of freed slots,
// emptied slabs kept as spares up to a limit, and poisoned free slots under
// the sanitizer.

#include "midi/sequencer/SlabPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#if LYR_SLAB_POOL_POISONS
#include <sanitizer/asan_interface.h>
#endif

namespace lyr::test {
namespace {

TEST(SlabPoolTest, ObjectsOfEverySizeAreDistinctAlignedAndWholeUntilFreed) {
    SlabPool pool;
    std::vector<std::pair<void*, std::size_t>> objects;
    for (std::size_t size : {1u, 16u, 17u, 56u, 72u, 255u, 256u, 257u, 1000u}) {
        for (int i = 0; i < 50; ++i) {
            void* object = pool.Allocate(size);
            ASSERT_NE(object, nullptr) << size;
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(object) % 16, 0u) << size;
            std::memset(object, static_cast<int>(objects.size() & 0xFF), size);
            objects.emplace_back(object, size);
        }
    }
    std::set<void*> distinct;
    for (const auto& [object, size] : objects) distinct.insert(object);
    EXPECT_EQ(distinct.size(), objects.size());
    // Nothing overlapped: each object still holds its own bytes.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const auto* bytes = static_cast<const std::uint8_t*>(objects[i].first);
        for (std::size_t b = 0; b < objects[i].second; ++b) ASSERT_EQ(bytes[b], i & 0xFF) << i;
    }
    EXPECT_EQ(pool.LiveCount(), 7u * 50);  // the two larger sizes come from the heap
    EXPECT_EQ(pool.SlabCount(), 5u);       // one slab per size class used: 1 and 16, 17, 56, 72, 255 and 256
    for (const auto& [object, size] : objects) pool.Free(object, size);
    EXPECT_EQ(pool.LiveCount(), 0u);
}

TEST(SlabPoolTest, AFreedSlotIsHandedOutAgainForItsSizeClassOnly) {
    SlabPool pool;
    void* first = pool.Allocate(72);
    void* second = pool.Allocate(72);
    pool.Free(first, 72);
    EXPECT_NE(pool.Allocate(56), first);  // another size class
    EXPECT_EQ(pool.Allocate(80), first);  // 72 and 80 share a class
    pool.Free(second, 72);
    EXPECT_EQ(pool.Allocate(72), second);
}

TEST(SlabPoolTest, FreedSlotsOfAFullSlabAreUsedBeforeANewSlab) {
    SlabPool pool;
    std::vector<void*> objects;
    while (pool.SlabCount() < 2) objects.push_back(pool.Allocate(64));
    // The second slab is being filled; two objects of the first are freed.
    pool.Free(objects[3], 64);
    pool.Free(objects[7], 64);
    std::set<void*> reused;
    while (pool.SlabCount() < 3 && reused.size() < 2) {
        void* object = pool.Allocate(64);
        if (object == objects[3] || object == objects[7]) reused.insert(object);
    }
    EXPECT_EQ(reused.size(), 2u);
    EXPECT_EQ(pool.SlabCount(), 2u);
}

TEST(SlabPoolTest, AnEmptiedSlabIsKeptAsASpareForAnySize) {
    SlabPool pool;
    std::vector<void*> objects;
    while (pool.SlabCount() < 4) objects.push_back(pool.Allocate(100));
    for (void* object : objects) pool.Free(object, 100);
    // The slab being filled stays with its size; the others wait as spares.
    EXPECT_EQ(pool.SlabCount(), 1u);
    EXPECT_EQ(pool.SpareCount(), 3u);
    EXPECT_EQ(pool.LiveCount(), 0u);

    // Another size takes a spare, starting at its beginning again.
    auto* spare = static_cast<std::uint8_t*>(pool.Allocate(40));
    EXPECT_EQ(pool.SpareCount(), 2u);
    EXPECT_EQ(pool.SlabCount(), 2u);
    const auto slabStart = reinterpret_cast<std::uintptr_t>(spare) & ~(SlabPool::kSlabBytes - 1);
    EXPECT_LT(reinterpret_cast<std::uintptr_t>(spare) - slabStart, 128u);
    std::memset(spare, 0xAB, 40);

    pool.ReleaseSpares();
    EXPECT_EQ(pool.SpareCount(), 0u);
    EXPECT_EQ(pool.SlabCount(), 2u);
    EXPECT_EQ(spare[39], 0xAB);
}

TEST(SlabPoolTest, SparesBeyondTheLimitGoBackToTheHeap) {
    SlabPool pool(2);
    std::vector<void*> objects;
    while (pool.SlabCount() < 6) objects.push_back(pool.Allocate(256));
    for (void* object : objects) pool.Free(object, 256);
    EXPECT_EQ(pool.SpareCount(), 2u);
    EXPECT_EQ(pool.SlabCount(), 1u);
}

TEST(SlabPoolTest, SlotsNotInUseArePoisonedUnderTheSanitizer) {
#if LYR_SLAB_POOL_POISONS
    SlabPool pool;
    auto* object = static_cast<std::uint8_t*>(pool.Allocate(48));
    EXPECT_FALSE(__asan_region_is_poisoned(object, 48));
    EXPECT_TRUE(__asan_address_is_poisoned(object + 48));  // the slab's untouched room
    pool.Free(object, 48);
    EXPECT_TRUE(__asan_address_is_poisoned(object));
    EXPECT_EQ(pool.Allocate(48), object);
    EXPECT_FALSE(__asan_region_is_poisoned(object, 48));
#else
    GTEST_SKIP() << "only AddressSanitizer builds poison";
#endif
}

}  // namespace
}  // namespace lyr::test
