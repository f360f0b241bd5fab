/*
 * Keeps program settings in an INI file and converts them to and from numbers, text, bytes and
 * window placements. The typed functions go through Read and Write, which lock g_settingsMutex,
 * build the key and use the settings object that Settings picks for the current path. A changed
 * root or configuration folder therefore takes effect at the next access. Written values can be
 * read back at once, but reach the disk when FlushProfile syncs or the settings object is
 * destroyed.
 */
#include "platform/ui/Profile.h"

#include <QByteArray>
#include <QDir>
#include <QEvent>
#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <climits>
#include <memory>
#include <mutex>

namespace lyr {
namespace {

// The names that make up the file path, under a mutex of their own. Settings calls ProfileFilePath
// with g_settingsMutex held, so the lock order is g_settingsMutex, then this one; taking them the
// other way round could deadlock.
struct Root {
    std::mutex mutex;
    std::string company = "Corvant";
    std::string application = "Lyrandelle";
};

Root& TheRoot() {
    static Root root;
    return root;
}

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// QSettings separates groups with '/', so "\Window\Main\" becomes "Window/Main". Slashes at the
// ends are dropped, or the joined key would hold empty group names.
QString SectionPath(std::string_view section) {
    QString path = Q(section);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}

QString ValueKey(std::string_view section, std::string_view key) {
    const QString sectionPath = SectionPath(section);
    // With no section the key stands at the top level, without a leading slash.
    return sectionPath.isEmpty() ? Q(key) : sectionPath + QLatin1Char('/') + Q(key);
}

// The process's one settings object. Writes stay in memory until
// FlushProfile: QSettings would otherwise write the file again after every
// turn of the event loop that changed a value.
class ProfileSettings : public QSettings {
public:
    using QSettings::QSettings;

protected:
    bool event(QEvent* pEvent) override {
        // QSettings posts this event to itself after a change and would sync on receiving it.
        // Answering true here drops that sync, while the change stays pending for sync() or the
        // destructor.
        if (pEvent->type() == QEvent::UpdateRequest) return true;
        return QSettings::event(pEvent);
    }
};

std::mutex g_settingsMutex;
std::unique_ptr<ProfileSettings> g_pSettings;

// The settings of the file in use (the folder follows XDG_CONFIG_HOME: a
// test that points it elsewhere gets a file of its own, the previous one
// written out first). Called with g_settingsMutex held.
QSettings& Settings() {
    const QString path = QString::fromStdString(ProfileFilePath());
    if (!g_pSettings || g_pSettings->fileName() != path) {
        g_pSettings.reset();
        g_pSettings = std::make_unique<ProfileSettings>(path, QSettings::IniFormat);
    }
    return *g_pSettings;
}

// Tells whether the settings object has noted an error. After a Write this covers the change in
// memory; only after a sync does it cover the file too. Needs g_settingsMutex held.
bool Written() { return g_pSettings && g_pSettings->status() == QSettings::NoError; }

QVariant Read(std::string_view section, std::string_view key) {
    // The lock spans both the choice of the settings object and its use, since another thread's
    // call could otherwise replace the object in between.
    std::lock_guard lock(g_settingsMutex);
    return Settings().value(ValueKey(section, key));
}

bool Write(std::string_view section, std::string_view key, const QVariant& value) {
    std::lock_guard lock(g_settingsMutex);
    Settings().setValue(ValueKey(section, key), value);
    return Written();
}

// A value that is not binary, as text (a list the INI syntax made of a comma value joined again).
std::optional<QString> TextOf(const QVariant& value) {
    // An invalid variant means the key is missing. Both cases give nullopt, so the callers fall
    // back to their default.
    if (!value.isValid() || value.typeId() == QMetaType::QByteArray) return std::nullopt;
    // An unquoted a,b in the file is read as a list of two and comes back as "a, b".
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// atoi's reading: spaces, a sign, digits; clamped to int.
int LeadingInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // Either sign is stepped over, but only '-' sets the flag.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    bool any = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        any = true;
        // Digits stop counting once the value has passed INT_MAX, so it stays below about ten
        // times that and cannot overflow long long. For "99999999999" it stops at 9999999999 and
        // is clamped below; the remaining digits are still consumed.
        if (value <= INT_MAX) value = value * 10 + (text[i] - '0');
        ++i;
    }
    if (!any) return 0;
    // Negating before clamping lets "-2147483648" through exactly, although its digits alone
    // exceed INT_MAX.
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

// Splits at the first two newlines: "Window\nWidth\n800" gives section "Window", key "Width" and
// default "800". Later newlines stay in the default text, and parts that are absent keep their
// initial value.
ProfileSpec ProfileSpec::Parse(std::string_view text) {
    ProfileSpec result;
    const std::size_t first = text.find('\n');
    result.section = std::string(text.substr(0, first));
    if (first == std::string_view::npos) return result;
    const std::size_t second = text.find('\n', first + 1);
    // The count leaves out both newlines: for "A\nBC\n7" they are at 1 and 4, so two characters
    // are taken from position 2.
    result.key = std::string(text.substr(first + 1, second == std::string_view::npos ? std::string_view::npos
                                                                                      : second - first - 1));
    if (second != std::string_view::npos) result.defaultText = std::string(text.substr(second + 1));
    return result;
}

int ProfileSpec::DefaultInt() const { return LeadingInt(defaultText); }

void SetProfileRoot(std::string_view company, std::string_view application) {
    Root& root = TheRoot();
    std::lock_guard lock(root.mutex);
    root.company = std::string(company);
    root.application = std::string(application);
}

std::string ProfileFilePath() {
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative path in the variable is ignored like an unset one, so the file's place does not
    // depend on the working directory.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) folder = QDir::homePath() + QStringLiteral("/.config");
    Root& root = TheRoot();
    std::lock_guard lock(root.mutex);
    return (folder + QLatin1Char('/') + QString::fromStdString(root.company) + QLatin1Char('/') +
            QString::fromStdString(root.application) + QStringLiteral(".ini"))
        .toStdString();
}

bool FlushProfile() {
    std::lock_guard lock(g_settingsMutex);
    // Nothing has been read or written yet, so there is nothing to save and that counts as
    // success.
    if (!g_pSettings) return true;
    g_pSettings->sync();
    return Written();
}

int GetProfileInt(std::string_view section, std::string_view key, int nDefault) {
    const std::optional<QString> text = TextOf(Read(section, key));
    if (!text) return nDefault;
    bool bOk = false;
    // The whole stored text must be a number, unlike the default text that LeadingInt reads: a
    // stored "12px" gives nDefault, while a default of "12px" gives 12.
    const int value = text->trimmed().toInt(&bOk, 10);
    return bOk ? value : nDefault;
}

int GetProfileInt(const ProfileSpec& value) { return GetProfileInt(value.section, value.key, value.DefaultInt()); }

bool WriteProfileInt(std::string_view section, std::string_view key, int value) { return Write(section, key, value); }

bool WriteProfileInt(const ProfileSpec& value, int number) { return WriteProfileInt(value.section, value.key, number); }

std::string GetProfileString(std::string_view section, std::string_view key, std::string_view defaultText) {
    const std::optional<QString> text = TextOf(Read(section, key));
    return text ? text->toStdString() : std::string(defaultText);
}

std::string GetProfileString(const ProfileSpec& value) {
    return GetProfileString(value.section, value.key, value.defaultText);
}

bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value) {
    return Write(section, key, Q(value));
}

bool WriteProfileString(const ProfileSpec& value, std::string_view text) {
    return WriteProfileString(value.section, value.key, text);
}

std::optional<std::vector<std::uint8_t>> GetProfileBinary(std::string_view section, std::string_view key) {
    const QVariant value = Read(section, key);
    // A value stored as text is not converted and gives nullopt, as a missing key does. A stored
    // value of zero bytes gives an empty vector instead, so callers can tell the two apart.
    if (!value.isValid() || value.typeId() != QMetaType::QByteArray) return std::nullopt;
    const QByteArray bytes = value.toByteArray();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool WriteProfileBinary(std::string_view section, std::string_view key, std::span<const std::uint8_t> bytes) {
    // QByteArray copies the bytes, so the caller's span need only last for this call.
    return Write(section, key,
                 QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

bool DeleteProfileTree(std::string_view sectionPath) {
    std::lock_guard lock(g_settingsMutex);
    const QString path = SectionPath(sectionPath);
    // A path of nothing but slashes is empty by now too, and clears every setting in the file.
    if (path.isEmpty()) {
        Settings().clear();
    } else {
        // Removes the key of that name and everything below it.
        Settings().remove(path);
    }
    return Written();
}

WindowPlacement GetWindowPlacementOf(const QWidget& window) {
    WindowPlacement placement;
    // The normal geometry is the place a maximised or minimised window returns to. Where Qt has no
    // valid one, the present geometry stands in.
    const QRect normal = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    // Right and bottom lie one past the last pixel, whereas QRect::right() is the last pixel
    // itself. With left 100 and width 800, right is 900, and ApplyWindowPlacement gets 800 back by
    // subtracting.
    placement.rcNormal = RECT{normal.left(), normal.top(), normal.left() + normal.width(), normal.top() + normal.height()};
    if (window.isMinimized()) {
        placement.showCmd = WindowPlacement::Minimized;
    } else if (window.isMaximized()) {
        placement.showCmd = WindowPlacement::Maximized;
    }
    return placement;
}

void ApplyWindowPlacement(QWidget& window, const WindowPlacement& placement) {
    const RECT& rc = placement.rcNormal;
    // The geometry is set before the state, so that a window shown maximised has this rectangle to
    // return to.
    window.setGeometry(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    switch (placement.showCmd) {
        case WindowPlacement::Maximized: window.setWindowState(Qt::WindowMaximized); break;
        case WindowPlacement::Minimized: window.setWindowState(Qt::WindowMinimized); break;
        default: window.setWindowState(Qt::WindowNoState); break;
    }
}

bool WriteWindowPlacement(std::string_view section, std::string_view key, const WindowPlacement& placement) {
    const RECT& rc = placement.rcNormal;
    // Five numbers separated by spaces, in the order GetWindowPlacement reads them. Without commas
    // the INI reader does not take the text for a list.
    const std::string text = std::to_string(rc.left) + ' ' + std::to_string(rc.top) + ' ' + std::to_string(rc.right) +
                             ' ' + std::to_string(rc.bottom) + ' ' + std::to_string(placement.showCmd);
    return WriteProfileString(section, key, text);
}

std::optional<WindowPlacement> GetWindowPlacement(std::string_view section, std::string_view key) {
    const QString text = QString::fromStdString(GetProfileString(section, key, {}));
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A missing key reads as empty text, which splits into no parts and ends here as well.
    if (parts.size() != 5) return std::nullopt;
    int values[5];
    for (int i = 0; i < 5; ++i) {
        bool bOk = false;
        values[i] = parts[i].toInt(&bOk, 10);
        // One part that is not a whole int rejects the entire placement, so no half-read rectangle
        // gets out.
        if (!bOk) return std::nullopt;
    }
    WindowPlacement placement;
    placement.rcNormal = RECT{values[0], values[1], values[2], values[3]};
    placement.showCmd = values[4];
    // Widths past 2^31 would overflow the subtraction; an empty or inverted rectangle is no place.
    if (static_cast<long long>(values[2]) - values[0] <= 0 || static_cast<long long>(values[3]) - values[1] <= 0 ||
        static_cast<long long>(values[2]) - values[0] > INT_MAX ||
        static_cast<long long>(values[3]) - values[1] > INT_MAX) {
        return std::nullopt;
    }
    // An unknown state is refused here, although ApplyWindowPlacement would show it as a normal
    // window.
    if (placement.showCmd < WindowPlacement::Normal || placement.showCmd > WindowPlacement::Minimized) {
        return std::nullopt;
    }
    return placement;
}

}  // namespace lyr
