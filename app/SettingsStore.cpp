/*
 * Moves settings between the profile and the blocks and strings the program keeps in memory. A
 * string number names each value, and its text is parsed into section, key and default whenever
 * the value is read or written. LoadSettings lays stored bytes over built-in defaults, fills in
 * blocks marked as not set, and ends by giving the engines their share. SaveSettings runs the
 * other way and starts by collecting what the engines changed. Both rely on g_engineCopy and the
 * start tick, which the load sets, so a save belongs after a load.
 */
#include "app/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include "app/AppHooks.h"
#include "app/AppStrings.h"
#include "app/FileTypeAssociation.h"
#include "app/SettingsBlocks.h"
#include "document/OptionCommands.h"
#include "midi/document/KaraokeLines.h"
#include "model/vov/AutoSave.h"
#include "model/score/DocumentSettings.h"
#include "platform/ui/Profile.h"
#include "store/hooks/ScoreMidiHooks.h"

namespace lyr {
namespace {

namespace fs = std::filesystem;

ProfileSpec SpecOf(UINT nID) { return ProfileSpec::Parse(AppStringOrEmpty(nID)); }

// Loads one block: its built-in default, then the stored value over it.
void LoadBlock(UINT nID, std::span<std::uint8_t> block) {
    // The default must go first: Load zero-fills the whole block, so it would wipe a stored value
    // already there. With nothing stored, the default simply stands. A stored value of 100 bytes
    // for the 256-byte key map replaces bytes 0 to 99 and leaves the default in the rest.
    RcDataResource resource;
    resource.Load(nID, block);
    ProfileGetBinary(nID, block);
}

// The text with its first "%s" replaced by the program's data folder (with
// a trailing separator), when it starts with '%'. Only "%s" is replaced: the
// stored text is not a format to hand to printf.
std::string WithDataFolder(std::string text) {
    // The separator comes with the folder, so "%sa.vov" becomes the data folder, '/' and "a.vov".
    // A full path saved by an earlier run does not start with '%' and passes through unchanged.
    if (text.empty() || text.front() != '%') return text;
    const std::size_t at = text.find("%s");
    if (at == std::string::npos) return text;
    text.replace(at, 2, AppDataFolder() + '/');
    return text;
}

// "/a/b.vov" gives "/a", a bare "b.vov" comes back whole, and "/b.vov" gives an empty text.
// Callers that need a real folder must tell these cases apart.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(0, slash);
}

std::string ProgramFolder() {
    std::string path;
    // Qt knows the program's path only once the application object exists; before that the
    // process's own link is read. If that read fails, the error code keeps it from throwing and
    // the result is an empty text.
    if (QCoreApplication::instance() != nullptr) {
        path = QCoreApplication::applicationFilePath().toStdString();
    } else {
        std::error_code error;
        path = fs::read_symlink("/proc/self/exe", error).string();
    }
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(0, slash);
}

// What the engines were handed at load, to see at save what they changed.
struct EngineCopy {
    std::string autoSaveFolder;
    std::string lastAutoSavedFile;
    std::string dirSaveEmf;
};
// Renewed at the end of both HandToEngines and TakeFromEngines, so it holds the engines' values as
// of the last exchange.
EngineCopy g_engineCopy;

void HandToEngines() {
    StringSettings& strings = SettingsStrings();
    AutoSaveSettings& autoSave = AutoSaveConfig();
    const std::string folder = FolderOf(strings.autoSaveFile);
    // FolderOf returns a bare file name whole, hence the search for a slash: without it the name
    // would be taken for a folder. When the test fails the engines keep the folder they already
    // have, and the copy below records that one.
    if (strings.autoSaveFile.find('/') != std::string::npos && !folder.empty()) autoSave.folder = folder;
    autoSave.lastAutoSavedFile = strings.lastAutoSavedFile;
    autoSave.dirSaveEmf = strings.dirSaveEmf;
    g_engineCopy = EngineCopy{autoSave.folder.string(), autoSave.lastAutoSavedFile, autoSave.dirSaveEmf};
}

void TakeFromEngines() {
    StringSettings& strings = SettingsStrings();
    const AutoSaveSettings& autoSave = AutoSaveConfig();
    // Only a value that differs from the copy is taken over, so a change made directly in
    // SettingsStrings() survives when the engines left theirs alone. An emptied folder is ignored.
    if (autoSave.folder.string() != g_engineCopy.autoSaveFolder && !autoSave.folder.empty()) {
        // The engines hold just the folder, so the file name comes from the old setting:
        // "/a/x.vov" with the new folder "/b" becomes "/b/x.vov".
        const std::size_t slash = strings.autoSaveFile.rfind('/');
        const std::string name =
            slash == std::string::npos ? strings.autoSaveFile : strings.autoSaveFile.substr(slash + 1);
        strings.autoSaveFile = (autoSave.folder / (name.empty() ? std::string("AutoSave.VOV") : name)).string();
    }
    if (autoSave.lastAutoSavedFile != g_engineCopy.lastAutoSavedFile) {
        strings.lastAutoSavedFile = autoSave.lastAutoSavedFile;
    }
    if (autoSave.dirSaveEmf != g_engineCopy.dirSaveEmf) strings.dirSaveEmf = autoSave.dirSaveEmf;
    // The next save then compares with this state, not with the one at load.
    g_engineCopy = EngineCopy{autoSave.folder.string(), autoSave.lastAutoSavedFile, autoSave.dirSaveEmf};
}

// Score playback keeps the playback options: each bit of the document
// settings goes to its setter, without a score (stored only).
void HandPlaybackOptions() {
    const int flags = DocumentSettings().bytes[docoption::kPlaybackWord];
    struct Option {
        int kind;
        int bit;
    };
    // Clear bits are sent too, as 0, so loading again also switches off an option that was on
    // before.
    for (const Option option : {Option{ScoreMidiHooks::kTrillsUpward, docoption::kTrillsUp},
                                Option{ScoreMidiHooks::kLockToTimeSignature, docoption::kLockToTimeSignature},
                                Option{ScoreMidiHooks::kGraceNotesBeforeBeat, docoption::kGraceBeforeBeat},
                                Option{ScoreMidiHooks::kSwingPlayback, docoption::kSwing}}) {
        ScoreMidiCalls().SetPlaybackOption(ScoreData{}, option.kind, (flags & option.bit) != 0 ? 1 : 0);
    }
}

// A stored value of another size than the block's.
bool StoredSizeDiffers(UINT nID, std::size_t size) {
    // LoadBlock cuts or fills up a value to the block's size, so the original length has to be
    // read from the profile again. A missing value does not count as different.
    const ProfileSpec entry = SpecOf(nID);
    const std::optional<std::vector<std::uint8_t>> stored = GetProfileBinary(entry.section, entry.key);
    return stored && stored->size() != size;
}

}  // namespace

