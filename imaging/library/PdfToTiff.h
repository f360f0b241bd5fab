#pragma once
// PDF files are taken wherever page images are: before a PDF is opened or
// recognised it is rasterised by the Ghostscript interpreter library into a
// multi-page CCITT Group 4 TIFF at 350 dpi, which is used from then on.
//
// Two questions go to the user interface: what to do when the TIFF already
// exists (an installable asker), and a notice while the conversion runs (the
// progress sink, Progress.h). Failures are shown with the engine message box.

#include <filesystem>
#include <string>

#include "platform/core/HookSlot.h"

namespace lyr {

enum class PdfTiffExistsChoice {
    ConvertAgain,  // delete the file and convert the PDF again (the default)
    UseExisting,   // don't convert, use the file as it is
    Cancel,
};

// Asked with the TIFF path when it already exists.
using PdfTiffExistsFunction = PdfTiffExistsChoice(const std::filesystem::path& tiff);
using PdfTiffExistsAsker = PdfTiffExistsFunction*;

// The slot of the asker; its fallback answers ConvertAgain.
HookSlot<PdfTiffExistsFunction>& PdfTiffExistsSlot();
// Installs an asker (null: none, which answers ConvertAgain) and answers the previous one.
inline PdfTiffExistsAsker SetPdfTiffExistsAsker(PdfTiffExistsAsker asker) { return PdfTiffExistsSlot().Set(asker); }

// True when the TIFF is ready to be opened: converted, or an existing one
// kept at the user's word. False when the user cancelled or the conversion
// failed (the interpreter library missing, the PDF unreadable...): the user
// has then been told, no partial TIFF is left and a file that was at the
// path is as it was (a new conversion replaces it only once complete).
bool ConvertPdfToTiff(const std::filesystem::path& pdf, const std::filesystem::path& tiff);

// True when the file can be opened for reading.
bool ConvertPdfToTiffFileExists(const std::filesystem::path& path);

// The message shown when a conversion fails.
inline constexpr const char* kPdfToTiffFailedText = "PDF to Tiff conversion failed.";

// The notice shown while the conversion runs.
std::string PdfToTiffNoticeText(const std::filesystem::path& pdf, const std::filesystem::path& tiff);

}  // namespace lyr
