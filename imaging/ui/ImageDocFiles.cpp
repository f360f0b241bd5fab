// The image document across its boundary: image files, the Save As dialog,
// the clipboard and page bitmaps.

#include <QCoreApplication>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "imaging/library/DibConversion.h"
#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImageEdits.h"
#include "imaging/library/ImageFileProblem.h"
#include "imaging/library/ImageInvert.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/ImageShell.h"
#include "imaging/library/ImagingEntryPoints.h"
#include "imaging/library/PdfToTiff.h"
#include "imaging/library/Resolution.h"
#include "imaging/library/Threshold.h"
#include "imaging/library/TiffFiles.h"
#include "imaging/ui/DibImages.h"
#include "imaging/ui/ImageClipboard.h"
#include "imaging/ui/ImageDoc.h"
#include "imaging/ui/ImageFrameHooks.h"
#include "imaging/ui/ImageInfoDlg.h"
#include "imaging/ui/ImageSettings.h"
#include "platform/core/MessageSink.h"
#include "platform/core/Progress.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinDefs.h"

namespace lyr {
namespace {

// Brings image files, clipboard data and QImages into the document as library images, and writes
// its pages back to files and the clipboard. Opening moves the images of a loaded shell into
// m_pages; a PDF is first converted to a TIFF, which the application then opens. DoSave alternates
// between CheckSaveFormat, which tests m_nSaveFormat against the pages, and AskSaveFileName, which
// sets it from the chosen filter, until a name and format are accepted or the user cancels. Depth
// changes go through InPageDepth and ImageFromPageBitmap, which return new images that the calling
// code must store or delete.
constexpr const char* kGrayG4Text = "Cannot save grey image as a TIFF CCITT G4 file. Please select other file format.";
constexpr const char* kMultiPageBmpText = "Cannot save multi-page image as a bitmap file. Please select other file format.";
// Why a save failed: the folder as the system sees it, else the writer's code.
std::string SaveFailedText(const std::filesystem::path& target, int result) {
    std::string cause;
    std::filesystem::path folder = target.parent_path();
    // A bare file name such as "scan.tif" has an empty parent path, so the current folder is
    // tested instead.
    if (folder.empty()) folder = ".";
    std::error_code error;
    // The folder is tested before the result code, so the code decides the text only when the
    // folder exists and can be written to. The error_code overload reports a failed lookup as
    // false instead of throwing.
    if (!std::filesystem::is_directory(folder, error)) {
        cause = "the folder " + folder.string() + " does not exist";
    } else if (::access(folder.c_str(), W_OK) != 0) {
        cause = "the folder " + folder.string() + " cannot be written to (" + std::strerror(errno) + ")";
    } else if (result == kImgUnsupported) {
        cause = "these pages cannot be written in the chosen format";
    } else {
        cause = "the image file could not be written";
    }
    return "Warning: File save failed\nCannot save " + target.string() + ": " + cause + ".";
}

// The Save As filters: index 1..4, format code, extension.
struct SaveFilter {
    int format;
    const char* extension;
    const char* name;
    const char* pattern;
};
// The position is the contract: entry i is filter i + 1 of the dialog. FilterIndexOf and
// AskSaveFileName both rely on this order and carry the count 4 as a literal, so an added row
// needs both changed.
constexpr SaveFilter kSaveFilters[] = {
    {kSaveTiffNone, ".TIF", "Tiff Uncompressed (*.tif)", "*.tif"},
    {kSaveTiffPackBits, ".TIF", "Tiff Packbits (*.tif)", "*.tif"},
    {kSaveTiffG4, ".TIF", "Tiff CCITT G4 (*.tif)", "*.tif"},
    {kSaveBmp, ".BMP", "Bitmap (*.bmp)", "*.bmp"},
};

int FilterIndexOf(int format) {
    for (int i = 0; i < 4; ++i) {
        if (kSaveFilters[i].format == format) return i + 1;
    }
    // A format without a filter, such as kLoadedCompressedBmp or the initial 0, selects the second
    // entry, PackBits, which CheckSaveFormat accepts for any pages.
    return 2;
}

// The warning for a file whose later pages are not opened.
std::string PagesLeftOutText(const std::string& path, int total, int opened, bool capped) {
    std::string text = path + " has " + std::to_string(total) + " pages. Only the first " +
                       (opened == 1 ? std::string("page is") : std::to_string(opened) + " are") + " opened";
    // Two limits can leave pages out, the page count and the memory of one load; only the memory
    // limit gets this extra clause. The shift by 20 turns bytes into units of 1048576.
    if (capped) {
        text += ": with the next one they would take more than " + std::to_string(kMaxPagesBytes >> 20) +
                " MB of memory";
    }
    return text + "; save them under another name.";
}

void Warn(std::string text) {
    ShowMessage(Message{std::string(), std::move(text), MsgIcon::Exclamation, MsgButtons::Ok});
}

std::string LowerExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder: "/scans.old/page" has no extension, while
    // "/scans.old/page.PDF" gives "pdf".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// An image in the depth of a page: bilevel images as they are or gray ones
// thresholded at their automatic level; gray ones as they are or bilevel
// ones spread to 0 and 255. Null on failure.
ImageObject* InPageDepth(const ImageObject* image, bool bilevel) {
    if (image == nullptr) return nullptr;
    const int bits = ImgGetBitCount(image);
    // An image already in the wanted depth is still copied, so a result is a new image in every
    // case and the caller can delete its input. A gray image of another depth, say 4 bits, does
    // not pass here and is converted below.
    if ((bits == 1) == bilevel && (bits == 1 || bits == 8)) return WholeCopyOf(image);
    // Gray to bilevel takes its threshold from the image itself; the route through QImage below
    // would cut at the fixed value 128.
    if (bilevel && bits == 8) {
        ImageObject* result = ImgNew();
        if (result != nullptr && ImgThreshold(result, image, AutoThreshold(image)) != 0) {
            ImgDelete(result);
            return nullptr;
        }
        return result;
    }
    const QImage pixels = QImageOfDib(image);
    if (pixels.isNull()) return nullptr;
    // The library image is asked for dots per inch but stores pixels per metre, so the resolution
    // is converted on the way to the new image.
    return ImageFromPageBitmap(pixels, bilevel, DpiToPelsPerMeter(ImgGetXDpi(image)),
                               DpiToPelsPerMeter(ImgGetYDpi(image)));
}

}  // namespace

// Goes through 8-bit gray first, so one loop reading a byte per pixel serves every QImage format.
// The caller owns the result.
ImageObject* ImageFromPageBitmap(const QImage& bitmap, bool bilevel, std::int32_t xPelsPerMeter,
                                 std::int32_t yPelsPerMeter) {
    if (bitmap.isNull()) return nullptr;
    const QImage gray = bitmap.convertToFormat(QImage::Format_Grayscale8);
    if (gray.isNull()) return nullptr;
    ImageObject* image = ImgNew();
    if (image == nullptr) return nullptr;
    // The height comes before the width here. An image whose allocation failed still has to be
    // deleted.
    if (ImgAlloc(image, gray.height(), gray.width(), bilevel ? kImgBilevel : kImgGray) != 0) {
        ImgDelete(image);
        return nullptr;
    }
    for (int y = 0; y < gray.height(); ++y) {
        const std::uint8_t* source = gray.constScanLine(y);
        std::uint8_t* row = ImgGetRow(image, y);
        if (bilevel) {
            // The loop below only sets bits, so the row must start at zero; this also clears the
            // padding after the last pixel.
            std::memset(row, 0, static_cast<std::size_t>(ImgGetBytesPerLine(image)));
            // The leftmost pixel is the highest bit of a byte. For x = 10 the byte is 10 >> 3 = 1
            // and the mask 0x80 >> 2 = 0x20. A gray value of 127 becomes black, 128 stays white.
            for (int x = 0; x < gray.width(); ++x) {
                // Set bits are black.
                if (source[x] < 128) row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] | (0x80 >> (x & 7)));
            }
        } else {
            // Copies the pixel width and not the line length, since the two images may pad their
            // rows differently.
            std::memcpy(row, source, static_cast<std::size_t>(gray.width()));
        }
    }
    ImgSetXPelsPerMeter(image, xPelsPerMeter);
    ImgSetYPelsPerMeter(image, yPelsPerMeter);
    return image;
}

