// The hook search is built with the beam groups; until then no stem has hooks.

#include "recognition/notes/HookSearch.h"

namespace lyr {

int CountHooks(const RECT&, int, RECT&, CStaveParams&) { return 0; }
int CountHooksHymnal(const RECT&, int, RECT&, CStaveParams&) { return 0; }

}  // namespace lyr
