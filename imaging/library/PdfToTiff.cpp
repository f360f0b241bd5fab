#include "imaging/library/PdfToTiff.h"

#include <unistd.h>

#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "imaging/library/ErrorReport.h"
#include "imaging/library/GhostscriptLibrary.h"
#include "imaging/library/ImageObject.h"
#include "imaging/library/TiffErrors.h"
#include "imaging/library/TiffFiles.h"
#include "imaging/library/TiffPage.h"
#include "platform/core/MessageSink.h"
#include "platform/core/Progress.h"
#include "platform/core/ReplacementFile.h"

namespace lyr {

namespace {

PdfTiffExistsChoice ConvertAgain(const std::filesystem::path&) { return PdfTiffExistsChoice::ConvertAgain; }

// The message names the PDF file and the cause.
void ShowFailure(const std::filesystem::path& pdf, std::string_view reason) {
    std::string text = std::string(kPdfToTiffFailedText) + "\n" + pdf.string() + ": ";
    std::error_code error;
    if (!reason.empty()) {
        text += reason;
    } else if (!std::filesystem::exists(pdf, error)) {
        text += "The file does not exist.";
    } else {
        text += "The PDF interpreter cannot read it: it is damaged or no PDF file.";
    }
    ImgTrace("ConvertPdfToTiff", kTraceError, "%s", text.c_str());
    ShowErrorMessage(text);
}

// A path the interpreter takes as a plain file: an absolute path cannot be
// read as an option ('-'), an argument file ('@'), a device ("%pipe%...") or
// an output pipe ('|').
std::string PlainFilePath(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return (error ? path : absolute).string();
}

// The output name is a page pattern for the interpreter ("%d" is the page
// number); a literal '%' is written "%%".
std::string EscapeOutputPattern(const std::string& path) {
    std::string escaped;
    escaped.reserve(path.size());
    for (const char c : path) {
        escaped += c;
        if (c == '%') escaped += '%';
    }
    return escaped;
}

// The interpreter answers success on a damaged or truncated PDF from which it
// could draw nothing: the conversion only counts when the TIFF (written at
// `written`, to become `tiff`) is there and every page of it reads. Answers
// the reason it does not, empty when it does.
std::string CheckConvertedTiff(const std::filesystem::path& written, const std::filesystem::path& tiff) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(written, error) || std::filesystem::file_size(written, error) == 0 || error)
        return "The PDF file is damaged or holds no page.";
    const TiffPagesRead read = ReadEveryTiffPage(written);
    if (!read.opened) return "The converted file " + tiff.string() + " cannot be read.";
    if (!read.all) return "Page " + std::to_string(read.pages + 1) + " of the converted file cannot be read.";
    if (read.pages == 0) return "The PDF file is damaged or holds no page.";
    return {};
}

// The interpreter runs PostScript too, whatever a file is named, and a
// PostScript program may loop for ever: only a file that starts as a PDF
// (its "%PDF-" within its first 1,024 bytes) goes to it.
bool StartsAsPdf(const std::filesystem::path& pdf) {
    std::ifstream in(pdf, std::ios::binary);
    std::string head(1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head.find("%PDF-") != std::string::npos;
}

}  // namespace

HookSlot<PdfTiffExistsFunction>& PdfTiffExistsSlot() {
    static HookSlot<PdfTiffExistsFunction> slot(&ConvertAgain);
    return slot;
}

bool ConvertPdfToTiffFileExists(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

std::string PdfToTiffNoticeText(const std::filesystem::path& pdf, const std::filesystem::path& tiff) {
    return "Lyrandelle is converting to TIFF the PDF file:\n" + pdf.string() + "\nConverted file will be saved as " +
           tiff.string() + "\nPlease wait...";
}

bool ConvertPdfToTiff(const std::filesystem::path& pdf, const std::filesystem::path& tiff) {
    std::error_code error;
    if (std::filesystem::is_regular_file(pdf, error) && !StartsAsPdf(pdf)) {
        ShowFailure(pdf, "It is no PDF file: it does not start as one.");
        return false;
    }
    if (std::filesystem::exists(tiff, error)) {
        const PdfTiffExistsChoice choice = PdfTiffExistsSlot().Get()(tiff);
        if (choice == PdfTiffExistsChoice::Cancel) return false;
        if (choice == PdfTiffExistsChoice::UseExisting) return true;
    }
    // The pages are written beside the TIFF, which they replace only once
    // every page is in and reads: a conversion that fails leaves an older
    // file of that name as it was.
    ReplacementFile written(tiff, ReplacementFile::Access::Path);
    if (!written.IsOpen()) {
        ShowFailure(pdf, "The file " + tiff.string() + " cannot be written.");
        return false;
    }

    int code = 0;
    bool loaded = false;
    std::string missing;
    {
        ProgressScope notice(PdfToTiffNoticeText(pdf, tiff));
        const GhostscriptApi* api = LoadGhostscript(&missing);
        loaded = api != nullptr;
        if (loaded) {
            const std::vector<std::string> arguments = {
                "Lyrandelle",
                "-dNOPAUSE",
                "-dBATCH",
                "-dSAFER",
                "-sDEVICE=tiffg4",
                "-r350",
                "-I" + GhostscriptFolder(api),
                "-sOutputFile=" + EscapeOutputPattern(PlainFilePath(written.Path())),
                PlainFilePath(pdf),
            };
            code = RunGhostscript(api, arguments);
        }
    }
    if (!loaded) {
        ShowFailure(pdf, "The PDF interpreter is missing: " + missing + ".");
        return false;
    }
    std::string reason;
    if (code == 0 || code == kGhostscriptQuit) {
        reason = CheckConvertedTiff(written.Path(), tiff);
        if (reason.empty()) {
            if (written.Commit()) return true;
            reason = "The file " + tiff.string() + " cannot be written.";
        }
    }
    ShowFailure(pdf, reason);
    return false;
}

}  // namespace lyr
