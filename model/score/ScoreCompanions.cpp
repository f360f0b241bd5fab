#include "model/score/ScoreCompanions.h"

namespace lyr {
namespace {

ControllerFactory g_emptyControllers;
ControllerFactory* g_pControllers = &g_emptyControllers;
EditStateHooks g_noEditor;
EditStateHooks* g_pEditState = &g_noEditor;

}  // namespace

void SetControllerFactory(ControllerFactory* factory) { g_pControllers = factory ? factory : &g_emptyControllers; }
ControllerFactory& Controllers() { return *g_pControllers; }

ControllerDisplaySettings& ScoreViewControllerSettings() {
    static ControllerDisplaySettings settings;
    return settings;
}

void SetEditStateHooks(EditStateHooks* hooks) { g_pEditState = hooks ? hooks : &g_noEditor; }
EditStateHooks& EditState() { return *g_pEditState; }

}  // namespace lyr
