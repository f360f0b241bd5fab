#include "model/score/ViewSettings.h"

namespace lyr {

ViewSettingsBlock& ViewSettings() {
    static ViewSettingsBlock block;
    return block;
}

ApplicationSettingsBlock& AppSettingsBlock() {
    static ApplicationSettingsBlock block;
    return block;
}

}  // namespace lyr
