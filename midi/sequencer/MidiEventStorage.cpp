// Where events live: one slab pool for the events of every song. Events are
// made and freed on the thread that owns the songs (the timer module's and
// MIDI thru's threads never see them).
//
// Under AddressSanitizer each event comes from the heap on its own, so that
// the sanitizer still sees a use after free, a second free or a leak of any
// event; the pool itself is checked by its own tests there.

#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiEventPool.h"
#include "midi/sequencer/SlabPool.h"

namespace lyr {

// Never destroyed: events may still be freed while the program exits.
SlabPool& MidiEventPool() {
    static SlabPool* const pool = new SlabPool();
    return *pool;
}

void* CMidiEvent::operator new(std::size_t size) {
    if constexpr (kUnderAddressSanitizer) return ::operator new(size);
    void* address = MidiEventPool().Allocate(size);
    if (!address) throw std::bad_alloc();
    return address;
}

void* CMidiEvent::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if constexpr (kUnderAddressSanitizer) return ::operator new(size, std::nothrow);
    return MidiEventPool().Allocate(size);
}

void CMidiEvent::operator delete(void* address, std::size_t size) noexcept {
    // Unsized: clang declares the sized global delete only with -fsized-deallocation.
    if constexpr (kUnderAddressSanitizer) ::operator delete(address);
    else MidiEventPool().Free(address, size);
}

}  // namespace lyr
