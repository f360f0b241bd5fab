#include "app/AppHooks.h"

namespace lyr {
namespace {

AppShellHooks g_silent;
AppShellHooks* g_pHooks = nullptr;

}  // namespace

AppShellHooks* SetAppShellHooks(AppShellHooks* hooks) {
    AppShellHooks* previous = g_pHooks;
    g_pHooks = hooks;
    return previous;
}

AppShellHooks& AppShellCalls() { return g_pHooks != nullptr ? *g_pHooks : g_silent; }

}  // namespace lyr
