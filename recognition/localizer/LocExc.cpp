/*
 * Builds the message of each exception kind from its name and the number or rectangle it carries.
 */
#include "recognition/localizer/LocExc.h"

#include <cstdio>

namespace lyr {

std::string CLocExc::GetText() const { return "CLocExc - unknown"; }

std::string CLocExc_BadNum::Format(const char* kind) const {
    // The longest name has 30 characters; with brackets and an 11-character number it still fits.
    char text[64];
    std::snprintf(text, sizeof text, "%s(%d)", kind, m_nNumber);
    return text;
}

std::string CLocExc_BadNum::GetText() const { return Format("CLocExc_BadNum"); }
std::string CLocExc_BadNumStave::GetText() const { return Format("CLocExc_BadNumStave"); }
std::string CLocExc_BadNumStem::GetText() const { return Format("CLocExc_BadNumStem"); }
std::string CLocExc_BadNumNote::GetText() const { return Format("CLocExc_BadNumNote"); }
std::string CLocExc_BadStaveParamsTrBufNum::GetText() const { return Format("CLocExc_BadStaveParamsTrBufNum"); }

std::string CLocExc_BadRect::GetText() const {
    // Four 11-character numbers with the name and punctuation take 64 characters and the
    // terminator.
    char text[96];
    std::snprintf(text, sizeof text, "CLocExc_BadRect(%d,%d,%d,%d)", m_nLeft, m_nTop, m_nRight, m_nBottom);
    return text;
}

}  // namespace lyr
