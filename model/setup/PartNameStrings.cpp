/*
 * Both public functions go through PartText, which has EmfPartNameOf point at the name and
 * abbreviation fields and copies the wanted one up to its first zero byte.
 */
#include "model/setup/PartNameStrings.h"

#include <algorithm>

#include "store/parts/PartNames.h"

namespace lyr {

namespace {

// A field filled to its last byte has no zero; the search then stops at the end and the whole
// field is taken.
std::string TextOfField(std::span<const std::uint8_t> field) {
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return std::string(field.begin(), end);
}

// The name (`abbreviation` false) or the abbreviation of the part.
std::string PartText(std::span<std::uint8_t> partTable, int part, const CInstrumentTable& instruments,
                     bool abbreviation) {
    if (!instruments) return {};
    std::span<std::uint8_t> name, abbrev;
    // A failed lookup gives an empty string, which callers cannot tell from a blank name.
    if (!EmfPartNameOf(partTable, instruments.Bytes(), part, &name, &abbrev)) return {};
    return TextOfField(abbreviation ? abbrev : name);
}

}  // namespace

std::string PartNameToCString(std::span<std::uint8_t> partTable, int part, const CInstrumentTable& instruments) {
    return PartText(partTable, part, instruments, false);
}

std::string PartAbbrevToCString(std::span<std::uint8_t> partTable, int part, const CInstrumentTable& instruments) {
    return PartText(partTable, part, instruments, true);
}

}  // namespace lyr
