/*
 * Derives a 64-bit number for the running program by walking the note segments of the executable
 * as mapped in memory, and falls back to a hash when they give none. The search runs on the first
 * call; later calls answer the stored number.
 */
#include "platform/core/BuildId.h"

#include <link.h>

#include <cstring>
#include <string_view>

namespace lyr {

namespace {

constexpr std::uint32_t kGnuBuildIdNote = 3;  // NT_GNU_BUILD_ID

std::uint64_t Fnv1a(std::string_view text, std::uint64_t hash = 14695981039346656037ull) {
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The two sizes form a two-character text, hashed on from the hash of the compiler's version
// string.
std::uint64_t FallbackId() {
    const char model[] = {static_cast<char>(sizeof(void*)), static_cast<char>(sizeof(long)), 0};
    return Fnv1a(std::string_view(model, 2), Fnv1a(__VERSION__));
}

// The build id note of the first object dl_iterate_phdr reports: the executable.
int FindBuildId(dl_phdr_info* info, std::size_t, void* out) {
    auto* id = static_cast<std::uint64_t*>(out);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_NOTE) continue;
        const auto* at = reinterpret_cast<const std::uint8_t*>(info->dlpi_addr + segment.p_vaddr);
        std::size_t left = segment.p_memsz;
        while (left >= sizeof(ElfW(Nhdr))) {
            ElfW(Nhdr) note;
            std::memcpy(&note, at, sizeof note);
            // Name and descriptor are padded to four bytes: a length of 5 takes 8, one of 4 stays
            // 4.
            const std::size_t name = (note.n_namesz + 3) & ~std::size_t{3};
            const std::size_t desc = (note.n_descsz + 3) & ~std::size_t{3};
            const std::size_t whole = sizeof note + name + desc;
            // A note longer than what is left ends this segment's walk; later segments are still
            // searched.
            if (whole > left) break;
            if (note.n_type == kGnuBuildIdNote && note.n_namesz == 4 &&
                std::memcmp(at + sizeof note, "GNU", 4) == 0 && note.n_descsz > 0) {
                std::uint8_t bytes[8] = {};
                // An id shorter than eight bytes leaves the high bytes of the number zero.
                std::memcpy(bytes, at + sizeof note + name, note.n_descsz < 8 ? note.n_descsz : 8);
                std::uint64_t value = 0;
                for (int b = 7; b >= 0; --b) value = value << 8 | bytes[b];
                *id = value;
                return 1;
            }
            at += whole;
            left -= whole;
        }
    }
    // A nonzero answer stops dl_iterate_phdr.
    return 1;  // only the first object is the executable
}

}  // namespace

std::uint64_t ProgramBuildId() {
    static const std::uint64_t id = [] {
        std::uint64_t found = 0;
        dl_iterate_phdr(&FindBuildId, &found);
        // Zero stands for "not found", so an id whose first eight bytes are all zero also gets the
        // fallback.
        return found != 0 ? found : FallbackId();
    }();
    return id;
}

}  // namespace lyr
