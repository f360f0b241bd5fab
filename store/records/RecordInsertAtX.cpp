/*
 * The seek comes first because it sets where the row's space is reserved; failure gives null.
 */
#include "store/records/StaffStream.h"

namespace lyr {

std::uint8_t* EmfInsertRecordAtX(ScoreData data, int row, int x, int size) {
    if (size <= 0 || !EmfSeekRecordAtX(data, row, x)) return nullptr;
    return EmfReserveRecordSpace(data, row, size);
}

}  // namespace lyr
