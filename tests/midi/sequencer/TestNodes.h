#pragma once
// Tests name nodes by their index: a node compares with an index here (never
// in the sequencer itself), prints as its index, and N(i) makes one.

#include <cstdint>
#include <ostream>

#include "midi/sequencer/HandleList.h"

namespace lyr {

inline bool operator==(MidiNode node, std::uint32_t index) { return node.Index() == index; }
inline void PrintTo(MidiNode node, std::ostream* os) { *os << "node " << node.Index(); }

namespace test {
constexpr MidiNode N(std::uint32_t index) { return MidiNode(index); }
}  // namespace test

}  // namespace lyr