std::string FreeSiblingPath(const std::string& path, const std::string& extension) {
    const std::filesystem::path original(path);
    const std::filesystem::path stem = original.parent_path() / original.stem();
    // The extension is appended as text because the stem may contain dots itself: "scan.v2.pdf"
    // gives "scan.v2.tif", where replacing an extension would cut off ".v2".
    std::filesystem::path candidate = stem.string() + "." + extension;
    std::error_code error;
    for (int n = 2; std::filesystem::exists(candidate, error); ++n) {
        candidate = stem.string() + "-" + std::to_string(n) + "." + extension;
    }
    return candidate.string();
}

bool CImageDoc::OpenPdf(const std::string& path) {
    // Never over a file already there: the TIFF takes a free name beside the PDF.
    const std::string tiff = FreeSiblingPath(path, "tif");
    if (ConvertPdfToTiff(path, tiff)) {
        if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(tiff);
    }
    // False even after a successful conversion: the pages belong to the document opened for the
    // TIFF, and this one receives none.
    return false;
}

bool CImageDoc::OnOpenDocument(const std::string& path) {
    if (LowerExtension(path) == "pdf") return OpenPdf(path);
    if (!CDocument::OnOpenDocument(path)) return false;
    std::uint16_t format = 0;
    // Only the pages the document holds are decoded, and no more together
    // than the pages of one load may take.
    PageSelection selection;
    // This limit also keeps the index into m_pages in range when the loaded pages are moved below.
    selection.count = kMaxImagePages;
    ShellOwner owner(ShellLoadImageFile(path, &format, &selection));
    m_nSaveFormat = format;
    // Kept before the loop empties the shell, because the warning about left out pages still needs
    // it.
    const int count = ShellCount(owner.shell);
    if (count == 0) {
        DeleteContents();
        // The readers only fail: the file itself tells why.
        Warn(ImageFileProblemText(path, DiagnoseImageFile(path)));
        return false;
    }
    // The pages are taken from the shell, not copied: one may take 256 MB.
    while (ShellCount(owner.shell) > 0) {
        // Taking image 0 shortens the shell, so the next page moves to the front; this keeps the
        // page order and ends the loop.
        m_pages[static_cast<std::size_t>(m_nPageCount++)] = ShellTake(owner.shell, 0);
    }
    // The transparent mode is not carried over to a current page that is not bilevel.
    if (!IsCurrentPageBilevel()) m_nSelectionMode = kSelectionOpaque;
    if (selection.total > count) {
        // The pages not held: Save must not write over the file.
        Warn(PagesLeftOutText(path, selection.total, count, selection.capped));
        // The path cannot be emptied here, as SetPathName is called after the opening and would
        // fill it again; the flag makes that call clear it. A file of 40 pages thus opens with at
        // most 32 and no path.
        m_bClearPathAfterOpen = true;
    }
    ImageFrameSlot().Get()->NotifyMainFrameViewKind(32);
    return true;
}

