/*
 * Loads uncompressed BMP files into image shells and saves a shell's first image as one. Loading
 * reads the file into a single block, lays views of its four parts over that block, copies the
 * rows into an image, thresholds it on request and hands it to a new shell; the block is then
 * freed. Saving allocates only the 14-byte file header and views the image's own DIB for the rest.
 * The views own nothing: they hold only while the file block or the image's DIB stays allocated.
 */
#include "imaging/library/BmpFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "imaging/library/DibConversion.h"
#include "imaging/library/ImageInvert.h"
#include "imaging/library/ImagePalette.h"
#include "imaging/library/Threshold.h"
#include "platform/core/ByteFields.h"
#include "platform/core/ReplacementFile.h"

namespace lyr {

namespace {

// Reads exactly `size` bytes; false on a short read or an error.
bool ReadExactly(int fd, std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t got = read(fd, data, size);
        // An interrupted call has read nothing, so it is repeated.
        if (got < 0 && errno == EINTR) continue;
        // 0 is the end of the file: it became shorter after its size was taken.
        if (got <= 0) return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

void BmpFileInit(BmpFile* file) { *file = BmpFile{}; }

bool BmpFileAlloc(BmpFile* file, std::size_t length) {
    // m_nLength has 32 bits, so a longer block could not be recorded.
    if (length > UINT32_MAX) return false;
    const MemBlock bytes = MemBlock::Alloc(length);
    if (!bytes) return false;
    file->m_hBytes = bytes;
    file->m_nLength = static_cast<std::uint32_t>(length);
    return true;
}

void BmpFileFree(BmpFile* file) {
    file->m_hBytes.Free();
    BmpFileInit(file);
}

bool BmpFileReadAll(BmpFile* file, const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // The order matters: st_size is a byte count only for a regular file, and a negative size,
    // seen as a huge unsigned one, is turned away before anything is allocated.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<std::uint64_t>(info.st_size) <= MemBlock::kMaxSize &&
              BmpFileAlloc(file, static_cast<std::size_t>(info.st_size));
    if (ok) {
        ok = ReadExactly(fd, file->m_hBytes.Bytes().data(), file->m_nLength);
        if (!ok) BmpFileFree(file);
    }
    close(fd);
    return ok;
}

bool BmpFileParse(BmpFile* file) {
    const std::span<const std::uint8_t> bytes = file->m_hBytes.Bytes();
    const std::size_t length = bytes.size();
    // 18 bytes: the file header and the biSize field read below.
    if (length < BitmapFileHeader::kSize + 4) return false;
    const std::optional<BitmapFileHeader> header = ReadFileHeader(bytes);
    if (!header || header->bfType != BitmapFileHeader::kTypeBM || header->bfSize != length) return false;
    const std::size_t offBits = header->bfOffBits;
    if (offBits >= length || offBits < BitmapFileHeader::kSize) return false;  // no pixel byte after bfOffBits
    const std::size_t infoSize = ReadLE<std::uint32_t>(bytes, BitmapFileHeader::kSize).value_or(0);
    // The check of offBits against 14 above keeps this subtraction from wrapping; the info header
    // must end at or before the pixels.
    if (infoSize < BitmapInfoHeader::kSize || infoSize > offBits - BitmapFileHeader::kSize) return false;
    const std::optional<BitmapInfoHeader> info = ReadInfoHeader(bytes.subspan(BitmapFileHeader::kSize));
    if (!info) return false;
    if (info->biCompression != 0) {
        // Set before failing, so that BmpFileDecode can still report 1025.
        file->m_nFormatCode = kFormatBmpCompressed;
        return false;
    }
    // The palette is whatever lies between info header and pixels: bfOffBits 62 with a 40-byte
    // header leaves 62 − 40 − 14 = 8 bytes, two entries.
    file->m_nPaletteBytes = static_cast<std::uint32_t>(offBits - infoSize - BitmapFileHeader::kSize);
    file->m_nPixelBytes = static_cast<std::uint32_t>(length - offBits);
    file->m_fileHeader = bytes.first(BitmapFileHeader::kSize);
    file->m_infoHeader = bytes.subspan(BitmapFileHeader::kSize, infoSize);
    file->m_palette = bytes.subspan(BitmapFileHeader::kSize + infoSize, file->m_nPaletteBytes);
    file->m_pixels = bytes.subspan(offBits);
    return true;
}

std::optional<BitmapInfoHeader> BmpFileCopyHeader(const BmpFile* file) { return ReadInfoHeader(file->m_infoHeader); }

// An 8-bit pixel with index 10 comes out as 10 when palette entry 0 is darker than entry 1, else
// as 245.
ImageObject* BmpFileToImage(const BmpFile* file) {
    const std::optional<BitmapInfoHeader> header = BmpFileCopyHeader(file);
    if (!header) return nullptr;
    ImageObject* image = ImgFromDib(*header, file->m_palette, file->m_pixels);
    // ImgFromDib turned an 8-bit page with a dark entry 0 into its negative;
    // this second turn makes the file's indexes the gray values in that case.
    if (image && header->biBitCount == 8) Invert(image);
    return image;
}

int BmpToBilevel(ImageObject* image) {
    switch (ImgGetType(image)) {
        case kImgBilevel: return kImgOk;
        case kImgGray: return ImgToBilevel(image, AutoThreshold(image));
        default: return kImgUnsupported;
    }
}

ImageShell* BmpFileDecode(BmpFile* file, std::uint16_t* formatOut, bool convert) {
    const bool parsed = BmpFileParse(file);
    // Written before the failure return, so a refused file still tells its kind.
    if (formatOut) *formatOut = static_cast<std::uint16_t>(file->m_nFormatCode);
    if (!parsed) return nullptr;
    ImageObject* image = BmpFileToImage(file);
    if (!image) return nullptr;
    if (convert && BmpToBilevel(image) != kImgOk) {
        ImgDelete(image);
        return nullptr;
    }
    ImageShell* shell = ShellNew();
    // Until PutInShell succeeds the image is still owned here, so both objects are deleted on
    // failure.
    if (!shell || PutInShell(shell, image) != kImgOk) {
        ImgDelete(image);
        ShellDelete(shell);
        return nullptr;
    }
    ImgDeleteRecord(image);  // the shell's copy of the record holds the block now
    return shell;
}

ImageShell* BmpFileLoad(const std::filesystem::path& path, std::uint16_t* formatOut, bool convert) {
    BmpFile file;
    if (!BmpFileReadAll(&file, path)) return nullptr;
    // The image holds its own copy of the rows, so the file's block can go right after.
    ImageShell* shell = BmpFileDecode(&file, formatOut, convert);
    BmpFileFree(&file);
    return shell;
}

ImageShell* ShellLoadBmp(const std::filesystem::path& path, std::uint16_t* formatOut) {
    return BmpFileLoad(path, formatOut, false);
}

ImageShell* ShellLoadBmpBilevel(const std::filesystem::path& path, std::uint16_t* formatOut) {
    return BmpFileLoad(path, formatOut, true);
}

bool BmpFileFromImage(BmpFile* file, const ImageObject* image) {
    const std::span<const std::uint8_t> dib = ImgGetDib(image).Bytes();
    const std::optional<BitmapInfoHeader> info = ReadInfoHeader(dib);
    const int height = ImgGetHeight(image);
    if (!info || info->biSize < BitmapInfoHeader::kSize || height < 1 || !image->m_pBits) return false;
    const std::size_t paletteBytes = 4 * static_cast<std::size_t>(ImgPaletteEntryCount(image));
    const std::size_t pixelBytes = DibRowBytes(info->biBitCount, info->biWidth) * static_cast<std::size_t>(height);
    // Taken from the pointer, since the pixels need not follow the palette directly; a gap between
    // them is left out of the file.
    const std::size_t pixelOffset = static_cast<std::size_t>(image->m_pBits - dib.data());
    if (info->biSize + paletteBytes > pixelOffset || pixelOffset + pixelBytes > dib.size()) return false;

    BitmapFileHeader header;
    // Recomputed for the file without a gap: a 40-byte header with 256 entries puts the pixels at
    // 14 + 40 + 1024 = 1078.
    header.bfOffBits = static_cast<std::uint32_t>(BitmapFileHeader::kSize + info->biSize + paletteBytes);
    header.bfSize = static_cast<std::uint32_t>(header.bfOffBits + pixelBytes);
    if (!BmpFileAlloc(file, BitmapFileHeader::kSize)) return false;
    WriteFileHeader(file->m_hBytes.Bytes(), header);
    file->m_fileHeader = file->m_hBytes.Bytes();
    // From here the parts are views of the image's DIB, which must stay in place until BmpFileSave
    // is done.
    file->m_infoHeader = dib.first(info->biSize);
    file->m_palette = dib.subspan(info->biSize, paletteBytes);
    file->m_pixels = dib.subspan(pixelOffset, pixelBytes);
    file->m_nPaletteBytes = static_cast<std::uint32_t>(paletteBytes);
    file->m_nPixelBytes = static_cast<std::uint32_t>(pixelBytes);
    return true;
}

int BmpFileSave(const BmpFile* file, const std::filesystem::path& path) {
    ReplacementFile out(path);
    if (!out.IsOpen()) return kImgBmpWriteFailed;
    const bool written = out.WriteAll(file->m_fileHeader.data(), file->m_fileHeader.size()) &&
                         out.WriteAll(file->m_infoHeader.data(), file->m_infoHeader.size()) &&
                         out.WriteAll(file->m_palette.data(), file->m_palette.size()) &&
                         out.WriteAll(file->m_pixels.data(), file->m_pixels.size());
    return written && out.Commit() ? kImgOk : kImgBmpWriteFailed;
}

int ImgSaveBmp(const std::filesystem::path& path, const ImageShell* shell) {
    const ImageObject* image = ShellGet(shell, 0);
    if (!image) return kImgUnsupported;
    BmpFile file;
    if (!BmpFileFromImage(&file, image)) {
        BmpFileFree(&file);
        // The bool gives no reason: a negative image type is reported as −4, everything else as
        // −1.
        return ImgGetType(image) < 0 ? kImgUnsupported : kImgNoMemory;
    }
    const int result = BmpFileSave(&file, path);
    BmpFileFree(&file);
    return result;
}

}  // namespace lyr
