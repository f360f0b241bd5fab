/*
 * Brings the instruments and staff types of a template into the score's own tables and renumbers
 * the parts in the settings to match. Each template table is loaded into a local buffer and
 * merged, which fills a map from template index to score index, and the parts are then rewritten
 * through that map. Afterwards the parts hold score indices, so a second call on the same settings
 * would map them twice.
 */
#include <vector>

#include "model/score/BuiltinTables.h"
#include "model/score/EMFScore.h"
#include "model/score/InstrumentTable.h"
#include "model/score/StaffTable.h"
#include "model/score/StaffTypeTable.h"
#include "model/setup/InstrumentMerge.h"
#include "model/setup/NewScoreSettings.h"

namespace lyr {

int CEMFScore::MergeTemplateTables(NewScoreSettings& settings) {
    std::vector<std::uint8_t> instrumentBytes(layout::instruments::kSize);
    const CInstrumentTable instruments(instrumentBytes);
    instruments.LoadBuiltin();
    std::vector<std::uint8_t> typeBytes(layout::stafftypes::kSize);
    const CStaffTypeTable types(typeBytes);
    LoadStaffTemplateResource(types, settings.staffTemplate, settings.templateSet);
    // Only the first staff type takes the custom size; its line count and spacing are kept.
    if (settings.staffTemplate == NewScoreSettings::kCustomSizeTemplate && types.Count() > 0) {
        types.SetEntry(0, types.Lines(0), settings.customSize, types.Spacing(0));
    }

    const CStaffTable parts(settings.parts);
    // Sized from the loaded table, so this has to come after LoadBuiltin; -1 marks an instrument
    // without a place in the score.
    std::vector<int> instrumentMap(static_cast<std::size_t>(instruments.Count()), -1);
    const int instrumentMisses = MergeInstrumentTable(*this, instruments, instrumentMap, CInstrumentTable());
    for (int i = 0; i < parts.Count(); ++i) {
        const auto entry = parts.EntryBytes(i);
        for (int voice = 0; voice < 4; ++voice) {
            // A reference, so the assignment below changes the settings. If the map holds 12 at
            // position 5, a voice byte of 5 becomes 12; an unmapped or out-of-range one becomes 0.
            std::uint8_t& index = entry[layout::stafftable::kInstruments + static_cast<std::size_t>(voice)];
            const int mapped = static_cast<std::size_t>(index) < instrumentMap.size() ? instrumentMap[index] : -1;
            index = static_cast<std::uint8_t>(mapped < 0 ? 0 : mapped);
        }
    }

    std::vector<int> typeMap(static_cast<std::size_t>(layout::stafftypes::kMaxEntries), -1);
    const int typeMisses = MergeStaffTypes(typeBytes, typeMap, {});
    for (int i = 0; i < parts.Count(); ++i) {
        const int type = parts.StaffType(i);
        const int mapped = type >= 0 && type < static_cast<int>(typeMap.size()) ? typeMap[static_cast<std::size_t>(type)] : -1;
        parts.SetStaffType(i, mapped < 0 ? 0 : mapped);
    }
    // Misses do not stop the merge: the parts are fully renumbered even when the answer is 0.
    return instrumentMisses == 0 && typeMisses == 0 ? 1 : 0;
}

}  // namespace lyr
