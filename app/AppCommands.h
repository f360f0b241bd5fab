#pragma once
// The application's commands of the Help menu, View > Reset Warnings and
// Realtime > Thru.

#include "platform/ui/WinDefs.h"

namespace lyr {

class CWinApp;

inline constexpr UINT ID_HELP_MANUAL = 330;
inline constexpr UINT ID_HELP_ONLINE = 331;
inline constexpr UINT ID_HELP_DOWNLOAD_UTILITIES = 332;
inline constexpr UINT ID_HELP_MANUAL_ONLINE = 334;
inline constexpr UINT ID_HELP_MANUAL_LOCAL = 335;
inline constexpr UINT ID_HELP_CHECK_UPDATES = 336;
inline constexpr UINT ID_REALTIME_THRU = 22452;
inline constexpr UINT ID_VIEW_RESET_WARNINGS = 32926;

// Maps the commands (and About, 57664) onto the application object.
void MapAppServiceCommands(CWinApp& app);

}  // namespace lyr
