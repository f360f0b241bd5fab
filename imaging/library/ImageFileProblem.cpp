/*
 * Finds out why an image file was refused by looking at its first 34 bytes, and words the answer
 * as a message. A TIFF signature hands the question on to libtiff, which supplies the colour tags;
 * a BMP signature is judged from the header fields within those bytes. Damaged is what remains
 * when a known signature shows no more specific cause, so the diagnosis has meaning only for a
 * file a reader has already failed on.
 */
#include "imaging/library/ImageFileProblem.h"

#include <tiffio.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "imaging/library/TiffStream.h"

namespace lyr {
namespace {

// 14 + 14 and 14 + 16. The four compression bytes end at offset 34, which sets the size of the
// head buffer.
constexpr std::size_t kBmpBitCount = 28;      // in the info header after the 14-byte file header
constexpr std::size_t kBmpCompression = 30;

// The size is passed in because the TIFF signatures contain a zero byte, where a string comparison
// would stop.
bool StartsWith(const std::array<char, 34>& head, std::size_t length, const char* magic, std::size_t size) {
    return length >= size && std::memcmp(head.data(), magic, size) == 0;
}

unsigned Little(const std::array<char, 34>& head, std::size_t at, int bytes) {
    unsigned value = 0;
    // Goes from the highest byte down: the bytes 18 00 (hex) give 0x0018 = 24.
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(head[at + static_cast<std::size_t>(i)]);
    return value;
}

ImageFileProblem TiffProblem(const std::filesystem::path& path) {
    TiffStream* stream = TiffStreamOpenRead(path);
    if (stream == nullptr) return ImageFileProblem::Damaged;
    std::uint16_t samples = 1;
    std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    TIFFGetFieldDefaulted(stream->m_pTiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    const bool hasPhotometric = TIFFGetField(stream->m_pTiff, TIFFTAG_PHOTOMETRIC, &photometric) == 1;
    TiffStreamClose(stream);
    // A palette page has one sample per pixel, so only its photometric value shows that it is
    // colour. A missing photometric tag does not count as colour.
    const bool colour = samples > 1 || (hasPhotometric && photometric != PHOTOMETRIC_MINISBLACK &&
                                        photometric != PHOTOMETRIC_MINISWHITE);
    return colour ? ImageFileProblem::Colour : ImageFileProblem::Damaged;
}

}  // namespace

ImageFileDiagnosis DiagnoseImageFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) return {ImageFileProblem::Unreadable, std::strerror(errno)};
    std::error_code error;
    // On some platforms a folder opens as a stream without an error, so it needs its own test.
    if (std::filesystem::is_directory(path, error)) return {ImageFileProblem::Unreadable, "it is a folder"};
    std::array<char, 34> head{};
    file.read(head.data(), head.size());
    const auto length = static_cast<std::size_t>(file.gcount());
    if (StartsWith(head, length, "II*\0", 4) || StartsWith(head, length, "MM\0*", 4)) return {TiffProblem(path), {}};
    if (StartsWith(head, length, "BM", 2)) {
        // In a shorter file the missing bytes of the head would stay zero and read as "not
        // compressed, 0 bits".
        if (length < head.size()) return {ImageFileProblem::Damaged, {}};
        // Tested before the depth, so a compressed 24-bit bitmap is reported as compressed, not as
        // colour.
        if (Little(head, kBmpCompression, 4) != 0) return {ImageFileProblem::CompressedBitmap, {}};
        if (Little(head, kBmpBitCount, 2) > 8) return {ImageFileProblem::Colour, {}};
        return {ImageFileProblem::Damaged, {}};
    }
    return {ImageFileProblem::NotAnImage, {}};
}

std::string ImageFileProblemText(const std::filesystem::path& path, const ImageFileDiagnosis& diagnosis) {
    std::string cause;
    switch (diagnosis.problem) {
        case ImageFileProblem::Unreadable: cause = "the file cannot be read (" + diagnosis.reason + ")"; break;
        case ImageFileProblem::NotAnImage: cause = "the file is not a TIFF or BMP image"; break;
        case ImageFileProblem::CompressedBitmap: cause = "Lyrandelle does not support compressed bitmap files"; break;
        case ImageFileProblem::Colour:
            cause = "it is a colour image. Note, that only black & white or greyscale images can be opened";
            break;
        case ImageFileProblem::Damaged: cause = "the image file is damaged: its pages cannot be read"; break;
    }
    return "Cannot open " + path.string() + ":\n" + cause + ".";
}

}  // namespace lyr
