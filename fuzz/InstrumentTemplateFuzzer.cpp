// Reads arbitrary text as an instrument template file into a table that
// starts as the built-in one. Whatever the file holds, the count stays within
// the table, every name and abbreviation keeps a terminating NUL, and a
// refused file leaves a table the built-in one can replace. Whatever table
// the read leaves is written and read back unchanged.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "model/score/InstrumentTable.h"
#include "model/setup/InstrumentTemplates.h"
#include "store/blocks/BlockLayouts.h"

using lyr::fuzz::Check;

namespace {

bool HasTerminator(std::span<const std::uint8_t> field) {
    return std::find(field.begin(), field.end(), std::uint8_t{0}) != field.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lyr::layout::instruments;
    std::vector<std::uint8_t> bytes(kSize);
    const lyr::CInstrumentTable table(bytes);
    table.LoadBuiltin();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool taken = lyr::ParseInstrumentTemplates(table, text);
    Check(table.Count() >= 1 && table.Count() <= kMaxEntries);
    for (int i = 0; i < table.Count(); ++i) {
        const auto entry = table.EntryBytes(i);
        Check(HasTerminator(entry.subspan(kName, kNameSize)));
        Check(HasTerminator(entry.subspan(kAbbreviation, kAbbreviationSize)));
    }
    const std::string written = lyr::FormatInstrumentTemplates(table);
    std::vector<std::uint8_t> again(kSize);
    const lyr::CInstrumentTable reread(again);
    Check(lyr::ParseInstrumentTemplates(reread, written));
    Check(lyr::FormatInstrumentTemplates(reread) == written);
    if (!taken) Check(table.LoadBuiltin() == 1);
    return 0;
}
