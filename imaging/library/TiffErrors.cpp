/*
 * Counts libtiff's errors and opens libtiff handles under a memory limit. The handlers pass
 * messages on to the trace, and the error handler also raises a running count that TiffRecovery
 * compares with the value it saw at its start. A TiffRecovery must therefore exist before the
 * first libtiff call it is to judge.
 */
#include "imaging/library/TiffErrors.h"

#include "imaging/library/ErrorReport.h"
#include "imaging/library/ImageResults.h"

namespace lyr {

namespace {

// Grows with each error and is not reset, so nested recoveries can compare it with their own
// starting values.
unsigned long g_tiffErrors = 0;

// libtiff's own allocations (strip tables, decoding buffers) stay within what
// an accepted page can need.
constexpr tmsize_t kMaxTiffAlloc = static_cast<tmsize_t>(kMaxImageBytes) + (tmsize_t{16} << 20);

class OpenOptions {
public:
    OpenOptions() : m_pOptions(TIFFOpenOptionsAlloc()) {
        if (m_pOptions) TIFFOpenOptionsSetMaxSingleMemAlloc(m_pOptions, kMaxTiffAlloc);
    }
    ~OpenOptions() { TIFFOpenOptionsFree(m_pOptions); }
    OpenOptions(const OpenOptions&) = delete;
    OpenOptions& operator=(const OpenOptions&) = delete;
    TIFFOpenOptions* Get() const { return m_pOptions; }

private:
    TIFFOpenOptions* m_pOptions;
};

}  // namespace

void TiffErrorHandler(const char* module, const char* format, std::va_list args) {
    ++g_tiffErrors;
    ImgTraceV(module, kTraceError, format, args);
}

void TiffWarningHandler(const char* module, const char* format, std::va_list args) {
    ImgTraceV(module, kTraceWarning, format, args);
}

TiffRecovery::TiffRecovery() : m_nErrorsBefore(g_tiffErrors) {
    TIFFSetErrorHandler(TiffErrorHandler);
    TIFFSetWarningHandler(TiffWarningHandler);
}

// The count is shared, so errors reported meanwhile on another libtiff handle also make this true.
bool TiffRecovery::Failed() const { return g_tiffErrors != m_nErrorsBefore; }

TIFF* OpenTiffFile(const std::filesystem::path& path, const char* mode) {
    // libtiff copies the settings while opening, so the options may be freed when this function
    // returns.
    const OpenOptions options;
    return TIFFOpenExt(path.c_str(), mode, options.Get());
}

TIFF* OpenTiffFd(int fd, const std::filesystem::path& name, const char* mode) {
    const OpenOptions options;
    return TIFFFdOpenExt(fd, name.c_str(), mode, options.Get());
}

TIFF* OpenTiffClient(const char* name, const char* mode, thandle_t client, TIFFReadWriteProc readProc,
                     TIFFReadWriteProc writeProc, TIFFSeekProc seekProc, TIFFCloseProc closeProc,
                     TIFFSizeProc sizeProc, TIFFMapFileProc mapProc, TIFFUnmapFileProc unmapProc) {
    const OpenOptions options;
    return TIFFClientOpenExt(name, mode, client, readProc, writeProc, seekProc, closeProc, sizeProc, mapProc,
                             unmapProc, options.Get());
}

}  // namespace lyr
