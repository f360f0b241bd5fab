// A NIFF staff's name text: the part its staff shows takes the name (and the
// same abbreviation) when it shows another one.
#include <algorithm>

#include "model/score/EMFScore.h"
#include "model/score/InstrumentTable.h"
#include "model/score/StaffTable.h"
#include "model/score/VoiceTable.h"
#include "niff/import/NiffStaffContent.h"
#include "store/cursor/ScoreCursor.h"
#include "store/parts/PartNames.h"

namespace lyr {

void NiffStaffContent::SetStaffName(const std::string& name) {
    if (name.empty()) return;  // an empty name would only wipe the part's
    const int part = CStaffTable(m_score.GetVoiceTable(kEditRow)).PartNumber(m_staffIndex);
    const CVoiceTable parts(m_score.GetRowVoiceTable(kEditRow));
    if (part < 0 || part >= parts.Count()) return;
    std::span<std::uint8_t> shown;  // stays empty when the part shows no name
    EmfPartNameOf(parts.Bytes(), m_score.GetInstrumentTable(), part, &shown, nullptr);
    const auto end = std::find(shown.begin(), shown.end(), std::uint8_t{0});
    if (std::string(shown.begin(), end) == name) return;
    parts.SetNames(part, name.c_str(), name.c_str(), CInstrumentTable(m_score.GetInstrumentTable()));
}

}  // namespace lyr
