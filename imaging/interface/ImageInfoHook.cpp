/*
 * Splits a path into the parts an image dialog shows and keeps the one slot through which that
 * dialog is called. The slot is built on first use around a function that does nothing, so it can
 * be called before a dialog is installed.
 */
#include "imaging/interface/ImageInfoHook.h"

#include <cctype>

namespace lyr {

namespace {
void ShowNothing(ImageBuffer&, const ImageInfoRequest&) {}
}  // namespace

HookSlot<ImageInfoShowFunction>& ImageInfoShowSlot() {
    static HookSlot<ImageInfoShowFunction> slot(&ShowNothing);
    return slot;
}

// "scans/Op.1.tif" gives folder "scans", title "Op.1" and extension "TIF"; ".tif" stays a title
// without an extension.
ImageInfoRequest MakeImageInfoRequest(const std::string& path, int value) {
    ImageInfoRequest request;
    request.value = value;
    const std::size_t slash = path.rfind('/');
    request.folder = slash == std::string::npos ? "Current" : path.substr(0, slash);
    request.title = slash == std::string::npos ? path : path.substr(slash + 1);
    // A dot at the very start belongs to the name.
    const std::size_t dot = request.title.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        request.extension = request.title.substr(dot + 1);
        for (char& c : request.extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        request.title.erase(dot);
    }
    return request;
}

}  // namespace lyr
