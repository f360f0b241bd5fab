#pragma once
// The menu bar of score windows (menu 129) and their keys (accelerators
// 128): the commands of the score document and of the application that are
// built, with the items' texts and keys.

#include "platform/ui/Accelerators.h"
#include "platform/ui/Menus.h"

namespace lyr {

MenuBarDef ScoreMenu();
AccelTable ScoreAccelerators();

}  // namespace lyr
