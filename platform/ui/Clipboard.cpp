/*
 * Puts text, images and registered private formats on Qt's clipboard and reads them back. Private
 * format numbers come from one mutex-guarded registry, and the registered name, not the number,
 * forms the MIME type, so a format must be registered before it is written, tested or read. A
 * writer gathers everything in its own QMimeData until Commit hands that object over; after that
 * its setters change nothing.
 */
#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <map>
#include <mutex>

#include "platform/gfx/AnsiText.h"

namespace lyr {
namespace {

// The two maps mirror each other and are filled together under the mutex. The counter starts at
// 0xC000, and 0 in it means the numbers have run out.
struct Formats {
    std::mutex mutex;
    std::map<std::string, UINT> byName;
    std::map<UINT, std::string> byNumber;
    UINT next = 0xC000;
};

Formats& TheFormats() {
    static Formats formats;
    return formats;
}

// Private formats travel as MIME types of their own.
QString MimeTypeOf(UINT format) {
    // The lookup locks the registry's mutex itself, so this must not be called with that mutex
    // held: std::mutex is not recursive.
    const std::string name = GetClipboardFormatName(format);
    if (name.empty()) return {};
    return QStringLiteral("application/x-lyrandelle-") + QString::fromStdString(name);
}

QString AnsiToQString(std::string_view text) {
    const std::u16string wide = AnsiToUtf16(text);
    return QString(reinterpret_cast<const QChar*>(wide.data()), static_cast<qsizetype>(wide.size()));
}

// Back to code page 1252; characters it lacks become '?'.
std::string QStringToAnsi(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        // In these two ranges the byte equals the Unicode value; only bytes 0x80 to 0x9F stand for
        // characters elsewhere and need the search below.
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            bytes.push_back(static_cast<char>(code));
            continue;
        }
        char found = '?';
        for (int b = 0x80; b < 0xA0; ++b) {
            if (AnsiCharToUnicode(static_cast<unsigned char>(b)) == code) {
                found = static_cast<char>(b);
                break;
            }
        }
        bytes.push_back(found);
    }
    return bytes;
}

QClipboard* Clipboard() {
    // Without a QGuiApplication there is no clipboard to ask, so callers get null and answer as if
    // it were empty.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr ? QGuiApplication::clipboard()
                                                                                 : nullptr;
}

}  // namespace

UINT RegisterClipboardFormat(std::string_view name) {
    if (name.empty()) return 0;
    Formats& formats = TheFormats();
    std::lock_guard lock(formats.mutex);
    const std::string key(name);
    // Looked up before the exhaustion test, so names already registered keep their numbers even
    // when no new one can be given.
    if (const auto it = formats.byName.find(key); it != formats.byName.end()) return it->second;
    if (formats.next == 0) return 0;  // every number is taken
    const UINT format = formats.next++;
    formats.byName.emplace(key, format);
    formats.byNumber.emplace(format, key);
    return format;
}

std::string GetClipboardFormatName(UINT format) {
    Formats& formats = TheFormats();
    std::lock_guard lock(formats.mutex);
    const auto it = formats.byNumber.find(format);
    return it != formats.byNumber.end() ? it->second : std::string();
}

ClipboardWriter::ClipboardWriter() : m_pData(new QMimeData) {}

// Frees the data of a writer that was never committed; after a successful Commit the pointer is
// null and the delete does nothing.
ClipboardWriter::~ClipboardWriter() { delete m_pData; }

bool ClipboardWriter::SetData(UINT format, std::span<const std::uint8_t> bytes) {
    const QString mime = MimeTypeOf(format);
    if (mime.isEmpty() || m_pData == nullptr) return false;
    // QByteArray copies the bytes, so the caller's buffer need not outlive this call.
    m_pData->setData(mime, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    return true;
}

void ClipboardWriter::SetText(std::string_view text) {
    if (m_pData != nullptr) m_pData->setText(AnsiToQString(text));
}

void ClipboardWriter::SetImage(const QImage& image) {
    if (m_pData != nullptr) m_pData->setImageData(image);
}

bool ClipboardWriter::Commit() {
    QClipboard* clipboard = Clipboard();
    // A writer with nothing set fails here, before the clipboard is touched, so its present
    // content stays.
    if (clipboard == nullptr || m_pData == nullptr || m_pData->formats().isEmpty()) return false;
    clipboard->setMimeData(m_pData);  // the clipboard owns it now
    // Clearing the pointer keeps the destructor from deleting what the clipboard owns and makes a
    // second Commit return false.
    m_pData = nullptr;
    return true;
}

bool IsClipboardFormatAvailable(UINT format) {
    QClipboard* clipboard = Clipboard();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    if (data == nullptr) return false;
    switch (format) {
        case CF_TEXT: return data->hasText();
        case CF_DIB: return data->hasImage();
        default: {
            const QString mime = MimeTypeOf(format);
            return !mime.isEmpty() && data->hasFormat(mime);
        }
    }
}

std::optional<std::vector<std::uint8_t>> GetClipboardData(UINT format) {
    QClipboard* clipboard = Clipboard();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    // CF_TEXT and CF_DIB have no registered name, so they give nullopt here; their content comes
    // through GetClipboardText and GetClipboardImage.
    const QString mime = MimeTypeOf(format);
    if (data == nullptr || mime.isEmpty() || !data->hasFormat(mime)) return std::nullopt;
    const QByteArray bytes = data->data(mime);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::optional<std::string> GetClipboardText() {
    QClipboard* clipboard = Clipboard();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    if (data == nullptr || !data->hasText()) return std::nullopt;
    return QStringToAnsi(data->text());
}

QImage GetClipboardImage() {
    QClipboard* clipboard = Clipboard();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    if (data == nullptr || !data->hasImage()) return {};
    return qvariant_cast<QImage>(data->imageData());
}

}  // namespace lyr