void CImageDoc::SetPathName(std::string path) {
    CDocument::SetPathName(std::move(path));
    if (m_bClearPathAfterOpen) {
        // The flag works once. Left set, it would also wipe the name given by a later Save As.
        m_bClearPathAfterOpen = false;
        m_strPathName.clear();
    }
}

bool CImageDoc::CheckSaveFormat(bool reset, bool report) {
    // The default for a new name: one page gets PackBits, which takes any depth, several get G4. A
    // document of three pages therefore starts the dialog at filter 3.
    if (reset) m_nSaveFormat = m_nPageCount == 1 ? kSaveTiffPackBits : kSaveTiffG4;
    switch (m_nSaveFormat) {
    case kSaveTiffNone:
    case kSaveTiffPackBits:
        return true;
    case kSaveTiffG4:
        if (AreAllPagesBilevel()) return true;
        if (report) Warn(kGrayG4Text);
        return false;
    case kSaveBmp:
        if (m_nPageCount == 1) return true;
        if (report) Warn(kMultiPageBmpText);
        return false;
    default:
        // A code that cannot be written, such as kLoadedCompressedBmp, is replaced by one that
        // suits the pages, but the answer is still false and no warning appears. DoSave then opens
        // the dialog with the replacement preselected, so the user confirms the change of format.
        m_nSaveFormat = m_nPageCount > 1 && AreAllPagesBilevel() ? kSaveTiffG4 : kSaveTiffPackBits;
        return false;
    }
}

