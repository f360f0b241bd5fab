#pragma once
// The clipboard: plain text, bitmaps, and private formats registered by name
// ("EMFD", "MIDI_EDIT"), several at once. A writer collects the formats and
// puts them on the clipboard together, replacing what was there.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/WinDefs.h"

class QImage;
class QMimeData;

namespace lyr {

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_DIB = 8;

// The format number of a name: the same name gives the same number
// (0xC000 and up); 0 for an empty name.
UINT RegisterClipboardFormat(std::string_view name);
// The name of a registered format (empty when unknown).
std::string GetClipboardFormatName(UINT format);

class ClipboardWriter {
public:
    ClipboardWriter();
    ~ClipboardWriter();
    ClipboardWriter(const ClipboardWriter&) = delete;
    ClipboardWriter& operator=(const ClipboardWriter&) = delete;

    bool SetData(UINT format, std::span<const std::uint8_t> bytes);
    // 8-bit text (Windows-1252 bytes as the engines keep them).
    void SetText(std::string_view text);
    void SetImage(const QImage& image);
    // Replaces the clipboard's content with what was set; false when nothing was.
    bool Commit();

private:
    QMimeData* m_pData;
};

bool IsClipboardFormatAvailable(UINT format);
// The bytes of a registered format on the clipboard.
std::optional<std::vector<std::uint8_t>> GetClipboardData(UINT format);
std::optional<std::string> GetClipboardText();
// A null image when the clipboard holds none.
QImage GetClipboardImage();

}  // namespace lyr