std::string ProfileGetString(UINT nID) { return GetProfileString(SpecOf(nID)); }

unsigned ProfileGetInt(UINT nID) { return static_cast<unsigned>(GetProfileInt(SpecOf(nID))); }

bool ProfileGetBinary(UINT nID, std::span<std::uint8_t> buffer) {
    const ProfileSpec entry = SpecOf(nID);
    const std::optional<std::vector<std::uint8_t>> stored = GetProfileBinary(entry.section, entry.key);
    if (!stored) return false;
    CopyStoredValue(*stored, buffer);
    return true;
}

bool ProfileWriteString(UINT nID, const std::string& text) { return WriteProfileString(SpecOf(nID), text); }

bool ProfileWriteInt(UINT nID, int value) { return WriteProfileInt(SpecOf(nID), value); }

bool ProfileWriteBinary(UINT nID, std::span<const std::uint8_t> bytes) {
    const ProfileSpec entry = SpecOf(nID);
    return WriteProfileBinary(entry.section, entry.key, bytes);
}

bool ProfileGetRect(UINT nID, RECT& rect) {
    const ProfileSpec entry = SpecOf(nID);
    const std::optional<std::vector<std::uint8_t>> stored = GetProfileBinary(entry.section, entry.key);
    // A longer value is accepted and its first eight bytes are used. On failure the caller's
    // rectangle stays as it was.
    if (!stored || stored->size() < 8) return false;
    SettingsBlock<8> value;
    std::copy_n(stored->begin(), 8, value.bytes.begin());
    rect = RECT{value.Short(0), value.Short(2), value.Short(4), value.Short(6)};
    return true;
}

