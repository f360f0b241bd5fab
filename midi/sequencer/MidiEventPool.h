#pragma once
// The slab pool the events of every song come from (CMidiEvent's new and
// delete; straight from the heap under AddressSanitizer). The bench gives its
// spare slabs back to measure a read into memory never touched before.

namespace lyr {

class SlabPool;

SlabPool& MidiEventPool();

}  // namespace lyr
