// The built-in templates of a new score, encoded at compile time: staff-type
// table templates (resources 160 to 176, second set 180 to 196) and staff
// table templates (200 to 216, second set 220 to 236). Template n of one kind
// goes with template n of the other.
//
// Staff sizes are page pixels at 300 dpi (100: a normal five-line staff);
// the two sets differ only in the sizes of templates 6 to 11. Templates 0 to
// 15 are the New Score dialog's system types, in its order: solo staff,
// piano, voice and piano, solo and piano, two choir staves (SA, TB), the
// same with piano, four voices, four voices with piano, duet, organ,
// string quartet, woodwind quintet, chamber orchestra, orchestra, a single
// staff for the custom layout (which builds its own table) and the piano
// again for "Piano (Voices)"; template 16 is a melody with a three-line
// percussion staff. Grouping follows engraving practice: kind 0 (joined
// barlines) and kind 1 (bracket) over an instrument family or a small
// ensemble, each choir staff its own barline group under one bracket (room
// for the lyrics), kind 2 (brace) over a keyboard's or harp's two staves and
// over the two violin sections. Distances are about 1.25 staff sizes inside
// a family, more between families and below the last staff (the gap to the
// next system). Head word 0 is the number of systems a page holds, about
// 2,900 page pixels over the system's height, between 1 and 8 (solo staff:
// 8, piano: 5).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/score/BuiltinData.h"
#include "model/score/BuiltinTables.h"
#include "store/blocks/BlockLayouts.h"