bool ProfileWriteRect(UINT nID, const RECT& rect) {
    SettingsBlock<8> value;
    // The cast keeps the low 16 bits: -10 is stored as 0xFFF6 and read back as -10. Coordinates
    // must lie between -32768 and 32767 to come back unchanged.
    value.SetWord(0, static_cast<std::uint16_t>(rect.left));
    value.SetWord(2, static_cast<std::uint16_t>(rect.top));
    value.SetWord(4, static_cast<std::uint16_t>(rect.right));
    value.SetWord(6, static_cast<std::uint16_t>(rect.bottom));
    return ProfileWriteBinary(nID, value.bytes);
}

StringSettings& SettingsStrings() {
    static StringSettings strings;
    return strings;
}

std::string GetRecentFolder() {
    const std::string first = GetProfileString("Recent File List", "File1", {});
    if (first.empty()) return UserDocumentsFolder();
    return FolderOf(first);
}

std::string AppDataFolder() { return XdgDataHome() + "/lyrandelle"; }

std::string UserDocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt can name a documents folder that does not exist on disk, so it is checked before use.
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents.toStdString();
    return QDir::homePath().toStdString();
}

std::uint32_t GetTickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast drops the high bits, so the count wraps after about 49.7 days. Unsigned subtraction
    // of two ticks still gives the right interval across one wrap.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Returned by reference because LoadSettings and SaveSettings both move it; the first call sets it
// if neither has run.
std::uint32_t& StartTick() {
    static std::uint32_t tick = GetTickCount();
    return tick;
}

bool LoadSettings() {
    AppShellHooks& hooks = AppShellCalls();
    LoadBlock(ids::kProfileApplication, ApplicationSettings().Span());
    LoadBlock(ids::kProfileImageDocument, ImageDocumentSettings().Span());
    LoadBlock(ids::kProfileImageView, ImageViewSettings().Span());
    LoadBlock(ids::kProfileVovDocument, DocumentSettings().bytes);
    // Reads the document block, so it must come after that block is loaded.
    HandPlaybackOptions();
    VovViewBlock& view = VovViewSettings();
    LoadBlock(ids::kProfileVovView, view.Span());
    // Frame rectangles are drawn for one run only.
    view.SetWord(vovviewblock::kFlags, view.Word(vovviewblock::kFlags) & ~vovviewblock::kDrawFrames);
    LoadBlock(ids::kProfileMidiView, MidiViewSettings().Span());
    // From here on the karaoke code holds the live value; SaveSettings copies it back into the
    // block.
    SetKaraokeDashesShown(MidiViewSettings().Byte(midiviewblock::kKaraokeDashes) != 0);
    VdkBlock& keys = VdkSettings();
    LoadBlock(ids::kProfileVdk, keys.Span());
    // A stored key map of another size is no key map: the default kit replaces it.
    if (keys.Word(0) == vdkblock::kNotSet || StoredSizeDiffers(ids::kProfileVdk, vdkblock::kSize))
        hooks.BuildDefaultDrumKeyMap(keys.bytes);
    DrumSetBlock& drums = DrumSetSettings();
    LoadBlock(ids::kProfileDrumSet, drums.Span());
    // The built-in default is only two bytes and carries no usable kit. The real notes are filled
    // in here when the first byte is the not-set mark, whether it came from the default or from
    // the profile.
    if (drums.Byte(0) == drumsetblock::kNotSet) DrumSet_SetDefaults(drums);
    TranspBlock& transp = TranspSettings();
    LoadBlock(ids::kProfileTransp, transp.Span());
    // The same scheme as for the drum set, except that the mark is a bit of the flag word and a
    // hook supplies the defaults.
    if (transp.Word(transpblock::kFlags) & transpblock::kNotSet) hooks.ApplyDefaultTransposeOptions(transp.bytes);

    StringSettings& strings = SettingsStrings();
    // The default of the last backup's name holds "%s" as well: it is a path in the data folder too.
    QDir().mkpath(QString::fromStdString(AppDataFolder()));
    strings.lastAutoSavedFile = WithDataFolder(ProfileGetString(ids::kProfileLastAutoSavedFile));
    strings.autoSaveFile = WithDataFolder(ProfileGetString(ids::kProfileAutoSaveFile));

    ScannerBlock& scanner = ScannerSettings();
    LoadBlock(ids::kProfileScanner, scanner.Span());
    // Replaces whatever the profile held, so a changed value lasts for one run.
    scanner.SetWord(scannerblock::kScanValue4, static_cast<std::uint16_t>(scannerblock::kScanValue4AtLoad));

    strings.instrNamesFile = ProfileGetString(ids::kProfileInstrNamesFile);
    strings.dirSaveEmf = ProfileGetString(ids::kProfileDirSaveEmf);
    strings.dirSaveMidi = ProfileGetString(ids::kProfileDirSaveMidi);
    strings.dirSaveImage = ProfileGetString(ids::kProfileDirSaveImage);
    strings.dirRecog = ProfileGetString(ids::kProfileDirRecog);
    strings.dirManual = ProfileGetString(ids::kProfileDirManual);
    // Worked out anew at each load and never written to the profile.
    strings.programFolder = ProgramFolder();

    const std::string recent = GetRecentFolder();
    // The manual's folder is left out and may stay empty. The folders filled in here are written
    // at exit like chosen ones, so a later start finds them set and no longer follows the
    // recent-file list.
    for (std::string* folder : {&strings.dirSaveEmf, &strings.dirSaveMidi, &strings.dirSaveImage, &strings.dirRecog}) {
        if (folder->empty()) *folder = recent;
    }

    // Must follow the string settings and the folder fallback above, since it passes on their
    // final values.
    HandToEngines();
    StartTick() = GetTickCount();
    return true;
}

