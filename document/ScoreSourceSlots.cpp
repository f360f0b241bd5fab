// The slots of the seams the score document's sources and save types call.
#include "document/NiffExchange.h"
#include "document/SlurStems.h"

namespace lyr {

HookSlot<NiffExchange>& NiffExchangeSlot() {
    static NiffExchange none;
    static HookSlot<NiffExchange> slot(&none);
    return slot;
}

std::string& NiffImportPath() {
    static std::string path;
    return path;
}

HookSlot<SlurStemHooks>& SlurStemSlot() {
    static SlurStemHooks none;
    static HookSlot<SlurStemHooks> slot(&none);
    return slot;
}

}  // namespace lyr
