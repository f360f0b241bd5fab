#pragma once
// Acquisition for the rest of the program: pages from the scanner as image
// handles or into a file, the choice of the scanner, and whether scanning
// is there at all.

#include <filesystem>

#include "imaging/interface/ImageHandle.h"

namespace lyr {

// One page with the queued settings applied (the queue is emptied on every
// path), in the layer's polarity; a frame the device changed is cropped back
// to the requested area. 0 with a new handle, or −1.
int AcquireImage(bool showInterface, ImageHandle* out, bool gray);

// Up to `pages` pages (1 to 32) written to `path` as one CCITT G4 TIFF file
// (uncompressed when a page is not bilevel). `feeder` takes them from the
// device's document feeder, which may deliver fewer; the file then holds
// those. 0 when at least one page was written, else −1 and no file.
int AcquireImageToFile(const std::filesystem::path& path, bool showInterface, bool gray, int pages = 1,
                       bool feeder = false);

// Lets the user choose the scanner; 0.
int SelectScanner();

// 1 when the scanner library starts, else 0. Lists no devices.
int IsScannerInstalled();

}  // namespace lyr
