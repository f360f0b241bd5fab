#pragma once
// Storage for many small objects of a few sizes, made and freed one by one:
// the events of a song. Objects of one size class (16-byte steps up to
// kLargestSlot) are carved out of slabs of kSlabBytes, and a freed slot is
// handed out again before its slab's untouched room. A slab in which nothing
// is in use any more (but the one being filled) is kept as a spare for any
// size class, up to kSpareSlabs of them by default, and beyond that goes
// back to the heap: the events of a song closed make those of the next one
// without asking the system for memory and touching it for the first time,
// which costs more than making the events. Larger objects come from the heap.
//
// Not thread-safe: one pool serves one thread.
//
// Under AddressSanitizer every slot not in use is poisoned: a use of a freed
// object is caught until its slot is handed out again.

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define LYR_SLAB_POOL_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LYR_SLAB_POOL_POISONS 1
#endif
#endif
#ifndef LYR_SLAB_POOL_POISONS
#define LYR_SLAB_POOL_POISONS 0
#endif

namespace lyr {

// True in AddressSanitizer builds, where the pools poison the slots not in use.
inline constexpr bool kUnderAddressSanitizer = LYR_SLAB_POOL_POISONS != 0;

class SlabPool {
public:
    static constexpr std::size_t kSlabBytes = std::size_t{64} << 10;
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kLargestSlot = 256;
    // 16 MiB: the events of a song of some 200,000.
    static constexpr std::size_t kSpareSlabs = 256;

    // At most `spareSlabs` spares are kept.
    explicit SlabPool(std::size_t spareSlabs = kSpareSlabs) : m_nSpareLimit(spareSlabs) {}
    // Gives every slab back; nothing allocated may be used afterwards.
    ~SlabPool();
    SlabPool(const SlabPool&) = delete;
    SlabPool& operator=(const SlabPool&) = delete;

    // `size` bytes aligned for any object of that size; null when no memory
    // can be had.
    void* Allocate(std::size_t size) noexcept {
        // A slot of the slab being filled, the usual case, is taken here.
        if (!kUnderAddressSanitizer && size != 0 && size <= kLargestSlot) {
            if (Slab* slab = m_classes[(size - 1) / kGranule].current) {
                if (void* address = slab->freeSlots) {
                    slab->freeSlots = *static_cast<void**>(address);
                    return Taken(*slab, address);
                }
                if (slab->untouched + slab->slotSize <= kSlabBytes) {
                    void* address = reinterpret_cast<std::uint8_t*>(slab) + slab->untouched;
                    slab->untouched += slab->slotSize;
                    return Taken(*slab, address);
                }
            }
        }
        return AllocateSlowly(size);
    }
    // Takes back what Allocate gave for the same size; null is ignored.
    void Free(void* address, std::size_t size) noexcept;

    // Gives the spare slabs back to the heap.
    void ReleaseSpares();

    // Slabs in use, spare slabs, and objects allocated from slabs and not
    // yet freed.
    std::size_t SlabCount() const { return m_nSlabs - m_nSpares; }
    std::size_t SpareCount() const { return m_nSpares; }
    std::size_t LiveCount() const { return m_nLive; }

private:
    // The head of a slab, at its start; the slots follow.
    struct alignas(kGranule) Slab {
        Slab* prev = nullptr;  // in its class's roomy list
        Slab* next = nullptr;  // in that list or the spares
        Slab* nextOfAll = nullptr;
        Slab* prevOfAll = nullptr;
        void* freeSlots = nullptr;    // linked through each free slot's first bytes
        std::uint32_t untouched = 0;  // offset of the first slot never handed out
        std::uint32_t slotSize = 0;
        std::uint32_t live = 0;
        bool listed = false;  // in the roomy list
    };
    // The slab being filled, and the other slabs with freed slots to hand out.
    struct SizeClass {
        Slab* current = nullptr;
        Slab* roomy = nullptr;
    };
    static constexpr std::size_t kClasses = kLargestSlot / kGranule;

    void* Taken(Slab& slab, void* address) {
        ++slab.live;
        ++m_nLive;
        return address;
    }
    void* AllocateSlowly(std::size_t size) noexcept;
    Slab* NewSlab(std::uint32_t slotSize);
    // A slab nothing in it uses any more: a spare, or back to the heap.
    void Retire(Slab* slab);
    void ReleaseSlab(Slab* slab);
    void Unlist(SizeClass& sizeClass, Slab* slab);
    bool HasRoom(const Slab& slab) const;

    std::array<SizeClass, kClasses> m_classes{};
    Slab* m_pAll = nullptr;  // every slab, for the destructor
    Slab* m_pSpares = nullptr;
    std::size_t m_nSlabs = 0;
    std::size_t m_nSpares = 0;
    std::size_t m_nSpareLimit;
    std::size_t m_nLive = 0;
};

}  // namespace lyr
