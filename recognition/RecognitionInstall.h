#pragma once
// Symbol recognition behind page analysis: the page entry hands every
// barline box of a page and then the page itself through its localizer
// stand-ins; these are the ones that reach the localizer and the page driver.

namespace lyr {

class SymbolLocalizerHooks;

// The localizer's side of page analysis' stand-ins (one process-wide object).
SymbolLocalizerHooks& SymbolRecognitionHooks();

// Installs SymbolRecognitionHooks() in page analysis' slot, and the
// wavy-line test as its solid-shape test; answers the localizer hooks
// installed before (null when the do-nothing default answered).
SymbolLocalizerHooks* InstallRecognition();

}  // namespace lyr
