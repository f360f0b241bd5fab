// Sends arbitrary bytes as a PDF file through the program's conversion
// (ConvertPdfToTiff: the Ghostscript interpreter library renders the pages
// into a G4 TIFF beside the PDF, kept only when every page of it reads).
// Either the conversion fails and leaves nothing beside the PDF, or the TIFF
// is there and each of its pages reads; no block is left behind.
//
// The interpreter is not ours and takes its time over some damaged files:
// fuzz with a time limit per input (-timeout=60) and without its leaks
// (-detect_leaks=0). Without the interpreter library every conversion fails.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "fuzz/QuietImaging.h"
#include "fuzz/QuietSink.h"
#include "imaging/library/PdfToTiff.h"
#include "imaging/library/TiffFiles.h"
#include "platform/core/MemBlock.h"

using namespace lyr;

using lyr::fuzz::Check;

namespace fs = std::filesystem;

namespace {

// A folder of this process's own for the PDF and what the conversion makes,
// removed at exit.
struct ScratchFolder {
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "lyr-pdf-fuzz-XXXXXX").string();
        Check(::mkdtemp(pattern.data()) != nullptr);
        path = pattern;
    }
    ~ScratchFolder() {
        std::error_code error;
        fs::remove_all(path, error);
    }
    fs::path path;
};

const fs::path& Folder() {
    static const ScratchFolder folder;
    return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SilenceImagingReports();
    static fuzz::QuietSink sink;
    const ScopedMessageSink quiet(&sink);
    const std::size_t liveBefore = MemLiveBlockCount();
    const fs::path pdf = Folder() / "damaged.pdf";
    const fs::path tiff = Folder() / "damaged.tif";
    {
        std::ofstream out(pdf, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const bool converted = ConvertPdfToTiff(pdf, tiff);
    std::error_code error;
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Folder(), error)) ++entries;
    if (converted) {
        const TiffPagesRead read = ReadEveryTiffPage(tiff);
        Check(entries == 2 && read.all && read.pages > 0);
    } else {
        Check(entries == 1 && !fs::exists(tiff, error));
    }
    fs::remove(tiff, error);
    fs::remove(pdf, error);
    Check(MemLiveBlockCount() == liveBefore);
    return 0;
}
