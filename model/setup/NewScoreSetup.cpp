// A new score, or a new score part of an open score, built from the choices
// of the New Document dialog.

#include "model/elements/ElementLayoutHooks.h"
#include "model/score/BuiltinTables.h"
#include "model/score/EMFScore.h"
#include "model/score/FrameWords.h"
#include "model/score/InstrumentTable.h"
#include "model/score/StaffTable.h"
#include "model/score/StaffTypeTable.h"
#include "model/setup/InstrumentTemplates.h"
#include "model/setup/NewScoreSettings.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

using namespace layout;

namespace {

// The show flags in the low byte of the score part's second word.
constexpr std::uint8_t kShowTitle = 1, kShowComposer = 2, kShowThird = 4;
// A whole-score setting a new score starts with: the beat unit, a quarter.
constexpr std::int16_t kQuarterBeat = 4;
// The templates a custom staff size starts from: one staff, several staves.
constexpr int kSingleStaffTemplate = 0, kManyStavesTemplate = 13;

}  // namespace

int CEMFScore::SetupNewScore(NewScoreSettings& settings) {
    SelectContext();
    const bool customSize = settings.staffTemplate == NewScoreSettings::kCustomSizeTemplate;
    if (customSize) {
        settings.staffTemplate =
            CStaffTable(settings.parts).Count() == 1 ? kSingleStaffTemplate : kManyStavesTemplate;
    }

    LoadInstrumentTable(CInstrumentTable(GetInstrumentTable()));
    const CStaffTypeTable types(GetStaffTypeTable());
    LoadStaffTemplateResource(types, settings.staffTemplate, settings.templateSet);
    if (customSize) {
        for (int i = 0; i < types.Count(); ++i) {
            types.SetEntry(i, types.Lines(i), settings.customSize, types.Spacing(i));
        }
    }

    StoreFrameInfo(settings.frame, kDepthScore);
    const auto scoreData = ResolveScoreData(Data()).Bytes();
    fld::SetI16(scoreData, data::kTempo, static_cast<std::int16_t>(settings.tempo));
    fld::SetI16(scoreData, data::kTempoUnit, kQuarterBeat);

    AppendPart("", "");
    AppendPage();
    ApplyNewScoreSettings(settings);
    return 1;
}

int CEMFScore::ApplyNewScoreSettings(const NewScoreSettings& settings) {
    SelectContext();
    const auto partBytes = CursorRow(Data(), kEditRow).LevelBytes(kLevelPart);
    if (partBytes.size() >= part::kSize) {
        partBytes[part::kShowFlags] = static_cast<std::uint8_t>((settings.showTitle ? kShowTitle : 0) |
                                                                (settings.showComposer ? kShowComposer : 0) |
                                                                (settings.showThird ? kShowThird : 0));
        const auto scoreData = ResolveScoreData(Data()).Bytes();
        StoreFixedText(scoreData.subspan(data::kTitle, data::kTitleSize), settings.title);
        StoreFixedText(scoreData.subspan(data::kTitle2, data::kTitleSize), settings.composer);
        StoreFixedText(EmfPartName(Data(), kEditRow), settings.partName);
        SetStaffTable(settings.parts, 0);
        partBytes[part::kTemplateByte] = static_cast<std::uint8_t>(settings.staffTemplate);
        partBytes[part::kSecondValue] = static_cast<std::uint8_t>(settings.secondPartValue);
    }

    int y = FrameWord(GetFrameInfo(0), frame::kMarginTop);
    for (int system = 0; system < settings.systems; ++system) {
        const RECT none{};
        if (!AppendSystem(&none)) break;
        // The system's own table (in force from its insertion) keeps the label column as its indent.
        const auto table = EmfCurrentStaffTable(Data(), kEditRow);
        fld::SetI16(table, stafftable::kLeftIndent, static_cast<std::int16_t>(ElementLayout().SystemHeaderWidth(this, 0)));
        RECT rect{};
        if (SystemRectFromStaffTable(&rect, y, table, GetFrameInfo(0))) SetSystemRect(0, &rect);
        for (int staff = 0; staff < settings.stavesPerSystem; ++staff) {
            if (!AppendStaff(&none)) break;
            RECT staffRect{};
            y = StaffRectFromStaffTable(&staffRect, y, staff, 0);
            SetStaffRect(0, &staffRect);
        }
    }
    return 1;
}

}  // namespace lyr