namespace lyr::builtin {

namespace {

using namespace layout;

// ---- Staff-type templates -------------------------------------------------

constexpr int kSizes[2][16] = {
    {100, 95, 70, 70, 95, 70, 85, 65, 87, 85, 85, 65, 90, 75, 100, 100},
    {100, 95, 70, 70, 95, 70, 87, 70, 89, 89, 87, 67, 90, 75, 100, 100},
};

struct TypeImage {
    std::array<std::uint8_t, stafftypes::kSize> bytes{};
    std::size_t size = 0;
};

constexpr void Put16(std::span<std::uint8_t> image, std::size_t at, int value) {
    image[at] = static_cast<std::uint8_t>(value & 0xFF);
    image[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

struct Triple {
    int lines, size, spacing;
};

constexpr TypeImage EncodeTypes(std::span<const Triple> types) {
    TypeImage image;
    Put16(image.bytes, stafftypes::kCount, static_cast<int>(types.size()));
    for (std::size_t i = 0; i < types.size(); ++i) {
        const std::size_t at = stafftypes::Entry(static_cast<int>(i));
        Put16(image.bytes, at + stafftypes::kLines, types[i].lines);
        Put16(image.bytes, at + stafftypes::kTypeSize, types[i].size);
        Put16(image.bytes, at + stafftypes::kSpacing, types[i].spacing);
    }
    image.size = stafftypes::Entry(static_cast<int>(types.size()));
    return image;
}

// Template 16: a normal staff and a three-line staff with lines 20 pixels apart.
constexpr Triple kMelodyAndPercussionTypes[] = {{5, 100, 0}, {3, 100, 20}};

constexpr std::array<TypeImage, kTemplateCount> TypeTemplates(int set) {
    std::array<TypeImage, kTemplateCount> images{};
    for (int n = 0; n < 16; ++n) {
        const Triple one[] = {{5, kSizes[set][n], 0}};
        images[static_cast<std::size_t>(n)] = EncodeTypes(one);
    }
    images[16] = EncodeTypes(kMelodyAndPercussionTypes);
    return images;
}

constexpr std::array<TypeImage, kTemplateCount> kTypeTemplates[2] = {TypeTemplates(0), TypeTemplates(1)};

// ---- Staff table templates --------------------------------------------------

// Group bits of one kind: a staff opening, continuing or closing a group, or a group of its own.
constexpr int First(int kind) { return 0x3 << (4 * kind); }
constexpr int Mid(int kind) { return 0x1 << (4 * kind); }
constexpr int Last(int kind) { return 0x5 << (4 * kind); }
constexpr int Alone(int kind) { return 0x7 << (4 * kind); }

// Instrument indices of the built-in instrument table.
enum Instrument : int {
    kPianoR = 0, kPianoL = 1, kOrganR = 4, kOrganL = 5, kPedal = 6, kNylonGuitar = 9, kJazzGuitar = 10,
    kRockGuitar = 11, kAcousticBass = 12, kAltoSax = 17, kTenorSax = 18, kBariSax = 19, kFlute = 21,
    kOboe = 24, kClarinet = 28, kBassClarinet = 30, kBassoon = 31, kHornF = 34, kTrumpet = 39,
    kTrombone = 42, kBaritoneHorn = 46, kTuba = 47, kViolin1 = 49, kViolin2 = 50, kViola = 51,
    kCello = 52, kContrabass = 53, kHarp = 55, kTimpani = 56, kSoprano = 60, kAlto = 61, kTenor = 62,
    kBass = 63, kDrum = 68,
};

struct Staff {
    int instrument;
    int distance;
    int flags;
    int type = 0;
};

// Families: kind 0 and kind 1 together.
constexpr int kFamFirst = First(0) | First(1), kFamMid = Mid(0) | Mid(1), kFamLast = Last(0) | Last(1);
// A choir staff: its own barlines, inside the choir's bracket.
constexpr int kVoxFirst = Alone(0) | First(1), kVoxMid = Alone(0) | Mid(1), kVoxLast = Alone(0) | Last(1);
// A keyboard's two staves: joined barlines and a brace.
constexpr int kKeysUpper = First(0) | First(2), kKeysLower = Last(0) | Last(2);

constexpr Staff kSolo[] = {{kViolin1, 205, Alone(0)}};
constexpr Staff kPiano[] = {{kPianoR, 150, kKeysUpper}, {kPianoL, 220, kKeysLower}};
constexpr Staff kChoirAndPiano[] = {
    {kSoprano, 90, kVoxFirst}, {kAlto, 90, kVoxMid},        {kTenor, 90, kVoxMid},
    {kBass, 120, kVoxLast},    {kPianoR, 100, kKeysUpper},  {kPianoL, 180, kKeysLower},
};
constexpr Staff kVoiceAndPiano[] = {
    {kSoprano, 160, Alone(0)}, {kPianoR, 140, kKeysUpper}, {kPianoL, 220, kKeysLower}};
constexpr Staff kSoloAndPiano[] = {
    {kViolin1, 160, Alone(0)}, {kPianoR, 140, kKeysUpper}, {kPianoL, 220, kKeysLower}};
constexpr Staff kTwoChoirStaves[] = {{kSoprano, 120, kVoxFirst}, {kBass, 220, kVoxLast}};
constexpr Staff kTwoChoirStavesAndPiano[] = {
    {kSoprano, 100, kVoxFirst}, {kBass, 130, kVoxLast}, {kPianoR, 100, kKeysUpper}, {kPianoL, 180, kKeysLower}};
constexpr Staff kOrgan[] = {
    {kOrganR, 100, First(0) | First(2)}, {kOrganL, 100, Mid(0) | Last(2)}, {kPedal, 200, Last(0)}};
constexpr Staff kFourVoices[] = {
    {kSoprano, 107, kVoxFirst}, {kAlto, 107, kVoxMid}, {kTenor, 107, kVoxMid}, {kBass, 200, kVoxLast}};
constexpr Staff kStringQuartet[] = {
    {kViolin1, 110, kFamFirst}, {kViolin2, 110, kFamMid}, {kViola, 110, kFamMid}, {kCello, 200, kFamLast}};
constexpr Staff kWoodwindQuintet[] = {
    {kFlute, 105, kFamFirst}, {kOboe, 105, kFamMid}, {kClarinet, 105, kFamMid},
    {kHornF, 105, kFamMid},   {kBassoon, 200, kFamLast},
};
constexpr Staff kChamberOrchestra[] = {
    {kFlute, 100, kFamFirst},  {kOboe, 100, kFamMid},     {kClarinet, 100, kFamMid},
    {kBassoon, 130, kFamLast}, {kHornF, 100, kFamFirst},  {kTrumpet, 130, kFamLast},
    {kViolin1, 100, kFamFirst | First(2)},                {kViolin2, 100, kFamMid | Last(2)},
    {kViola, 100, kFamMid},    {kCello, 100, kFamMid},    {kContrabass, 200, kFamLast},
};
constexpr Staff kOrchestra[] = {
    {kFlute, 85, kFamFirst},   {kOboe, 85, kFamMid},      {kClarinet, 85, kFamMid},
    {kBassoon, 110, kFamLast}, {kHornF, 85, kFamFirst},   {kTrumpet, 85, kFamMid},
    {kTrombone, 85, kFamMid},  {kTuba, 110, kFamLast},    {kTimpani, 110, Alone(0)},
    {kHarp, 85, kKeysUpper},   {kHarp, 110, kKeysLower},
    {kViolin1, 85, kFamFirst | First(2)},                 {kViolin2, 85, kFamMid | Last(2)},
    {kViola, 85, kFamMid},     {kCello, 85, kFamMid},     {kContrabass, 170, kFamLast},
};
constexpr Staff kGuitar[] = {{kNylonGuitar, 205, Alone(0)}};
constexpr Staff kDuet[] = {{kFlute, 170, kFamFirst}, {kClarinet, 230, kFamLast}};
constexpr Staff kMelodyAndPercussion[] = {{kRockGuitar, 170, First(0), 0}, {kDrum, 230, Last(0), 1}};

constexpr std::span<const Staff> kTables[kTemplateCount] = {
    kSolo,         kPiano,           kVoiceAndPiano, kSoloAndPiano,     kTwoChoirStaves, kTwoChoirStavesAndPiano,
    kFourVoices,   kChoirAndPiano,   kDuet,          kOrgan,            kStringQuartet,  kWoodwindQuintet,
    kChamberOrchestra, kOrchestra,   kGuitar,        kPiano,            kMelodyAndPercussion,
};

constexpr std::size_t kMaxTemplateSize = 200;

struct TableImage {
    std::array<std::uint8_t, kMaxTemplateSize> bytes{};
    std::size_t size = 0;
};

// The height of the template's system: every staff's size and distance.
constexpr int SystemHeight(std::span<const Staff> staves, const TypeImage& types) {
    int height = 0;
    for (const Staff& s : staves) {
        const std::size_t at = stafftypes::Entry(s.type) + stafftypes::kTypeSize;
        height += s.distance + (types.bytes[at] | types.bytes[at + 1] << 8);
    }
    return height;
}

constexpr TableImage EncodeTable(std::span<const Staff> staves, const TypeImage& types) {
    TableImage image;
    const int systems = std::clamp(2900 / SystemHeight(staves, types), 1, 8);
    Put16(image.bytes, stafftable::kInForce, systems);
    Put16(image.bytes, stafftable::kCount, static_cast<int>(staves.size()));
    for (std::size_t i = 0; i < staves.size(); ++i) {
        const Staff& s = staves[i];
        const std::size_t at = stafftable::Entry(static_cast<int>(i));
        image.bytes[at + stafftable::kPartNumber] = static_cast<std::uint8_t>(i);
        image.bytes[at + stafftable::kEntryNumber] = static_cast<std::uint8_t>(i);
        image.bytes[at + stafftable::kStaffType] = static_cast<std::uint8_t>(s.type);
        for (std::size_t v = 0; v < 4; ++v) {
            image.bytes[at + stafftable::kInstruments + v] = static_cast<std::uint8_t>(s.instrument);
        }
        Put16(image.bytes, at + stafftable::kDistance, s.distance);
        Put16(image.bytes, at + stafftable::kGroupFlags, s.flags);
    }
    image.size = stafftable::Entry(static_cast<int>(staves.size()));
    return image;
}

constexpr std::array<TableImage, kTemplateCount> TableTemplates(int set) {
    std::array<TableImage, kTemplateCount> images{};
    for (std::size_t n = 0; n < kTemplateCount; ++n) images[n] = EncodeTable(kTables[n], kTypeTemplates[set][n]);
    return images;
}

constexpr std::array<TableImage, kTemplateCount> kTableTemplates[2] = {TableTemplates(0), TableTemplates(1)};

// Every template fits its resource, names a staff type it has, and opens and
// closes every group it starts.
constexpr bool GroupsAreWhole(std::span<const Staff> staves) {
    for (int kind = 0; kind < 3; ++kind) {
        bool open = false;
        for (const Staff& s : staves) {
            const int bits = (s.flags >> (4 * kind)) & 0x7;
            if (bits == 0) {
                if (open) return false;
                continue;
            }
            if (!(bits & 1) || (open == ((bits & 2) != 0))) return false;
            open = !(bits & 4);
        }
        if (open) return false;
    }
    return true;
}

constexpr bool TemplatesAreSound() {
    for (std::size_t n = 0; n < kTemplateCount; ++n) {
        const auto staves = kTables[n];
        if (staves.empty() || stafftable::Entry(static_cast<int>(staves.size())) > kMaxTemplateSize) return false;
        for (const Staff& s : staves) {
            const int typeCount = kTypeTemplates[0][n].bytes[stafftypes::kCount];
            if (s.type >= typeCount || s.instrument >= 69) return false;
        }
        if (!GroupsAreWhole(staves)) return false;
    }
    return true;
}

static_assert(TemplatesAreSound());
static_assert(kTables[12].size() == 11 && kTables[13].size() == 16);
static_assert(kTableTemplates[0][0].bytes[stafftable::kInForce] == 8);
static_assert(kTableTemplates[0][1].bytes[stafftable::kInForce] == 5);

bool ValidTemplate(int n, int set) { return n >= 0 && n < kTemplateCount && (set == 1 || set == 2); }

}  // namespace

std::span<const std::uint8_t> StaffTypeTemplate(int n, int set) {
    if (!ValidTemplate(n, set)) return {};
    const TypeImage& image = kTypeTemplates[set - 1][static_cast<std::size_t>(n)];
    return std::span<const std::uint8_t>(image.bytes).first(image.size);
}

std::span<const std::uint8_t> StaffTableTemplate(int n, int set) {
    if (!ValidTemplate(n, set)) return {};
    const TableImage& image = kTableTemplates[set - 1][static_cast<std::size_t>(n)];
    return std::span<const std::uint8_t>(image.bytes).first(image.size);
}

}  // namespace lyr::builtin
