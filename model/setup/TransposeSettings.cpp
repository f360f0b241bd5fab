/*
 * Holds the one option block that all callers share, created on first use.
 */
#include "model/setup/TransposeSettings.h"

namespace lyr {

TranspBlock& TranspSettings() {
    static TranspBlock block;
    return block;
}

}  // namespace lyr