bool CImageDoc::AskSaveFileName(std::string& path, bool replace) {
    std::vector<FileFilter> filters;
    for (const SaveFilter& filter : kSaveFilters) filters.push_back({filter.name, filter.pattern});
    const int preselected = FilterIndexOf(m_nSaveFormat);
    // A name passed in wins over the document's own path, so a second round of the dialog proposes
    // what was chosen in the first.
    const std::filesystem::path given(path.empty() ? m_strPathName : path);
    std::string name = given.stem().string();
    // The title stands in for a missing name only when the document will take the new path;
    // otherwise the field starts empty.
    if (name.empty() && replace) name = m_strTitle;
    // The + 1 skips the dot, turning ".TIF" into "TIF".
    CFileDialog dialog(false, kSaveFilters[preselected - 1].extension + 1, name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       std::move(filters));
    dialog.m_strTitle = "Save As";
    dialog.m_nFilterIndex = preselected;
    dialog.m_strInitialDir = RememberedImageFolder();
    // Cancelling returns before the format, the remembered folder or the caller's path is changed.
    if (dialog.DoModal() != IDOK) return false;
    // Keeps the table lookups in range whatever index the dialog returns.
    const int index = std::clamp(dialog.m_nFilterIndex, 1, 4);
    m_nSaveFormat = kSaveFilters[index - 1].format;
    std::filesystem::path chosen(dialog.GetPathName());
    RememberedImageFolder() = chosen.parent_path().string();
    chosen.replace_extension(kSaveFilters[index - 1].extension);
    path = chosen.string();
    return true;
}

bool CImageDoc::DoSave(const std::string& path, bool bReplace) {
    if (GetCurrentPage() == nullptr) return false;
    std::string target = path;
    // An empty path means the user must be asked. CheckSaveFormat is then called only to set the
    // default format, and its answer is dropped for false so that the dialog opens.
    bool accepted = target.empty() ? (CheckSaveFormat(true, false), false) : CheckSaveFormat(false, true);
    for (;;) {
        if (!target.empty() && accepted) {
            BusyStatus busy;
            // Several pages take a while: the progress dialog shows it.
            std::optional<ProgressScope> progress;
            // Lives until the save returns; a single page is written without it.
            if (m_nPageCount > 1) progress.emplace("Saving " + std::filesystem::path(target).filename().string());
            const int result = ImgSaveImagesFile(target, m_pages.data(), m_nPageCount, m_nSaveFormat);
            if (result != 0) {
                progress.reset();  // gone before the message
                Warn(SaveFailedText(target, result));
                return false;
            }
            SetModifiedFlag(false);
            if (bReplace) SetPathName(target);
            return true;
        }
        if (!AskSaveFileName(target, bReplace)) return false;
        // A format that does not fit the pages is reported here, and the loop asks again with that
        // name and filter preselected.
        accepted = CheckSaveFormat(false, true);
    }
}

bool CImageDoc::CopyToClipboard(int left, int top, int right, int bottom) {
    ImageObject* page = GetCurrentPage();
    if (page == nullptr || left == right || top == bottom) return false;
    // A floating selection is copied whole, whatever the rectangle; the rectangle only cuts the
    // page when nothing floats. An empty rectangle is refused in both cases.
    ImageObject* source = m_pFloating;
    ImageObject* part = nullptr;
    if (source == nullptr) {
        part = ImgCrop(page, left, top, right - left, bottom - top);
        if (part == nullptr) return false;
        source = part;
    }
    // The call gets the address of a local pointer, so m_pFloating cannot be redirected through
    // it, and part still names the crop to delete.
    const bool ok = CopyImageToClipboard(&source) == 0;
    if (part != nullptr) ImgDelete(part);
    return ok;
}

