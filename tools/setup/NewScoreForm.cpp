/*
 * Fills and applies the new-score form. OpenNewScoreForm starts from the stored defaults, and
 * ChooseSystemType changes the type; both let ApplySystemTypePreset take a preset's numbers from
 * its templates and lower the system count until FormFitsPage agrees. BuildNewScoreSettings turns
 * the form into the settings a score is built from, by way of a scratch copy of the defaults, and
 * FormFitsPage measures that same result. StoreNewDocumentDefaults writes the layout and page
 * numbers into whichever settings it is given.
 */
#include "tools/setup/NewScoreForm.h"

#include <algorithm>
#include <array>

#include "model/score/BuiltinTables.h"
#include "model/score/DocumentSettings.h"
#include "model/score/StaffTable.h"
#include "model/score/StaffTypeTable.h"
#include "model/setup/NewDocumentDefaults.h"
#include "store/blocks/BlockFields.h"

namespace lyr {

namespace {

using namespace layout;

// Indexed by system type, as is kPartTypes below, so the two must keep the same order.
constexpr const char* kTypeNames[kSystemTypeCount] = {
    "Solo / Part", "Piano",   "Vocal, Piano", "Solo, Piano",     "SA, TB",    "SA, TB, Piano",
    "S, A, T, B",  "S, A, T, B, Piano", "Duet", "Organ", "Quartet", "Quintet", "Small Orchestra",
    "Orchestra",   "Custom",  "Piano (Voices)",
};
// The types one score part can have.
constexpr std::array<bool, kSystemTypeCount> kPartTypes = {true, true,  false, false, false, false, false, false,
                                                           true, true,  false, false, false, false, false, false};
constexpr int kPianoType = 1;

constexpr int kA4 = 2;
// A custom layout's staves are sized from these staff-type templates.
constexpr int kSingleStaffTemplate = 0, kManyStavesTemplate = 13;

// Templates come in two sets; A4 paper takes set 2 and every other paper type set 1.
int TemplateSet(const PageFrame& frame) { return frame.type == kA4 ? 2 : 1; }

int Clamp(int value, FormRange range) { return std::clamp(value, range.low, range.high); }

void TakeTypeMargins(NewScoreForm& form) {
    // Replaces the margins only; the paper size, orientation and resolution in the frame stay as
    // they were.
    const PageMargins m = SystemTypeMargins(form.type);
    form.frame.left = m.left;
    form.frame.top = m.top;
    form.frame.right = m.right;
    form.frame.bottom = m.bottom;
}

// The staff types the new score's staves get: the type's own, a custom
// layout's sized by its line spacing.
void LoadStaffTypes(const NewScoreForm& form, const CStaffTypeTable& types) {
    if (!form.IsCustom()) {
        LoadStaffTemplateResource(types, form.type, TemplateSet(form.frame));
        return;
    }
    LoadStaffTemplateResource(types, form.stavesPerSystem == 1 ? kSingleStaffTemplate : kManyStavesTemplate,
                              TemplateSet(form.frame));
    // The template must be loaded first, since the count, lines and spacing are read back from it.
    // Only the size of each staff type is replaced.
    for (int i = 0; i < types.Count(); ++i) types.SetEntry(i, types.Lines(i), form.lineSpacing, types.Spacing(i));
}

}  // namespace

bool NewScoreForm::IsCustom() const { return type == kCustomSystemType; }

// A type outside the table gives an empty text, never a null pointer.
const char* SystemTypeName(int type) { return type >= 0 && type < kSystemTypeCount ? kTypeNames[type] : ""; }

std::vector<int> OfferedSystemTypes(NewScoreMode mode) {
    std::vector<int> types;
    for (int type = 0; type < kSystemTypeCount; ++type) {
        // A new score is offered all the types in ascending order, a new part only 0, 1, 8 and 9,
        // so the first one for a part is type 0.
        if (mode == NewScoreMode::kNewScore || kPartTypes[static_cast<std::size_t>(type)]) types.push_back(type);
    }
    return types;
}

NewScoreForm OpenNewScoreForm(const VovDocumentSettings& defaults, NewScoreMode mode) {
    const NewScoreSettings settings = NewDocumentDefaults(defaults);
    NewScoreForm form;
    form.mode = mode;
    form.frame = PageFrame::FromRecord(settings.frame);
    // A new score part opens on the first type it may have.
    form.type = mode == NewScoreMode::kNewPart ? OfferedSystemTypes(mode).front()
                : settings.staffTemplate > kCustomSystemType ? kPianoType
                                                             : settings.staffTemplate;
    // The type's margins replace those of the stored frame. They are in place before the preset is
    // applied, so its page-fit check counts with them.
    TakeTypeMargins(form);
    if (form.IsCustom()) {
        using namespace newdocument;
        // Stored numbers may lie outside what the form allows, so each is brought into its range.
        // Presets never use these stored values.
        form.stavesPerSystem = Clamp(settings.stavesPerSystem, kStavesRange);
        form.systems = Clamp(settings.systems, kSystemsRange);
        form.staffSpacing = Clamp(defaults.Word(kStaffSpacing), kStaffSpacingRange);
        form.systemSpacing = Clamp(defaults.Word(kSystemSpacing), kSystemSpacingRange);
        form.lineSpacing = Clamp(settings.customSize, kLineSpacingRange);
    } else {
        ApplySystemTypePreset(form);
    }
    return form;
}

void ApplySystemTypePreset(NewScoreForm& form) {
    // A custom layout has no template numbers, so switching to it keeps those already in the form
    // as a starting point.
    if (form.IsCustom()) return;
    // The tables work directly on these zeroed local buffers, which the two loads below fill. The
    // buffers must outlive the tables.
    std::array<std::uint8_t, stafftable::kSize> layoutBytes{};
    std::array<std::uint8_t, stafftypes::kSize> typeBytes{};
    const CStaffTable layout(layoutBytes);
    const CStaffTypeTable types(typeBytes);
    LoadStaffTableTemplate(layout, form.type, TemplateSet(form.frame));
    LoadStaffTemplateResource(types, form.type, TemplateSet(form.frame));
    // At least one staff, so that `staves - 1` below is a valid index. With a single staff, both
    // spacings come from the same distance.
    const int staves = std::max(1, layout.Count());
    form.stavesPerSystem = Clamp(staves, kStavesRange);
    // The template's head word 0 says how many systems a page holds.
    form.systems = Clamp(layout.InForce(), kSystemsRange);
    // The distances lie below each staff: the first is between staves, the
    // last between systems.
    form.staffSpacing = Clamp(layout.Distance(0), kStaffSpacingRange);
    form.systemSpacing = Clamp(layout.Distance(staves - 1), kSystemSpacingRange);
    form.lineSpacing = Clamp(types.Size(0), kLineSpacingRange);
    // Applying a preset also sets the tempo back to 120, whatever was entered before.
    form.tempo = 120;
    // The numbers of a preset cannot be edited: on a page too small for all
    // of the template's systems (landscape paper), it gets as many as fit.
    while (form.systems > 1 && !FormFitsPage(form)) --form.systems;
}

void ChooseSystemType(NewScoreForm& form, int type) {
    // An out-of-range type becomes the nearest valid one before anything is looked up by it.
    form.type = std::clamp(type, 0, kSystemTypeCount - 1);
    ApplySystemTypePreset(form);
    // Choosing a type for a new part leaves the margins alone; only a new score takes over those
    // of the type.
    if (form.mode == NewScoreMode::kNewScore) TakeTypeMargins(form);
}

bool FormFitsPage(const NewScoreForm& form) {
    // The layout as the score will be built: through the stored defaults.
    VovDocumentSettings scratch = VovDocumentSettings::BuiltIn();
    // `scratch` holds built-in settings, so the user's stored defaults have no part in the check.
    // The form's own numbers are written over a copy of it.
    NewScoreSettings settings = BuildNewScoreSettings(form, scratch);
    std::array<std::uint8_t, stafftypes::kSize> typeBytes{};
    const CStaffTypeTable types(typeBytes);
    LoadStaffTypes(form, types);
    const CStaffTable layout(settings.parts);
    const int count = layout.Count();
    if (count <= 0) return true;
    long total = form.frame.top + static_cast<long>(settings.systems) * layout.TotalHeight(types, 0);
    // No system follows the last one, so its distance is not counted. With top 100, three systems
    // of 500 and a last distance of 80, the total is 1520, which fits a 1700-high page with a
    // bottom margin of 100; a fourth system makes 2020 and does not.
    total -= layout.Distance(count - 1);
    return total + 1 < form.frame.height - form.frame.bottom;
}

NewScoreSettings BuildNewScoreSettings(const NewScoreForm& form, const VovDocumentSettings& defaults) {
    // Works on a copy, so building settings, as each page-fit check does, never changes the
    // caller's defaults.
    VovDocumentSettings scratch = defaults;
    StoreNewDocumentDefaults(form, scratch);
    NewScoreSettings settings = NewDocumentDefaults(scratch);
    // These assignments must follow NewDocumentDefaults, which makes the whole settings object.
    // They add what the defaults do not carry, such as titles, tempo and indent, and put in the
    // form's complete frame record.
    settings.frame = form.frame.ToRecord();
    settings.templateSet = TemplateSet(form.frame);
    settings.staffTemplate = form.type;
    settings.systems = form.systems;
    settings.title = form.title;
    settings.composer = form.composer;
    settings.partName = form.partName;
    settings.showTitle = form.useTitle;
    settings.showComposer = form.useComposer;
    settings.showThird = form.usePartName;
    settings.applyStaffTemplate = form.autoClefs;
    settings.tempo = form.tempo;
    settings.firstSystemIndent = form.indent;
    return settings;
}

void StoreNewDocumentDefaults(const NewScoreForm& form, VovDocumentSettings& defaults) {
    using namespace newdocument;
    // The casts keep only the low 8 or 16 bits: 300 as a byte would be stored as 44. Values have
    // to be in range before they come here.
    const auto byte = [](int value) { return static_cast<std::uint8_t>(value); };
    const auto word = [](int value) { return static_cast<std::uint16_t>(value); };
    defaults.SetByte(kSystemType, byte(form.type));
    defaults.SetByte(kStaves, byte(form.stavesPerSystem));
    defaults.SetByte(kSystems, byte(form.systems));
    defaults.SetWord(kStaffSpacing, word(form.staffSpacing));
    defaults.SetWord(kSystemSpacing, word(form.systemSpacing));
    defaults.SetWord(kLineSpacing, word(form.lineSpacing));
    defaults.SetByte(kPaperType, byte(form.frame.type));
    defaults.SetByte(kOrientation, byte(form.frame.orientation));
    // Two bytes are taken from the raw frame record because they have no named member here; the
    // rest of the frame is stored from its decoded fields.
    defaults.SetByte(kFrameByte6, form.frame.record[6]);
    defaults.SetByte(kFrameByte10, form.frame.record[10]);
    defaults.SetWord(kResolution, word(form.frame.resolution));
    defaults.SetWord(kPageWidth, word(form.frame.width));
    defaults.SetWord(kPageHeight, word(form.frame.height));
    defaults.SetWord(kMarginTop, word(form.frame.top));
    defaults.SetWord(kMarginBottom, word(form.frame.bottom));
    defaults.SetWord(kMarginLeft, word(form.frame.left));
    defaults.SetWord(kMarginRight, word(form.frame.right));
}

}  // namespace lyr
