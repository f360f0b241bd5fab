#pragma once
// The editing calls the program installs at start-up, installed for one fuzz
// input: the fuzz targets that write scores through the store's inserts and
// notation editing's layout need them, and take them out again afterwards.

#include "model/elements/ElementLayoutHooks.h"
#include "notation/edit/EditingHooks.h"
#include "notation/edit/operations/ScoreApi.h"
#include "notation/layout/NotationServices.h"
#include "platform/core/HookSlot.h"
#include "store/hooks/NotationLayoutHooks.h"
#include "store/hooks/ScoreApiHooks.h"
#include "store/hooks/ScoreObjectHooks.h"

namespace lyr::fuzz {

struct EditingHooksInstalled {
    ScopedHook<ScoreObjectHooks> scoreObjects{ScoreObjectSlot(), &EditingScoreObjectHooks()};
    ScopedHook<ElementLayoutHooks> elementLayout{ElementLayoutSlot(), &EditingElementLayoutHooks()};
    ScopedHook<NotationLayoutHooks> notationLayout{NotationLayoutSlot(), &EditingStoreLayoutHooks()};
    ScopedHook<ScoreApiHooks> scoreApi{ScoreApiSlot(), &EditingScoreApiCalls()};
    ScopedHook<NotationServices> services{NotationServicesSlot(), &EditingServices()};
};

}  // namespace lyr::fuzz