bool CImageDoc::PasteFromClipboard() {
    // Has to come first: m_pFloating is overwritten below without deleting what it held. It also
    // means a failed paste still ends the earlier selection.
    DropFloating();
    const std::optional<std::vector<std::uint8_t>> dib = PackedDibOnClipboard();
    if (!dib || dib->empty()) return false;
    MemBlock block = MemBlock::Alloc(dib->size());
    if (!block) return false;
    std::memcpy(block.Bytes().data(), dib->data(), dib->size());
    ImageObject* pasted = ImgNewFromDibHandle(block);
    block.Free();
    if (pasted == nullptr) return false;
    // InPageDepth applies the automatic threshold to 8-bit images only, so colour is made gray
    // before it is called.
    if (ImgGetBitCount(pasted) == 24) pasted = ImgToGray(pasted);
    // The floating selection takes the depth of the page it lies on.
    m_pFloating = InPageDepth(pasted, IsCurrentPageBilevel());
    // InPageDepth returned an image of its own, so the intermediate one is no longer needed,
    // whether or not the conversion worked.
    if (pasted != nullptr) ImgDelete(pasted);
    if (m_pFloating == nullptr) return false;
    m_nTool = kToolSelection;
    return true;
}

bool CImageDoc::PageFromBitmap(ImageObject** slot, const QImage& bitmap, std::int32_t xPelsPerMeter,
                               std::int32_t yPelsPerMeter) {
    if (slot == nullptr) return false;
    // A filled slot keeps its own depth; an empty one follows the current page.
    const bool bilevel = *slot != nullptr ? ImgGetBitCount(*slot) == 1 : IsCurrentPageBilevel();
    // The new image is made first: a failure leaves the page as it was.
    ImageObject* image = ImageFromPageBitmap(bitmap, bilevel, xPelsPerMeter, yPelsPerMeter);
    if (image == nullptr) return false;
    if (*slot != nullptr) ImgDelete(*slot);
    *slot = image;
    return true;
}

bool CImageDoc::NormalizePages() {
    for (int i = 0; i < m_nPageCount; ++i) {
        // A reference to the array element, so PageFromBitmap replaces the page in place. If a
        // later page fails, those before it have already been replaced and the rest stay as they
        // were.
        ImageObject*& page = m_pages[static_cast<std::size_t>(i)];
        const QImage bitmap = QImageOfDib(page);
        // Each page keeps its own depth.
        if (!PageFromBitmap(&page, bitmap, DpiToPelsPerMeter(ImgGetXDpi(page)),
                            DpiToPelsPerMeter(ImgGetYDpi(page)))) {
            return false;
        }
    }
    return true;
}

void CImageDoc::OnImageInfo() {
    ImageObject* page = GetCurrentPage();
    if (page == nullptr) return;
    ImageObject* shown = page;
    ImageObject* temporary = nullptr;
    // The dialog is given a bilevel image, so a gray page is shown through a thresholded copy and
    // the page itself is not changed.
    if (ImgGetBitCount(page) != 1) {
        temporary = InPageDepth(page, true);
        if (temporary == nullptr) return;
        shown = temporary;
    }
    CImageInfoDlg dialog(&ImageDocumentSettingsBytes()[imagesettings::kUnit]);
    dialog.SetImage(shown);
    // Taken from the page and not from the shown image, which may be the 1-bit copy.
    dialog.m_nBitsOverride = ImgGetBitCount16(page);
    dialog.SetFile(m_strPathName, m_nCurrent + 1);
    dialog.DoModal();
    // Deleted only after DoModal has returned, since the dialog was given this image to show.
    if (temporary != nullptr) ImgDelete(temporary);
}

}  // namespace lyr
