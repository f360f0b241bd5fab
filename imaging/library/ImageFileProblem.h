#pragma once
// Why an image file could not be opened, told from the file itself: it
// cannot be read, it is neither a TIFF nor a BMP image, it is a compressed
// bitmap or a colour image (only black and white and gray pages are
// opened), or it is damaged. The readers say only that they failed; the
// messages name the cause with this.

#include <filesystem>
#include <string>

namespace lyr {

enum class ImageFileProblem { Unreadable, NotAnImage, CompressedBitmap, Colour, Damaged };

struct ImageFileDiagnosis {
    ImageFileProblem problem = ImageFileProblem::Damaged;
    std::string reason;  // the system's words when the file cannot be read
};

// Looks at a file the image readers refused.
ImageFileDiagnosis DiagnoseImageFile(const std::filesystem::path& path);

// "Cannot open <path>:\n<cause>." in the program's words.
std::string ImageFileProblemText(const std::filesystem::path& path, const ImageFileDiagnosis& diagnosis);

}  // namespace lyr
