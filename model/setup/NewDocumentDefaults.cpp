/*
 * Turns the remembered option block into a complete NewScoreSettings. The system type is brought
 * into range once and then decides the margins, the staff template and how the staff table is
 * filled: computed from clamped option values for the custom type, loaded from a built-in template
 * for the others. The page frame is built first, because the paper it settles on selects the
 * template set. The CStaffTable objects are views that write straight into the settings' parts
 * bytes.
 */
#include "model/setup/NewDocumentDefaults.h"

#include <algorithm>

#include "model/score/BuiltinTables.h"
#include "model/score/DocumentSettings.h"
#include "model/score/StaffTable.h"
#include "model/setup/PaperSizes.h"
#include "store/blocks/BlockFields.h"

namespace lyr {

namespace {

using namespace layout;

// The page margins of each system type: left, top, right, bottom (device units).
constexpr PageMargins kTypeMargins[kLastSystemType + 1] = {
    {150, 400, 150, 0},   {150, 400, 150, 0}, {150, 460, 150, 150}, {150, 430, 150, 150}, {150, 400, 150, 0},
    {150, 400, 150, 0},   {150, 400, 150, 0}, {150, 400, 150, 0},   {150, 400, 150, 0},   {150, 400, 150, 0},
    {150, 400, 150, 150}, {150, 400, 150, 0}, {150, 280, 150, 150}, {150, 280, 150, 150}, {150, 400, 150, 0},
    {150, 400, 150, 0},
};

// Stands in when the option block holds 0 for the resolution.
constexpr int kDefaultResolution = 300;
constexpr int kA4 = 2;

int Clamp(int value, int low, int high) { return std::clamp(value, low, high); }

std::array<std::uint8_t, frame::kSize> DefaultFrame(const VovDocumentSettings& block, int type) {
    using namespace newdocument;
    std::array<std::uint8_t, frame::kSize> out{};
    int paper = block.Byte(kPaperType);
    // A 0 from an unfilled block is caught here too, so the size lookups below get a type with
    // real measurements.
    if (paper < 1 || paper > 3) paper = 1;  // custom paper opens as Letter
    const int resolution = block.Word(kResolution) != 0 ? block.Word(kResolution) : kDefaultResolution;
    fld::SetU16(out, frame::kSet, 1);
    fld::SetU16(out, frame::kKind, static_cast<std::uint16_t>(paper));
    fld::SetU16(out, frame::kOrientation, 1);
    out[6] = block.Byte(kFrameByte6);
    out[10] = block.Byte(kFrameByte10);
    fld::SetU16(out, frame::kResolution, static_cast<std::uint16_t>(resolution));
    // Width and height scale with the resolution and lose their fraction: A4 at 300 gives 2485 by
    // 3514.
    fld::SetU16(out, frame::kWidth, static_cast<std::uint16_t>(PageSizeWidth(paper, resolution)));
    fld::SetU16(out, frame::kHeight, static_cast<std::uint16_t>(PageSizeHeight(paper, resolution)));
    // Margins are copied as the table has them, whatever the resolution or paper.
    const PageMargins m = SystemTypeMargins(type);
    fld::SetI16(out, frame::kMarginLeft, static_cast<std::int16_t>(m.left));
    fld::SetI16(out, frame::kMarginTop, static_cast<std::int16_t>(m.top));
    fld::SetI16(out, frame::kMarginRight, static_cast<std::int16_t>(m.right));
    fld::SetI16(out, frame::kMarginBottom, static_cast<std::int16_t>(m.bottom));
    return out;
}

// A custom layout: the staves of one part each, spaced evenly, the last
// followed by the system spacing.
void CustomLayout(const VovDocumentSettings& block, NewScoreSettings& s) {
    using namespace newdocument;
    // The clamps make an all-zero block usable: one staff, one system, spacings of 30 and 50 and a
    // staff size of 30.
    s.stavesPerSystem = Clamp(block.Byte(kStaves), 1, CStaffTable::kMaxEntries);
    s.systems = Clamp(block.Byte(kSystems), 1, 32);
    const int staffSpacing = Clamp(block.Word(kStaffSpacing), 30, 300);
    const int systemSpacing = Clamp(block.Word(kSystemSpacing), 50, 500);
    s.customSize = Clamp(block.Word(kLineSpacing), 30, 300);
    const CStaffTable parts(s.parts);
    parts.SetCount(s.stavesPerSystem);
    for (int j = 0; j < s.stavesPerSystem; ++j) {
        parts.InitEntry(j, j);
        parts.SetPartNumber(j, j);
        // Each distance belongs to the staff above the gap. With three staves and spacings of 100
        // and 150 the entries get 100, 100 and 150; a single staff gets the system spacing alone.
        parts.SetDistance(j, j + 1 < s.stavesPerSystem ? staffSpacing : systemSpacing);
    }
}

}  // namespace

PageMargins SystemTypeMargins(int type) {
    // The range test guards the array index; type 16 or -1 gets row 1.
    return type >= 0 && type <= kLastSystemType ? kTypeMargins[type] : kTypeMargins[1];
}

NewScoreSettings NewDocumentDefaults(const VovDocumentSettings& block) {
    NewScoreSettings s;
    s.title = "Untitled";
    s.showTitle = s.showComposer = s.showThird = true;
    s.tempo = 120;
    int type = block.Byte(newdocument::kSystemType);
    // Done before the type is used, so the margins, the template number and the loaded staff table
    // agree on the same fallback.
    if (type > kLastSystemType) type = 1;
    s.frame = DefaultFrame(block, type);
    s.staffTemplate = type;
    // Read back from the finished frame rather than the block, so custom paper, already turned
    // into Letter, takes set 1.
    s.templateSet = fld::U16(s.frame, frame::kKind) == kA4 ? 2 : 1;
    if (type == kCustomSystemType) {
        CustomLayout(block, s);
        return s;
    }
    const CStaffTable parts(s.parts);
    LoadStaffTableTemplate(parts, type, s.templateSet);
    s.stavesPerSystem = parts.Count();
    // The template's head word 0 says how many systems a page holds.
    s.systems = std::max(1, static_cast<int>(fld::U16(s.parts, stafftable::kInForce)));
    // Must follow the read above: cleared first, the word would give one system for each template.
    fld::SetU16(s.parts, stafftable::kInForce, 0);
    return s;
}

}  // namespace lyr
