#pragma once
// The two flag words the score document reads: the application object's
// word (where the next new score comes from) and the first word of the
// Application settings block (the remembered answers of its questions).

#include <cstdint>

#include "model/score/ViewSettings.h"
#include "platform/ui/WinApp.h"

namespace lyr {

inline std::uint32_t AppFlags() {
    const CWinApp* app = AfxGetApp();
    return app != nullptr ? app->m_nAppFlags : 0;
}

inline void ClearAppFlags(std::uint32_t bits) {
    if (CWinApp* app = AfxGetApp()) app->m_nAppFlags &= ~bits;
}

// Bits of the Application settings flag word.
namespace appsetting {
inline constexpr std::uint32_t kHeaderHints = 0x4;  // the hints after Score Header
inline constexpr std::uint32_t kAskDroppedVoices = 0x10000;
inline constexpr std::uint32_t kContinueDroppedVoices = 0x20000;  // the remembered answer
inline constexpr std::uint32_t kAskArticulations = 0x40000;
inline constexpr std::uint32_t kLeaveArticulations = 0x80000;     // the remembered answer
inline constexpr std::uint32_t kShowSystemReport = 0x200000;
inline constexpr std::uint32_t kHintBox = 0x2000000;  // View > Hint Box
inline constexpr std::uint32_t kSibeliusAdvice = 0x4000000;
}  // namespace appsetting

inline std::uint32_t AppSettingsFlags() { return AppSettingsBlock().DWord(0); }

inline void SetAppSettingsFlags(std::uint32_t flags) {
    auto bytes = AppSettingsBlock().Span();
    for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(flags >> (8 * i));
}

}  // namespace lyr
