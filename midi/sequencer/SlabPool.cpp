/*
 * Hands out fixed-size slots from slabs that are aligned to their own size, so that Free can find
 * a slab's head from the slot address alone. A slab in use is its class's current one, on the
 * class's roomy list, or full and on neither. Free moves a full slab to the roomy list and an
 * emptied one to Retire, and AllocateSlowly turns to the roomy list before NewSlab. Whatever its
 * state, a slab stays on the m_pAll list until ReleaseSlab.
 */
#include "midi/sequencer/SlabPool.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

#if LYR_SLAB_POOL_POISONS
#include <sanitizer/asan_interface.h>
#define LYR_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define LYR_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define LYR_POISON(address, size) ((void)(address), (void)(size))
#define LYR_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace lyr {

// Slabs go back even with live slots in them, and no destructor of an object stored there is run.
SlabPool::~SlabPool() {
    while (m_pAll) ReleaseSlab(m_pAll);
}

// A whole slot must fit: with 256-byte slots and untouched at 65,344, the next would end at
// 65,600, past the 65,536 of the slab.
bool SlabPool::HasRoom(const Slab& slab) const {
    return slab.freeSlots || slab.untouched + slab.slotSize <= kSlabBytes;
}

SlabPool::Slab* SlabPool::NewSlab(std::uint32_t slotSize) {
    Slab* slab = m_pSpares;
    if (slab) {
        // A spare never left the m_pAll list or m_nSlabs, so only a fresh slab is linked and
        // counted below.
        m_pSpares = slab->next;
        --m_nSpares;
    } else {
        // The alignment equal to the size is what the address mask in Free depends on.
        void* memory = std::aligned_alloc(kSlabBytes, kSlabBytes);
        if (!memory) return nullptr;
#ifdef MADV_POPULATE_WRITE
        // Its pages in one call rather than a fault each (nothing lost when
        // the system cannot).
        madvise(memory, kSlabBytes, MADV_POPULATE_WRITE);
#endif
        slab = new (memory) Slab;
        slab->nextOfAll = m_pAll;
        if (m_pAll) m_pAll->prevOfAll = slab;
        m_pAll = slab;
        ++m_nSlabs;
    }
    slab->prev = slab->next = nullptr;
    slab->freeSlots = nullptr;
    slab->live = 0;
    slab->listed = false;
    slab->slotSize = slotSize;
    slab->untouched = sizeof(Slab);
    LYR_POISON(reinterpret_cast<std::uint8_t*>(slab) + sizeof(Slab), kSlabBytes - sizeof(Slab));
    return slab;
}

// The slab must be off the roomy list by now, since its next link is reused for the spares.
void SlabPool::Retire(Slab* slab) {
    if (m_nSpares >= m_nSpareLimit) {
        ReleaseSlab(slab);
        return;
    }
    slab->next = m_pSpares;
    m_pSpares = slab;
    ++m_nSpares;
}

void SlabPool::ReleaseSpares() {
    while (Slab* slab = m_pSpares) {
        // The link lies inside the slab, so it is read before the slab is freed.
        m_pSpares = slab->next;
        --m_nSpares;
        ReleaseSlab(slab);
    }
}

void SlabPool::ReleaseSlab(Slab* slab) {
    if (slab->prevOfAll) slab->prevOfAll->nextOfAll = slab->nextOfAll;
    else m_pAll = slab->nextOfAll;
    if (slab->nextOfAll) slab->nextOfAll->prevOfAll = slab->prevOfAll;
    --m_nSlabs;
    LYR_UNPOISON(slab, kSlabBytes);
    slab->~Slab();
    std::free(slab);
}

void SlabPool::Unlist(SizeClass& sizeClass, Slab* slab) {
    if (slab->prev) slab->prev->next = slab->next;
    else sizeClass.roomy = slab->next;
    if (slab->next) slab->next->prev = slab->prev;
    slab->prev = slab->next = nullptr;
    slab->listed = false;
}

void* SlabPool::AllocateSlowly(std::size_t size) noexcept {
    if (size > kLargestSlot) return ::operator new(size, std::nothrow);
    // Sizes 1 to 16 give class 0, 17 gives 1 and 256 gives 15; a size of 0 shares class 0. A
    // request for 40 bytes lands in class 2, with 48-byte slots.
    const std::size_t index = size == 0 ? 0 : (size - 1) / kGranule;
    SizeClass& sizeClass = m_classes[index];
    Slab* slab = sizeClass.current;
    if (!slab || !HasRoom(*slab)) {
        // A full slab leaves the class's hands until something in it is freed.
        slab = sizeClass.roomy;
        if (slab) Unlist(sizeClass, slab);
        else slab = NewSlab(static_cast<std::uint32_t>((index + 1) * kGranule));
        if (!slab) return nullptr;
        sizeClass.current = slab;
    }
    void* address;
    if (slab->freeSlots) {
        address = slab->freeSlots;
        // The link to the next free slot is stored in the slot itself, so the poison must go
        // before it is read.
        LYR_UNPOISON(address, slab->slotSize);
        slab->freeSlots = *static_cast<void**>(address);
    } else {
        address = reinterpret_cast<std::uint8_t*>(slab) + slab->untouched;
        slab->untouched += slab->slotSize;
        LYR_UNPOISON(address, slab->slotSize);
    }
    return Taken(*slab, address);
}

void SlabPool::Free(void* address, std::size_t size) noexcept {
    if (!address) return;
    if (size > kLargestSlot) {
        ::operator delete(address);
        return;
    }
    // Clearing the low 16 bits leads to the head: 0x7A13450 becomes 0x7A10000.
    auto* slab = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(address) & ~(kSlabBytes - 1));
    SizeClass& sizeClass = m_classes[slab->slotSize / kGranule - 1];
    --slab->live;
    --m_nLive;
    *static_cast<void**>(address) = slab->freeSlots;
    slab->freeSlots = address;
    LYR_POISON(address, slab->slotSize);
    // The slab being filled stays in place even when it is empty.
    if (slab == sizeClass.current) return;
    if (slab->live == 0) {
        if (slab->listed) Unlist(sizeClass, slab);
        Retire(slab);
    } else if (!slab->listed) {
        slab->next = sizeClass.roomy;
        if (sizeClass.roomy) sizeClass.roomy->prev = slab;
        sizeClass.roomy = slab;
        slab->listed = true;
    }
}

}  // namespace lyr
