#pragma once
// The transfer of one page: started and read on a worker thread while the
// user-interface thread runs the progress dialog; the dialog's Cancel cancels
// the device, which ends the read.

#include <cstdint>
#include <vector>

#include "imaging/scan/ScanDevice.h"

namespace lyr {

struct ScanPageBytes {
    ScanParameters parameters;
    std::vector<std::uint8_t> bytes;
};

// Good with the page's parameters and bytes; else the device's status
// (Cancelled when the user cancelled, NoDocs when the feeder is empty).
ScanStatus TransferScanPage(ScanDevice& device, ScanPageBytes* page);

}  // namespace lyr