void SaveSettings() {
    // Comes first because the strings it updates are written further down.
    TakeFromEngines();
    ApplicationBlock& app = ApplicationSettings();
    const std::uint32_t now = GetTickCount();
    // Whole seconds only: 2,500 ms adds 2 to the total. The unsigned difference stays right if the
    // tick wrapped once in between.
    app.SetDWord(appblock::kRunningSeconds, app.DWord(appblock::kRunningSeconds) + (now - StartTick()) / 1000);
    // Saving again later counts only the time since.
    StartTick() = now;

    ProfileWriteBinary(ids::kProfileApplication, app.Span());
    ProfileWriteBinary(ids::kProfileImageDocument, ImageDocumentSettings().Span());
    ProfileWriteBinary(ids::kProfileImageView, ImageViewSettings().Span());
    StringSettings& strings = SettingsStrings();
    ProfileWriteString(ids::kProfileAutoSaveFile, strings.autoSaveFile);
    ProfileWriteBinary(ids::kProfileVovDocument, DocumentSettings().bytes);
    ProfileWriteBinary(ids::kProfileVovView, VovViewSettings().Span());
    ProfileWriteBinary(ids::kProfileScanner, ScannerSettings().Span());
    // The block's byte may be out of date, as the live option is kept by the karaoke code, so it
    // is refreshed before the block is written.
    MidiViewSettings().SetByte(midiviewblock::kKaraokeDashes, KaraokeDashesShown() ? 1 : 0);
    ProfileWriteBinary(ids::kProfileMidiView, MidiViewSettings().Span());
    ProfileWriteBinary(ids::kProfileVdk, VdkSettings().Span());
    ProfileWriteBinary(ids::kProfileDrumSet, DrumSetSettings().Span());
    ProfileWriteBinary(ids::kProfileTransp, TranspSettings().Span());
    ProfileWriteInt(ids::kProfileIniVersion, kIniVersion);
    ProfileWriteString(ids::kProfileInstrNamesFile, strings.instrNamesFile);
    ProfileWriteString(ids::kProfileDirManual, strings.dirManual);
    ProfileWriteString(ids::kProfileDirSaveEmf, strings.dirSaveEmf);
    ProfileWriteString(ids::kProfileDirSaveMidi, strings.dirSaveMidi);
    ProfileWriteString(ids::kProfileDirSaveImage, strings.dirSaveImage);
    ProfileWriteString(ids::kProfileDirRecog, strings.dirRecog);
    // Kept last so that the profile file receives all the values written above.
    FlushProfile();
}

}  // namespace lyr
