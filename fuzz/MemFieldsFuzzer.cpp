// Drives movable blocks and the field readers with a script taken from the
// input, against a plain vector model of every block: any difference, any
// stale handle that still reaches memory, any leak aborts.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/core/ByteFields.h"
#include "platform/core/MemBlock.h"

using lyr::fuzz::Check;

namespace {

using lyr::ByteReader;
using lyr::Endian;
using lyr::MemBlock;

// Each entry pairs a movable block with a vector that must hold the same bytes. The main loop
// takes one code byte per operation: its low three bits choose the operation and its top bit the
// byte order. Operations change or read both sides alike through WriteBoth, ReadBoth and
// ParseBoth, and operation 7 compares all live blocks in full. Handles of freed blocks are kept
// aside so that the same operation can test that they stay dead.
struct Live {
    MemBlock block;
    std::vector<std::uint8_t> model;
};

// The answers are compared as well as the bytes, so a write that does not fit must be refused on
// both sides. The model is written inside the Check argument, which is evaluated on every call
// because Check is a function.
template <typename T>
void WriteBoth(Live& live, std::size_t offset, std::uint64_t value, Endian endian) {
    auto span = live.block.LockSpan();
    const bool wrote = lyr::WriteField<T>(span, offset, static_cast<T>(value), endian);
    live.block.Unlock();
    Check(wrote == lyr::WriteField<T>(live.model, offset, static_cast<T>(value), endian));
}

template <typename T>
void ReadBoth(Live& live, std::size_t offset, Endian endian) {
    auto span = live.block.LockSpan();
    const auto fromBlock = lyr::ReadField<T>(span, offset, endian);
    live.block.Unlock();
    Check(fromBlock == lyr::ReadField<T>(live.model, offset, endian));
}

// Reads the block's bytes as a sequence of mixed-width fields with both readers.
void ParseBoth(Live& live, ByteReader& script) {
    auto span = live.block.LockSpan();
    ByteReader a(span), b(live.model);
    for (int i = 0; i < 16 && script.Ok(); ++i) {
        // One byte drives the whole step: 131 has the top bit set and 131 % 5 is 1, so both
        // readers take a big-endian 16-bit value. For strings, 13 gives kind 3 and length 13 % 7 =
        // 6.
        const std::uint8_t step = script.U8();
        a.SetEndian(step & 0x80 ? Endian::Big : Endian::Little);
        b.SetEndian(step & 0x80 ? Endian::Big : Endian::Little);
        switch (step % 5) {
            case 0: Check(a.U8() == b.U8()); break;
            case 1: Check(a.U16() == b.U16()); break;
            case 2: Check(a.U32() == b.U32()); break;
            case 3: Check(a.FixedString(step % 7) == b.FixedString(step % 7)); break;
            case 4: Check(a.Seek(step) == b.Seek(step)); break;
        }
        // State is compared after failed steps too, so running off the end must leave both readers
        // at the same position.
        Check(a.Ok() == b.Ok() && a.Pos() == b.Pos());
    }
    live.block.Unlock();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t liveBefore = lyr::MemLiveBlockCount();
    ByteReader script({data, size});
    std::vector<Live> blocks;
    std::vector<MemBlock> freed;

    for (int op = 0; op < 512 && script.Remaining() > 0; ++op) {
        const std::uint8_t code = script.U8();
        // Every operation but allocation names a block; allocation takes no pick byte.
        const std::size_t pick = (code % 8 == 0 || blocks.empty()) ? 0 : script.U8() % blocks.size();
        const Endian endian = code & 0x80 ? Endian::Big : Endian::Little;
        switch (code % 8) {
            case 0: {
                // Sizes run from 0 to 4095; an empty block must still be a valid one.
                const std::size_t bytes = script.U16() % 4096;
                MemBlock block = MemBlock::Alloc(bytes);
                Check(block && block.Size() == bytes);
                // The model starts as zeros, so a new block has to be zeroed as well.
                blocks.push_back({block, std::vector<std::uint8_t>(bytes)});
                break;
            }
            case 1:
                if (!blocks.empty()) {
                    const std::size_t bytes = script.U16() % 4096;
                    Check(blocks[pick].block.Resize(bytes));
                    // A growing vector fills with zeros, so the bytes Resize adds must be zero
                    // too.
                    blocks[pick].model.resize(bytes);
                }
                break;
            case 2:
            case 3:
                if (!blocks.empty()) {
                    // Offsets reach 4199, beyond the largest block, so refusals are exercised as
                    // well.
                    const std::size_t offset = script.U16() % 4200;
                    const std::uint64_t value = script.U32();
                    // Code 10 is operation 2, and (10 >> 3) % 3 = 1 picks the 16-bit write.
                    switch ((code >> 3) % 3) {
                        case 0: WriteBoth<std::uint8_t>(blocks[pick], offset, value, endian); break;
                        case 1: WriteBoth<std::int16_t>(blocks[pick], offset, value, endian); break;
                        case 2: WriteBoth<std::uint32_t>(blocks[pick], offset, value, endian); break;
                    }
                }
                break;
            case 4:
                if (!blocks.empty()) {
                    const std::size_t offset = script.U16() % 4200;
                    // Two widths at one offset can differ at the end: in a block of 100 bytes,
                    // offset 97 has room for two bytes but not four.
                    ReadBoth<std::uint16_t>(blocks[pick], offset, endian);
                    ReadBoth<std::int32_t>(blocks[pick], offset, endian);
                }
                break;
            case 5:
                if (!blocks.empty()) ParseBoth(blocks[pick], script);
                break;
            case 6:
                if (!blocks.empty()) {
                    blocks[pick].block.Free();
                    // The handle is kept after Free on purpose; later allocations must not bring
                    // it back to life.
                    freed.push_back(blocks[pick].block);
                    blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(pick));
                }
                break;
            case 7:
                for (MemBlock stale : freed) Check(!stale.IsValid() && stale.Lock() == nullptr);
                for (const Live& live : blocks) {
                    auto span = live.block.LockSpan();
                    // Sizes are compared first, so memcmp cannot run past the model.
                    Check(span.size() == live.model.size() &&
                          (span.empty() || std::memcmp(span.data(), live.model.data(), span.size()) == 0));
                    live.block.Unlock();
                }
                break;
        }
    }

    // Blocks the script left alive are freed here, so any count left over is a leak.
    for (Live& live : blocks) live.block.Free();
    Check(lyr::MemLiveBlockCount() == liveBefore);
    return 0;
}
