#pragma once
// The palettes' titles and the tools' names and palettes (the ids are
// store/records/ToolIds.h's).

#include "store/records/ToolIds.h"

namespace lyr::tool {

// The title of palette p (0-10).
const char* PaletteTitle(int palette);

// The palette a tool sits on (0-10).
int PaletteOfTool(int id);

// The tool's name (the button's tooltip); empty for an id that is no tool.
const char* ToolName(int id);

}  // namespace lyr::tool
