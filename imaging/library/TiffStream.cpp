/*
 * Opens TIFF streams, moves pages between them and images or shells, and decides on close whether
 * written output is kept. Loading a shell alternates decoding the current page with a step to the
 * next one, while a running byte count limits what is held in memory. Writing adds pages one at a
 * time and needs TiffStreamClose to finish. The first page that fails is remembered in the stream,
 * so later writes are refused and close discards the output.
 */
#include "imaging/library/TiffStream.h"

#include <unistd.h>

#include <new>

#include "imaging/library/ErrorReport.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/Threshold.h"
#include "imaging/library/ThresholdAsker.h"
#include "imaging/library/TiffErrors.h"
#include "imaging/library/TiffPage.h"

namespace lyr {

namespace {

void FreeStream(TiffStream* stream) {
    // The buffer is a raw pointer that deleting the record would not release, so it goes first.
    MemBufferDelete(stream->m_pBuffer);
    delete stream;
}

// Reads one page into `page`, made bilevel when asked.
int ReadPage(TiffStream* stream, ImageObject* page, bool bilevel, bool confirm) {
    // A page that cannot be made bilevel has its pixels freed here, so the caller has nothing to
    // release unless the result is 0.
    const int result = TiffStreamReadImage(stream, page);
    if (result != kImgOk || !bilevel) return result;
    switch (ImgGetType(page)) {
        case kImgBilevel: return kImgOk;
        case kImgGray: {
            int level = AutoThreshold(page);
            // The automatic level is passed to the asker, and the answer replaces it.
            if (confirm) level = AskThresholdLevel(level);
            const int converted = ImgToBilevel(page, level);
            if (converted != kImgOk) ImgFreeData(page);
            return converted;
        }
        default: ImgFreeData(page); return kImgUnsupported;
    }
}

// True when the pages from the current one on fit together (the first page
// alone may take up to what one page may take); none is decoded, and the
// current page stays current.
bool PagesFit(TIFF* tiff) {
    const TiffRecovery recovery;
    const tdir_t start = TIFFCurrentDirectory(tiff);
    std::uint64_t held = TiffPagePixelBytes(tiff);
    bool fit = true;
    while (fit && !TIFFLastDirectory(tiff)) {
        // An unreadable directory ends the walk with `fit` still true; the recovery's state then
        // decides.
        if (!TIFFReadDirectory(tiff)) break;
        held += TiffPagePixelBytes(tiff);
        fit = held <= kMaxPagesBytes;
    }
    // The directory is restored first in this chain, so the starting page is current again even
    // when the pages do not fit.
    return TIFFSetDirectory(tiff, start) && fit && !recovery.Failed();
}

// Without a selection the result is the whole rest of the file or null. With one, `total` and
// `capped` are written back to the caller, and a shell cut short by the byte limit is still
// returned. A page that fails to decode drops the whole shell in both cases.
ImageShell* LoadPages(TiffStream* stream, bool bilevel, bool confirm, PageSelection* selection) {
    if (!stream || stream->m_nWriting || !stream->m_pTiff) return nullptr;
    PageSelection every;
    PageSelection& pages = selection ? *selection : every;
    TIFF* tiff = stream->m_pTiff;
    {
        const TiffRecovery recovery;
        // Counted from the current page: with 5 directories and directory 2 current, the total is
        // 3.
        pages.total = static_cast<int>(TIFFNumberOfDirectories(tiff)) - static_cast<int>(TIFFCurrentDirectory(tiff));
        pages.capped = false;
    }
    // Every page or none: none when they would not fit together.
    if (!selection && !PagesFit(tiff)) return nullptr;
    ImageShell* shell = ShellNew();
    if (!shell) return nullptr;
    // The pages before the first one wanted are passed over undecoded.
    for (int skipped = 0; skipped < pages.first; ++skipped) {
        const int next = NextTIFFImage(stream);
        // Running out of pages while skipping is not a failure: `first` = 3 on two remaining pages
        // gives an empty shell, not null.
        if (next == 0) return shell;
        if (next < 0) {
            ShellDelete(shell);
            return nullptr;
        }
    }
    std::uint64_t held = 0;
    for (int decoded = 0; decoded < pages.count; ++decoded) {
        const std::uint64_t bytes = TiffPagePixelBytes(tiff);
        // The size comes from the tags, so the limit is applied before the page is decoded. The
        // first page is exempt, otherwise one large page could never be loaded.
        if (decoded > 0 && held + bytes > kMaxPagesBytes) {
            pages.capped = true;
            // Part of the file only for a caller who asked for part of it.
            if (selection) return shell;
            break;
        }
        ImageObject page;
        if (ReadPage(stream, &page, bilevel, confirm) != kImgOk) break;
        // A page the shell did not take still belongs to this function, so its pixels are freed
        // before leaving.
        if (PutInShell(shell, &page) != kImgOk) {
            ImgFreeData(&page);
            break;
        }
        held += bytes;
        // After the last wanted page the stream does not advance. With `count` = 2 the second page
        // stays current, and another load on this stream would start with it again.
        const int next = decoded + 1 < pages.count ? NextTIFFImage(stream) : 0;
        if (next == 0) return shell;
        if (next < 0) break;
    }
    // Reached by a break after a failure, or without entering the loop when `count` is zero or
    // less; only the latter returns its empty shell.
    if (pages.count <= 0 && !pages.capped) return shell;
    ShellDelete(shell);
    return nullptr;
}

}  // namespace

TiffStream* TiffStreamOpenRead(const std::filesystem::path& path) {
    const TiffRecovery recovery;
    TIFF* tiff = OpenTiffFile(path, "r");
    if (!tiff) return nullptr;
    auto* stream = new (std::nothrow) TiffStream{};
    // The handle is not yet owned by a stream here, so it must be closed separately.
    if (!stream || recovery.Failed()) {
        TIFFClose(tiff);
        delete stream;
        return nullptr;
    }
    stream->m_pTiff = tiff;
    return stream;
}

TiffStream* TiffStreamOpenWrite(const std::filesystem::path& path) {
    const TiffRecovery recovery;
    auto* stream = new (std::nothrow) TiffStream{};
    if (!stream) return nullptr;
    stream->m_pFile = std::make_unique<ReplacementFile>(path);
    // libtiff closes the descriptor it is given; the file's own one stays for the final sync.
    const int fd = stream->m_pFile->IsOpen() ? dup(stream->m_pFile->Fd()) : -1;
    TIFF* tiff = fd >= 0 ? OpenTiffFd(fd, path, "w") : nullptr;
    if (!tiff) {
        // When the open fails, the duplicate descriptor is still ours to close; after success it
        // belongs to the libtiff handle.
        if (fd >= 0) close(fd);
        delete stream;  // removes the file it made
        return nullptr;
    }
    stream->m_pTiff = tiff;
    stream->m_nWriting = 1;
    return stream;
}

int TiffStreamReadImage(TiffStream* stream, ImageObject* image) {
    if (!stream || stream->m_nWriting || !stream->m_pTiff || !image) return kImgUnsupported;
    const TiffRecovery recovery;
    // Decoding goes into a local record, so the caller's image changes only when both the result
    // and the recovery report success.
    ImageObject page;
    const int result = LoadTIFF(stream->m_pTiff, &page);
    if (result != kImgOk) return result;
    if (recovery.Failed()) {
        ImgFreeData(&page);
        return kImgTiffFailed;
    }
    *image = page;
    return kImgOk;
}

int TiffStreamWrite(TiffStream* stream, const ImageObject* image, std::uint16_t compression) {
    if (!stream || !stream->m_nWriting || !stream->m_pTiff) return kImgUnsupported;
    // After a failed page nothing more reaches libtiff: if page 2 of 3 fails with −5, page 3 gets
    // −5 at once.
    if (stream->m_nError != kImgOk) return stream->m_nError;
    const TiffRecovery recovery;
    int result = CompressTIFF(image, stream->m_pTiff, compression);
    // Writing the directory completes the page, so it follows the tags and rows, and the page is
    // counted only after it succeeds.
    if (result == kImgOk && (!TIFFWriteDirectory(stream->m_pTiff) || recovery.Failed())) result = kImgTiffFailed;
    if (result != kImgOk) {
        stream->m_nError = result;
        return result;
    }
    ++stream->m_nPages;
    return kImgOk;
}

int TiffStreamWriteG4(TiffStream* stream, const ImageObject* image) {
    return TiffStreamWrite(stream, image, kTiffCompressionG4);
}
int TiffStreamWriteNone(TiffStream* stream, const ImageObject* image) {
    return TiffStreamWrite(stream, image, kTiffCompressionNone);
}
int TiffStreamWriteLzw(TiffStream* stream, const ImageObject* image) {
    return TiffStreamWrite(stream, image, kTiffCompressionLzw);
}
int TiffStreamWritePackBits(TiffStream* stream, const ImageObject* image) {
    return TiffStreamWrite(stream, image, kTiffCompressionPackBits);
}

int TiffStreamGetCompression(TiffStream* stream, std::uint16_t* compression) {
    if (!stream || !stream->m_pTiff || !compression) return kImgUnsupported;
    const TiffRecovery recovery;
    std::uint16_t value = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(stream->m_pTiff, TIFFTAG_COMPRESSION, &value);
    *compression = value;
    return kImgOk;
}

int NextTIFFImage(TiffStream* stream) {
    if (!stream || !stream->m_pTiff) return kImgUnsupported;
    if (stream->m_nWriting) {
        ImgTrace("NextTIFFImage", kTraceError, "fichier TIFF pas en lecture");
        return kImgUnsupported;
    }
    const TiffRecovery recovery;
    // Tested before reading because TIFFReadDirectory returns 0 both at the end of the file and on
    // an error.
    if (TIFFLastDirectory(stream->m_pTiff)) return 0;
    if (!TIFFReadDirectory(stream->m_pTiff) || recovery.Failed()) return kImgTiffFailed;
    return 1;
}

int TiffStreamClose(TiffStream* stream) {
    if (!stream) return kImgUnsupported;
    const TiffRecovery recovery;
    int result = stream->m_nError;
    if (stream->m_pTiff) {
        // Flushed explicitly because TIFFClose returns nothing, so a failed final write would
        // otherwise go unnoticed.
        if (stream->m_nWriting && result == kImgOk && !TIFFFlush(stream->m_pTiff)) result = kImgTiffFailed;
        if (stream->m_nWriting && result != kImgOk) {
            // Nothing of a failed save is kept: drop the handle without writing its last directory.
            const int fd = stream->m_pFile ? TIFFFileno(stream->m_pTiff) : -1;
            // TIFFCleanup frees the handle without closing its descriptor, so the descriptor was
            // fetched beforehand and is closed here. TIFFClose in the other branch does both.
            TIFFCleanup(stream->m_pTiff);
            if (fd >= 0) close(fd);
        } else {
            TIFFClose(stream->m_pTiff);
        }
        stream->m_pTiff = nullptr;
    }
    if (result == kImgOk && recovery.Failed()) result = kImgTiffFailed;
    if (!stream->m_nWriting) {
        FreeStream(stream);
        return result;
    }
    if (result == kImgOk && stream->m_nPages == 0) result = kImgUnsupported;  // a TIFF holds at least one page
    if (stream->m_pFile) {
        // The commit comes last, once the handle is closed and no error is left, so the target is
        // never replaced by a partial file.
        if (result == kImgOk && !stream->m_pFile->Commit()) result = kImgTiffFailed;
        FreeStream(stream);  // an uncommitted file is removed
        return result;
    }
    // A memory write stream is not freed here, unlike the others, whose pointer is invalid once
    // close returns.
    stream->m_nError = result;  // GetTIFFBuffer hands over the buffer, or drops it after a failure
    return result;
}

ImageShell* ShellLoadTiffStream(TiffStream* stream, PageSelection* pages) {
    return LoadPages(stream, false, false, pages);
}

ImageShell* ShellLoadTiffStreamBilevel(TiffStream* stream, bool confirm, PageSelection* pages) {
    return LoadPages(stream, true, confirm, pages);
}

int ShellWriteStream(TiffStream* stream, const ImageShell* shell, std::uint16_t compression) {
    // An empty shell writes nothing and still answers 0; the missing page only shows as −4 when
    // the stream is closed.
    for (int i = 0; i < ShellCount(shell); ++i) {
        const int result = TiffStreamWrite(stream, ShellGet(shell, i), compression);
        if (result != kImgOk) return result;
    }
    return kImgOk;
}

int ShellWriteStreamG4(TiffStream* stream, const ImageShell* shell) {
    return ShellWriteStream(stream, shell, kTiffCompressionG4);
}
int ShellWriteStreamNone(TiffStream* stream, const ImageShell* shell) {
    return ShellWriteStream(stream, shell, kTiffCompressionNone);
}
int ShellWriteStreamLzw(TiffStream* stream, const ImageShell* shell) {
    return ShellWriteStream(stream, shell, kTiffCompressionLzw);
}
int ShellWriteStreamPackBits(TiffStream* stream, const ImageShell* shell) {
    return ShellWriteStream(stream, shell, kTiffCompressionPackBits);
}

}  // namespace lyr
