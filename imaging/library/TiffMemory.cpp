/*
 * Reads and writes TIFFs through a TiffMemoryBuffer joined to a TiffStream, so the stream
 * functions used for pages work on memory too. A save runs in a fixed order: open a write stream,
 * write the pages, close it, then call GetTIFFBuffer. Closing makes libtiff finish the file and
 * trims the block, but leaves the stream record alive; GetTIFFBuffer then takes the block out and
 * frees the rest. A load ends with the close.
 */
#include "imaging/library/TiffMemory.h"

#include <new>

#include "imaging/library/ErrorReport.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/TiffErrors.h"

namespace lyr {

TiffStream* TiffStreamOpenMemoryRead(std::span<const std::uint8_t> bytes) {
    const TiffRecovery recovery;
    TiffMemoryBuffer* buffer = MemBufferWrap(bytes.data(), bytes.size());
    // Each step runs only if the one before succeeded, so the single failure branch below can
    // release whatever exists.
    auto* stream = buffer ? new (std::nothrow) TiffStream{} : nullptr;
    TIFF* tiff = stream ? MemTiffOpen(buffer, "r") : nullptr;
    // An open that yields a handle but reported an error is refused too.
    if (!tiff || recovery.Failed()) {
        // The handle goes first because TIFFClose calls MemTiffClose, which still uses the buffer.
        if (tiff) TIFFClose(tiff);
        delete stream;
        MemBufferDelete(buffer);
        return nullptr;
    }
    stream->m_pTiff = tiff;
    stream->m_pBuffer = buffer;
    return stream;
}

TiffStream* TiffStreamOpenMemoryWrite() {
    const TiffRecovery recovery;
    TiffMemoryBuffer* buffer = MemBufferNew(kTiffBufferStep);
    auto* stream = buffer ? new (std::nothrow) TiffStream{} : nullptr;
    TIFF* tiff = stream ? MemTiffOpen(buffer, "w") : nullptr;
    if (!tiff) {
        // The stream is null here only when the buffer or the stream record could not be
        // allocated, the case this trace is for.
        if (!stream) ImgTrace("WriteTiff", kTraceError, "Plus assez de memoire...");
        delete stream;
        MemBufferDelete(buffer);
        return nullptr;
    }
    stream->m_pTiff = tiff;
    stream->m_pBuffer = buffer;
    stream->m_nWriting = 1;
    return stream;
}

MemBlock GetTIFFBuffer(TiffStream* stream, std::size_t* lengthOut) {
    // m_pTiff must already be null, the sign that the stream was closed; a stream refused here is
    // not freed and stays with the caller.
    if (!stream || !stream->m_nWriting || !stream->m_pBuffer || stream->m_pTiff) {
        ImgTrace("GetTIFFBuffer", kTraceError, "buffer pas en ecriture");
        return {};
    }
    TiffMemoryBuffer* buffer = stream->m_pBuffer;
    MemBlock block;
    if (stream->m_nError == kImgOk) {
        block = buffer->m_hBlock;
        // An empty handle stops MemBufferDelete from freeing the block just given away; after a
        // stream error the block is left in place and freed there.
        buffer->m_hBlock = MemBlock{};  // handed over
        // Written only on success, so a caller must test the block before using the length.
        if (lengthOut) *lengthOut = buffer->m_nLength;
    }
    MemBufferDelete(buffer);
    delete stream;
    return block;
}

namespace {

ImageShell* LoadMemory(std::span<const std::uint8_t> bytes, bool bilevel) {
    TiffStream* stream = TiffStreamOpenMemoryRead(bytes);
    if (!stream) return nullptr;
    ImageShell* shell = bilevel ? ShellLoadTiffStreamBilevel(stream, false) : ShellLoadTiffStream(stream);
    TiffStreamClose(stream);
    return shell;
}

}  // namespace

ImageShell* ShellLoadTiffMemory(std::span<const std::uint8_t> bytes) { return LoadMemory(bytes, false); }

ImageShell* ShellLoadTiffMemoryBilevel(std::span<const std::uint8_t> bytes) { return LoadMemory(bytes, true); }

MemBlock ShellSaveTiffMemory(const ImageShell* shell, std::uint16_t compression, std::size_t* lengthOut) {
    if (ShellCount(shell) == 0) return {};
    TiffStream* stream = TiffStreamOpenMemoryWrite();
    if (!stream) return {};
    ShellWriteStream(stream, shell, compression);
    // Must come before GetTIFFBuffer, which refuses a stream still open and would then leave it
    // unfreed.
    TiffStreamClose(stream);
    return GetTIFFBuffer(stream, lengthOut);  // null after a failed page
}

MemBlock ShellSaveTiffMemoryG4(const ImageShell* shell, std::size_t* lengthOut) {
    return ShellSaveTiffMemory(shell, kTiffCompressionG4, lengthOut);
}
MemBlock ShellSaveTiffMemoryNone(const ImageShell* shell, std::size_t* lengthOut) {
    return ShellSaveTiffMemory(shell, kTiffCompressionNone, lengthOut);
}
MemBlock ShellSaveTiffMemoryLzw(const ImageShell* shell, std::size_t* lengthOut) {
    return ShellSaveTiffMemory(shell, kTiffCompressionLzw, lengthOut);
}
MemBlock ShellSaveTiffMemoryPackBits(const ImageShell* shell, std::size_t* lengthOut) {
    return ShellSaveTiffMemory(shell, kTiffCompressionPackBits, lengthOut);
}

MemBlock WriteTiff(std::size_t* lengthOut, const ImageObject* image, std::uint16_t compression) {
    TiffStream* stream = TiffStreamOpenMemoryWrite();
    if (!stream) return {};
    TiffStreamWrite(stream, image, compression);
    TiffStreamClose(stream);
    return GetTIFFBuffer(stream, lengthOut);
}

MemBlock ImgSaveTiffMemoryG4(std::size_t* lengthOut, const ImageObject* image) {
    return WriteTiff(lengthOut, image, kTiffCompressionG4);
}
MemBlock ImgSaveTiffMemoryNone(std::size_t* lengthOut, const ImageObject* image) {
    return WriteTiff(lengthOut, image, kTiffCompressionNone);
}
MemBlock ImgSaveTiffMemoryLzw(std::size_t* lengthOut, const ImageObject* image) {
    return WriteTiff(lengthOut, image, kTiffCompressionLzw);
}
MemBlock ImgSaveTiffMemoryPackBits(std::size_t* lengthOut, const ImageObject* image) {
    return WriteTiff(lengthOut, image, kTiffCompressionPackBits);
}

int ImgLoadTiffMemory(std::span<const std::uint8_t> bytes, ImageObject* image) {
    TiffStream* stream = TiffStreamOpenMemoryRead(bytes);
    if (!stream) return kImgTiffFailed;
    const int result = TiffStreamReadImage(stream, image);
    TiffStreamClose(stream);
    return result;
}

void TiffBufferFree(MemBlock block) { block.Free(); }

}  // namespace lyr
