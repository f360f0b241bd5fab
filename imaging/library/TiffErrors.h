#pragma once
// libtiff's errors and warnings inside the imaging library.
//
// Every entry point that calls libtiff starts a TiffRecovery: it installs the
// library's handlers (errors go to the trace at level 1, warnings at level 2,
// nothing to standard error unless the trace handler writes there) and
// remembers how many errors libtiff had reported. Instead of jumping out of
// libtiff, the entry point checks each call's result and Failed() afterwards,
// releases what it holds and answers −5 (or null).

#include <cstdarg>
#include <filesystem>

#include <tiffio.h>

namespace lyr {

void TiffErrorHandler(const char* module, const char* format, std::va_list args);
void TiffWarningHandler(const char* module, const char* format, std::va_list args);

class TiffRecovery {
public:
    TiffRecovery();
    // True when libtiff reported an error since this recovery point was set.
    bool Failed() const;

private:
    unsigned long m_nErrorsBefore;
};

// libtiff handles opened with the library's limits on libtiff's own
// allocations; null when libtiff cannot open them.
TIFF* OpenTiffFile(const std::filesystem::path& path, const char* mode);
TIFF* OpenTiffFd(int fd, const std::filesystem::path& name, const char* mode);
TIFF* OpenTiffClient(const char* name, const char* mode, thandle_t client, TIFFReadWriteProc readProc,
                     TIFFReadWriteProc writeProc, TIFFSeekProc seekProc, TIFFCloseProc closeProc,
                     TIFFSizeProc sizeProc, TIFFMapFileProc mapProc, TIFFUnmapFileProc unmapProc);

}  // namespace lyr
