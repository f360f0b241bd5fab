/*
 * Checks how the settings blocks and strings travel between the profile and the program's memory.
 * The tests write raw profile values or change the global settings, run LoadSettings or
 * SaveSettings, and then read the globals or the profile again. The blocks are shared by the whole
 * process and outlive a single test, so a test loads before it compares, and some fill the blocks
 * with a pattern first. Many expectations are raw bytes and offsets, which pins the stored layout
 * as well as the values. Hooks and engine settings are checked the same way: a load hands values
 * out, a save takes them back.
 */
#include "app/SettingsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "app/AppHooks.h"
#include "app/AppStrings.h"
#include "app/SettingsBlocks.h"
#include "midi/document/KaraokeLines.h"
#include "model/vov/AutoSave.h"
#include "model/score/DocumentSettings.h"
#include "platform/core/TempFiles.h"
#include "platform/ui/Profile.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "tests/app/AppTestFolders.h"

namespace lyr::test {
namespace {

// GoogleTest builds a new fixture object for each test, so m_folders is in place before SetUp and
// lasts until the test body has ended.
class SettingsStoreTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test here writes a
    // profile without valid folders.
    void SetUp() override { ASSERT_TRUE(m_folders.IsValid()); }

    // Every block overwritten with a pattern, so that a load must fill all of them.
    static void Scramble() {
        // The braced list needs one common element type, so each block is reduced to a span of
        // writable bytes; the document settings are wrapped by hand from their byte array.
        for (auto span : {ApplicationSettings().Span(), ImageDocumentSettings().Span(), ImageViewSettings().Span(),
                          VovViewSettings().Span(), ScannerSettings().Span(), MidiViewSettings().Span(),
                          VdkSettings().Span(), DrumSetSettings().Span(), TranspSettings().Span(),
                          std::span<std::uint8_t>(DocumentSettings().bytes)}) {
            // A four-byte field that a load left alone would read 0x5A5A5A5A, which no expected
            // value in these tests equals.
            std::fill(span.begin(), span.end(), std::uint8_t{0x5A});
        }
    }

    // A missing value comes back as an empty vector, so a size or content comparison fails in the
    // normal way instead of reading an empty optional.
    static std::vector<std::uint8_t> Stored(const char* key) {
        return GetProfileBinary("Settings", key).value_or(std::vector<std::uint8_t>{});
    }

    ScopedXdgFolders m_folders;
};

// One expected number inside a block. The block is reached through a function that is called anew
// for each check, so a row keeps no view of the bytes itself.
struct Field {
    // The row's label, naming block and field together; it is printed when the check fails.
    const char* block;
    std::function<std::span<const std::uint8_t>()> bytes;
    std::size_t offset;
    int width;  // 1, 2 or 4 bytes; negative: signed
    long long expected;
};

// Puts a number together from little-endian bytes. The size of `width` is the byte count and its
// sign says whether the number is signed; a width of 3 works too, as the "VOVView tail" row needs
// for bytes 173 to 175. Nothing checks the range, so offset plus count must stay inside the span.
long long Read(std::span<const std::uint8_t> bytes, std::size_t offset, int width) {
    const int n = width < 0 ? -width : width;
    unsigned long long value = 0;
    for (int i = 0; i < n; ++i) {
        // The byte is widened before the shift, since a plain byte would be promoted to int and a
        // shift by 24 could reach its sign bit.
        value |= static_cast<unsigned long long>(bytes[offset + static_cast<std::size_t>(i)]) << (8 * i);
    }
    // The top bit of the n bytes is the sign. For the bytes F6 FF and width -2 the value is 65526,
    // the bit is set, and 65526 - 65536 gives -10.
    if (width < 0 && (value >> (8 * n - 1)) != 0) return static_cast<long long>(value) - (1LL << (8 * n));
    return static_cast<long long>(value);
}

// Nothing is stored yet and the blocks hold the pattern, so what the checks find was put there by
// the load itself.
TEST_F(SettingsStoreTest, AFreshStoreLoadsTheBuiltInDefaultsOfEveryBlock) {
    Scramble();
    ASSERT_TRUE(LoadSettings());

    auto app = [] { return ApplicationSettings().Span(); };
    auto imageDoc = [] { return ImageDocumentSettings().Span(); };
    auto imageView = [] { return ImageViewSettings().Span(); };
    auto view = [] { return VovViewSettings().Span(); };
    auto scanner = [] { return ScannerSettings().Span(); };
    auto midiView = [] { return MidiViewSettings().Span(); };
    auto vdk = [] { return VdkSettings().Span(); };
    auto transp = [] { return TranspSettings().Span(); };
    // Offsets are plain numbers here, not the named block constants, so a constant that moves does
    // not move the check with it. Numbers are little-endian: the flags 0x067DFDB7 lie in the block
    // as B7 FD 7D 06.
    const std::vector<Field> fields = {
        {"Application flags", app, 0, 4, 0x067DFDB7},
        {"Application open filter", app, 4, 1, 1},
        {"Application recognition filter", app, 5, 1, 0},
        {"Application start count", app, 6, 2, 0},
        {"Application seconds", app, 8, 4, 0},
        {"Application thru inputs", app, 12, 4, 1},
        {"Application MIDI inputs", app, 16, 4, 1},
        {"Application offset 20", app, 20, 4, 0},
        {"Application console x", app, 24, -2, 0},
        {"Application console y", app, 26, -2, 0},
        {"ImageDocument byte 1", imageDoc, 1, 1, 0},
        {"ImageDocument byte 2", imageDoc, 2, 1, 3},
        {"ImageDocument byte 3", imageDoc, 3, 1, 4},
        {"ImageDocument raster op", imageDoc, 4, 4, 0x00CC0020},
        {"ImageDocument value 8", imageDoc, 8, 4, 0},
        {"ImageView smart toolbar", imageView, 0, 1, 1},
        {"ImageView zoom index", imageView, 1, 1, 6},
        // Frame rectangles (0x2000) are clear after loading.
        {"VOVView flags", view, 0, 2, 0x82F0},
        {"VOVView measure numbers", view, 2, 1, 2},
        {"VOVView image pane", view, 4, 4, 0x00C0FFFF},
        {"VOVView score pane", view, 8, 4, 0x00FFFFFF},
        {"VOVView controller lanes", view, 40, 4, 0x00FFFFFF},
        {"VOVView all voices", view, 68, 4, 0},
        {"VOVView voice 1", view, 72, 4, 0},
        {"VOVView voice 2 red", view, 76, 4, 0x0000FF},
        {"VOVView chord font height", view, 110, -4, -16},
        {"VOVView chord font weight", view, 126, 4, 400},
        {"VOVView tail", view, 173, 3, 0},
        {"Scanner flags", scanner, 0, 2, 0x0197},
        {"Scanner resolution", scanner, 2, 2, 350},
        {"Scanner value 4 at load", scanner, 4, -2, -10},
        {"Scanner value 6", scanner, 6, -2, 0},
        {"Scanner grey threshold", scanner, 8, 1, 176},
        {"Scanner value 9", scanner, 9, 1, 0},
        {"MIDIView controller option", midiView, 0, 1, 0},
        {"MIDIView karaoke dashes", midiView, 1, 1, 1},
        // Not set: the drum kit and the transposition options build theirs.
        {"VDK first word", vdk, 0, 2, 0xFFFF},
        {"Transp flags", transp, 0, 2, 0x8000},
    };
    for (const Field& field : fields) {
        EXPECT_EQ(Read(field.bytes(), field.offset, field.width), field.expected) << field.block;
    }

    // Voice colours 3 to 8 are set (green, blue, grey, purple, yellow, cyan).
    for (int entry = 19; entry <= 24; ++entry) EXPECT_NE(VovViewSettings().DWord(vovviewblock::ColourAt(entry)), 0u);
    // The chord font is laid out like a Windows LOGFONT: height at 0 and weight at 16 (110 and 126
    // in the table), then the face name at 28 with room for 32 characters. The string below is
    // read up to its first zero byte, so the name must be terminated.
    const auto face = VovViewSettings().Span().subspan(vovviewblock::kChordFont + 28, 32);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(face.data())), "Times New Roman");
    // Only the first word carries the "not set" mark 0xFFFF; the rest of the drum key map must be
    // zero.
    EXPECT_TRUE(std::all_of(VdkSettings().bytes.begin() + 2, VdkSettings().bytes.end(), [](auto b) { return b == 0; }));
    EXPECT_EQ(TranspSettings().Byte(2), 0);
    EXPECT_EQ(DrumSetSettings().bytes, kDefaultDrumSet);
    EXPECT_EQ(DocumentSettings().bytes, VovDocumentSettings::BuiltIn().bytes);

    // The strings: the backup in the program's XDG data folder (made for
    // it), every folder the user's documents folder (else home), never the program's.
    const StringSettings& strings = SettingsStrings();
    // The slash is added here because the file names below are joined on directly.
    const std::string data = AppDataFolder() + "/";
    EXPECT_EQ(data, m_folders.DataHome() + "/lyrandelle/");
    EXPECT_TRUE(std::filesystem::is_directory(data));
    EXPECT_EQ(strings.autoSaveFile, data + "AutoSave.VOV");
    EXPECT_EQ(strings.lastAutoSavedFile, data + "UNTITLED.VOV");
    EXPECT_FALSE(strings.programFolder.empty());
    for (const std::string* folder :
         {&strings.dirSaveEmf, &strings.dirSaveMidi, &strings.dirSaveImage, &strings.dirRecog}) {
        EXPECT_EQ(*folder, UserDocumentsFolder());
        EXPECT_NE(*folder, strings.programFolder);
    }
    EXPECT_EQ(strings.dirManual, "");
    EXPECT_EQ(strings.instrNamesFile, "");
    // A load leaves the version unset, which reads as 0; the round-trip test finds 93 there after
    // a save.
    EXPECT_EQ(ProfileGetInt(ids::kProfileIniVersion), 0u);
}

// The default colours the drawing reads: the active staff's ink (entry 3) on
// the score pane (1) and the ink of a page image (2) on the image pane (0)
// must show; the band behind the active system (13) must leave the ink
// readable. (The defaults once gave a white ink and a black band.)
TEST_F(SettingsStoreTest, TheDefaultInksShowOnTheirBackgrounds) {
    Scramble();
    ASSERT_TRUE(LoadSettings());
    // Weighted brightness from 0 to 255. A COLORREF keeps red in its low byte and blue in its
    // third, and the weights add up to 1000: white gives 255, black 0 and pure red (0x0000FF) 299
    // * 255 / 1000 = 76.
    auto brightness = [](int entry) {
        const COLORREF c = VovViewSettings().DWord(vovviewblock::ColourAt(entry));
        return (299 * (c & 0xFF) + 587 * ((c >> 8) & 0xFF) + 114 * ((c >> 16) & 0xFF)) / 1000;
    };
    struct Pair {
        const char* what;
        int ink;
        int background;
    };
    for (const Pair& pair : {Pair{"staff ink on the score pane", vovviewblock::kInkColour, vovviewblock::kPaperColour},
                             Pair{"image ink on the image pane", 2, 0},
                             Pair{"staff ink on the system band", vovviewblock::kInkColour, vovviewblock::kHighlightColour}}) {
        EXPECT_GT(brightness(pair.background) - brightness(pair.ink), 128) << pair.what;
    }
}

TEST_F(SettingsStoreTest, BlocksOwnedElsewhereAreBuiltByTheirOwnersWhenNotSet) {
    // Stands in for the owners of two blocks: it writes a recognisable start into each block in
    // place and counts how often it was asked.
    struct Owners : AppShellHooks {
        void BuildDefaultDrumKeyMap(std::span<std::uint8_t, 256> block) override {
            ++keyMaps;
            // The bytes 41 00 read as the word 0x41, which replaces the 0xFFFF that a fresh store
            // shows without an owner.
            block[0] = 0x41;
            block[1] = 0x00;
        }
        void ApplyDefaultTransposeOptions(std::span<std::uint8_t, 8> block) override {
            ++transpositions;
            // The flags word becomes 3 in place of the fresh 0x8000, and 0xFE in the third byte is
            // -2 when read as signed.
            block[0] = 0x03;
            block[1] = 0x00;
            block[2] = 0xFE;
        }
        int keyMaps = 0;
        int transpositions = 0;
    } owners;
    // The hooks must be in place before the load that calls them. Declared after `owners`, this
    // guard is destroyed first, so the installed pointer does not outlive its object.
    ScopedAppShellHooks install(&owners);

    LoadSettings();
    EXPECT_EQ(owners.keyMaps, 1);
    EXPECT_EQ(owners.transpositions, 1);
    EXPECT_EQ(VdkSettings().Word(0), 0x41);
    EXPECT_EQ(TranspSettings().Short(0), 3);

    // Once stored, they are set: the owners are not asked again.
    SaveSettings();
    LoadSettings();
    EXPECT_EQ(owners.keyMaps, 1);
    EXPECT_EQ(owners.transpositions, 1);
    // The -2 written by the owner has come back from the profile, since the counters show that no
    // owner wrote it again.
    EXPECT_EQ(static_cast<std::int8_t>(TranspSettings().Byte(2)), -2);

    // A stored drum set marked "not set" gets the General MIDI notes again.
    const std::uint8_t notSet[25] = {0xFF, 7, 7};
    // The leading 0xFF is the mark. The two 7s behind it must vanish as well, because the check
    // compares all 25 bytes with the default set, not only the first.
    WriteProfileBinary("Settings", "DrumSet", notSet);
    LoadSettings();
    EXPECT_EQ(DrumSetSettings().bytes, kDefaultDrumSet);
}

// Changes something in every block, saves, scrambles the memory and loads again. What may differ
// afterwards is only what the load or save sets by itself: running time, frame flag and scan
// value.
TEST_F(SettingsStoreTest, SaveAndLoadRoundTripEveryBlockAndString) {
    LoadSettings();
    SetApplicationFlags(0x00000400);
    // A negative coordinate is stored as its 16-bit pattern: -40 becomes 0xFFD8.
    ApplicationSettings().SetWord(appblock::kConsoleX, static_cast<std::uint16_t>(-40));
    ApplicationSettings().SetDWord(appblock::kUnread20, 0xDEADBEEF);
    ImageDocumentSettings().SetByte(imagedocblock::kUnused0, 9);
    ImageViewSettings().SetByte(imageviewblock::kZoomIndex, 3);
    DocumentSettings().SetWord(0, 5);
    DocumentSettings().SetByte(109, 77);
    // The frame flag is switched on here so that the check further down can see the load drop it.
    VovViewSettings().SetWord(vovviewblock::kFlags, 0x82F0 | vovviewblock::kDrawFrames);
    VovViewSettings().SetByte(vovviewblock::kRehearsalLetters, 1);
    VovViewSettings().SetByte(175, 0xAB);
    ScannerSettings().SetWord(scannerblock::kResolution, 600);
    MidiViewSettings().SetByte(midiviewblock::kControllerOption, 2);
    VdkSettings().SetWord(254, 0x1234);
    DrumSetSettings().SetByte(24, 99);
    TranspSettings().SetWord(transpblock::kFlags, 0x0011);
    StringSettings& strings = SettingsStrings();
    strings.instrNamesFile = "/home/u/names.CIF";
    strings.dirManual = "/home/u/docs/manual.pdf";
    strings.dirSaveMidi = "/home/u/midi";
    strings.dirRecog = "/home/u/scans";
    StartTick() = GetTickCount() - 5000;  // five seconds of running time

    // These are copies, not references. They are taken before the save, which adds to the running
    // time, and before Scramble, which destroys the originals.
    const ApplicationBlock app = ApplicationSettings();
    const ImageDocumentBlock imageDoc = ImageDocumentSettings();
    const ImageViewBlock imageView = ImageViewSettings();
    const VovDocumentSettings document = DocumentSettings();
    const VovViewBlock view = VovViewSettings();
    const ScannerBlock scanner = ScannerSettings();
    const MidiViewBlock midiView = MidiViewSettings();
    const VdkBlock vdk = VdkSettings();
    const DrumSetBlock drums = DrumSetSettings();
    const TranspBlock transp = TranspSettings();
    SaveSettings();

    EXPECT_EQ(ProfileGetInt(ids::kProfileIniVersion), 93u);
    EXPECT_EQ(Stored("VOVView").size(), 176u);  // the whole block, though its default holds 173 bytes
    EXPECT_EQ(Stored("VOVDocument").size(), 110u);
    EXPECT_EQ(Stored("DrumSet").size(), 25u);

    // Without this the loaded blocks could match merely because memory still held the old values.
    Scramble();
    LoadSettings();
    EXPECT_EQ(ApplicationSettings().DWord(appblock::kFlags), 0x400u);
    // The start tick was moved back by 5000 ms and the count began at 0, so the save must add 5
    // seconds; a slow run may reach 6.
    EXPECT_GE(ApplicationSettings().DWord(appblock::kRunningSeconds), 5u);
    EXPECT_LE(ApplicationSettings().DWord(appblock::kRunningSeconds), 6u);
    ApplicationBlock appAfter = ApplicationSettings();
    // The running time is the one field that rightly differs, so it is evened out before the whole
    // block is compared.
    appAfter.SetDWord(appblock::kRunningSeconds, app.DWord(appblock::kRunningSeconds));
    EXPECT_EQ(appAfter.bytes, app.bytes);
    EXPECT_EQ(ImageDocumentSettings().bytes, imageDoc.bytes);
    EXPECT_EQ(ImageViewSettings().bytes, imageView.bytes);
    EXPECT_EQ(DocumentSettings().bytes, document.bytes);
    EXPECT_EQ(MidiViewSettings().bytes, midiView.bytes);
    EXPECT_EQ(VdkSettings().bytes, vdk.bytes);
    EXPECT_EQ(DrumSetSettings().bytes, drums.bytes);
    EXPECT_EQ(TranspSettings().bytes, transp.bytes);
    // Frame rectangles last one run; the scan value is set at every load.
    VovViewBlock viewExpected = view;
    viewExpected.SetWord(vovviewblock::kFlags, 0x82F0);
    EXPECT_EQ(VovViewSettings().bytes, viewExpected.bytes);
    ScannerBlock scannerExpected = scanner;
    scannerExpected.SetWord(scannerblock::kScanValue4, static_cast<std::uint16_t>(-10));
    EXPECT_EQ(ScannerSettings().bytes, scannerExpected.bytes);
    EXPECT_EQ(ScannerSettings().Word(scannerblock::kResolution), 600);

    EXPECT_EQ(SettingsStrings().instrNamesFile, "/home/u/names.CIF");
    EXPECT_EQ(SettingsStrings().dirManual, "/home/u/docs/manual.pdf");
    EXPECT_EQ(SettingsStrings().dirSaveMidi, "/home/u/midi");
    EXPECT_EQ(SettingsStrings().dirRecog, "/home/u/scans");
    EXPECT_EQ(SettingsStrings().dirSaveEmf, UserDocumentsFolder());

    // Saving twice counts the running time once.
    const std::uint32_t seconds = ApplicationSettings().DWord(appblock::kRunningSeconds);
    // Adding the same five seconds again would give at least `seconds` + 5; the limit of one more
    // leaves room only for time that really passed.
    SaveSettings();
    LoadSettings();
    EXPECT_LE(ApplicationSettings().DWord(appblock::kRunningSeconds), seconds + 1);
}

TEST_F(SettingsStoreTest, ShortStoredValuesOverwriteOnlyTheirLengthAndLongOnesAreCut) {
    const std::uint8_t shortValue[] = {0x01, 0x02, 0x03};
    WriteProfileBinary("Settings", "Application", shortValue);
    // 40 bytes are more than the Scanner block takes, so the surplus must be dropped instead of
    // running on past the block.
    std::vector<std::uint8_t> longValue(40, 0x11);
    WriteProfileBinary("Settings", "Scanner", longValue);
    const std::uint8_t oneByte[] = {0x07};
    WriteProfileBinary("Settings", "ImageView", oneByte);
    // Not binary at all: the default stays.
    WriteProfileString("Settings", "MIDIView", "garbage");

    LoadSettings();
    EXPECT_EQ(ApplicationSettings().DWord(appblock::kFlags), 0x06030201u);  // B7 FD 7D 06 with 3 bytes replaced
    EXPECT_EQ(ApplicationSettings().DWord(appblock::kThruInputMask), 1u);
    EXPECT_EQ(ScannerSettings().Word(scannerblock::kResolution), 0x1111);
    // The stored bytes would make this 0x1111, but the load sets the scan value itself after
    // reading the block.
    EXPECT_EQ(ScannerSettings().Short(scannerblock::kScanValue4), -10);
    EXPECT_EQ(ScannerSettings().Byte(9), 0x11);
    EXPECT_EQ(ImageViewSettings().Byte(0), 7);
    // The one stored byte covers byte 0 only, so the zoom index beside it keeps its default of 6.
    EXPECT_EQ(ImageViewSettings().Byte(1), 6);
    EXPECT_EQ(MidiViewSettings().Byte(1), 1);

    // What goes back is always the whole block.
    SaveSettings();
    // The stored size is the block's own, whatever length was read before: 3 bytes for Application
    // and 40 for Scanner.
    EXPECT_EQ(Stored("Application").size(), appblock::kSize);
    EXPECT_EQ(Stored("Scanner").size(), scannerblock::kSize);
}

TEST_F(SettingsStoreTest, TheBackupPathIsFormattedOnlyWhenItStartsWithAPercentSign) {
    // Despite its name, this is the program's data folder with a closing slash.
    const std::string temp = AppDataFolder() + "/";
    struct Case {
        const char* stored;
        std::string expected;
    };
    // "%sOther.VOV" becomes the folder followed by "Other.VOV", while "backup%s.VOV" stays as it
    // is because its "%s" is not at the start. "%d.VOV" does start with a percent sign but has no
    // "%s" to replace.
    const Case cases[] = {
        {"/var/backups/Mine.VOV", "/var/backups/Mine.VOV"},
        {"backup%s.VOV", "backup%s.VOV"},
        {"%sOther.VOV", temp + "Other.VOV"},
        // Only the first "%s" is the folder; nothing else is read as a format.
        {"%s%n%s.VOV", temp + "%n%s.VOV"},
        {"%d.VOV", "%d.VOV"},
    };
    for (const Case& c : cases) {
        WriteProfileString("Settings", "AutoSaveFile", c.stored);
        LoadSettings();
        EXPECT_EQ(SettingsStrings().autoSaveFile, c.expected) << c.stored;
    }
}

TEST_F(SettingsStoreTest, EmptyFoldersFollowTheRecentFileList) {
    // The first recent file gives the folder for each of the four paths that has no stored value;
    // the MIDI folder is stored and so keeps its own.
    WriteProfileString("Recent File List", "File1", "/music/scores/Sonata.vov");
    WriteProfileString("Settings", "DirSaveMIDI", "/music/midi");
    LoadSettings();
    EXPECT_EQ(SettingsStrings().dirSaveEmf, "/music/scores");
    EXPECT_EQ(SettingsStrings().dirSaveMidi, "/music/midi");
    EXPECT_EQ(SettingsStrings().dirSaveImage, "/music/scores");
    EXPECT_EQ(SettingsStrings().dirRecog, "/music/scores");

    WriteProfileString("Recent File List", "File1", "Loose.vov");
    // A name without a slash has no folder part to cut off, and comes back whole.
    EXPECT_EQ(GetRecentFolder(), "Loose.vov");
}

TEST_F(SettingsStoreTest, TheEnginesGetTheirSettingsAtLoadAndGiveBackTheirChangesAtSave) {
    VovDocumentSettings stored = VovDocumentSettings::BuiltIn();
    stored.SetWord(0, 3);  // back up every 3 minutes
    WriteProfileBinary("Settings", "VOVDocument", stored.bytes);
    WriteProfileString("Settings", "AutoSaveFile", "/srv/backups/AutoSave.VOV");
    WriteProfileString("Settings", "LastAutoSavedFile", "/home/u/Song.vov");
    WriteProfileString("Settings", "DirSaveEMF", "/home/u/scores");

    LoadSettings();
    EXPECT_EQ(DocumentSettings().AutoSaveMinutes(), 3);
    // The engine gets only the folder of the stored backup path; the file name is cut off here and
    // is joined on again in the path after the next save.
    EXPECT_EQ(AutoSaveConfig().folder, "/srv/backups");
    EXPECT_EQ(AutoSaveConfig().lastAutoSavedFile, "/home/u/Song.vov");
    EXPECT_EQ(AutoSaveConfig().dirSaveEmf, "/home/u/scores");

    // The engines change their part; the settings take it back.
    DocumentSettings().SetWord(2, 12);
    AutoSaveConfig().folder = "/srv/other";
    AutoSaveConfig().lastAutoSavedFile = "/home/u/Other.vov";
    SaveSettings();
    // The save copies the engine's name into the strings in memory but does not write it to the
    // profile, so the next load brings the stored name back.
    EXPECT_EQ(SettingsStrings().lastAutoSavedFile, "/home/u/Other.vov");
    LoadSettings();
    EXPECT_EQ(DocumentSettings().AutoSaveChanges(), 12);
    EXPECT_EQ(SettingsStrings().autoSaveFile, "/srv/other/AutoSave.VOV");
    EXPECT_EQ(AutoSaveConfig().folder, "/srv/other");
    // The last backup's name is the document's to store, not the exit's.
    EXPECT_EQ(SettingsStrings().lastAutoSavedFile, "/home/u/Song.vov");
}

// The karaoke view's dashes and underlines: shown at first, and turned off
// they stay off after a restart.
TEST_F(SettingsStoreTest, TheKaraokeDashesSwitchSurvivesARestart) {
    // The switch is shared by the whole process, so its state is kept and put back at the end for
    // the tests that follow.
    const bool before = KaraokeDashesShown();
    LoadSettings();
    EXPECT_TRUE(KaraokeDashesShown());
    SetKaraokeDashesShown(false);
    SaveSettings();
    EXPECT_EQ(Stored("MIDIView").at(midiviewblock::kKaraokeDashes), 0);
    // Switched on again before the load, so that the "off" found afterwards can only come from the
    // profile.
    SetKaraokeDashesShown(true);
    Scramble();
    LoadSettings();
    EXPECT_FALSE(KaraokeDashesShown());
    SetKaraokeDashesShown(before);
}

// What start-up hands score playback: the options, each with the score it renders.
class OptionsHandedOver : public ScoreMidiHooks {
public:
    // At start-up no score is being rendered, so the score data handed over must be empty.
    void SetPlaybackOption(ScoreData data, int kind, int value) override {
        EXPECT_FALSE(data) << "start-up renders nothing";
        values[kind] = value;
    }
    // Keyed by option kind; an option handed over twice keeps its last value.
    std::map<int, int> values;
};

TEST_F(SettingsStoreTest, StartUpHandsThePlaybackOptionsToScorePlayback) {
    VovDocumentSettings stored = VovDocumentSettings::BuiltIn();
    stored.bytes[44] = 0x13;  // trills up, lock on, grace notes on the beat, no swing
    WriteProfileBinary("Settings", "VOVDocument", stored.bytes);
    OptionsHandedOver playback;
    // Installed before the load, since the load is what hands the options over.
    const ScopedHook<ScoreMidiHooks> install(ScoreMidiSlot(), &playback);
    LoadSettings();
    // The whole map is compared, so an option left out or an extra one fails as well as a wrong
    // value.
    EXPECT_EQ(playback.values, (std::map<int, int>{{ScoreMidiHooks::kTrillsUpward, 1},
                                                   {ScoreMidiHooks::kLockToTimeSignature, 1},
                                                   {ScoreMidiHooks::kGraceNotesBeforeBeat, 0},
                                                   {ScoreMidiHooks::kSwingPlayback, 0}}));
}

TEST_F(SettingsStoreTest, RectanglesAreFourSignedWords) {
    RECT rect{};
    // Nothing is stored yet, and a missing rectangle is reported as false.
    EXPECT_FALSE(ProfileGetRect(ids::kProfileWindowRect, rect));
    ASSERT_TRUE(ProfileWriteRect(ids::kProfileWindowRect, RECT{-8, 20, 1300, 1000}));
    // Left, top, right and bottom as 16-bit little-endian words: -8 is F8 FF, 1300 is 0x0514 and
    // so 14 05, and 1000 is 0x03E8 and so E8 03.
    EXPECT_EQ(Stored("WindowRect"), (std::vector<std::uint8_t>{0xF8, 0xFF, 20, 0, 0x14, 0x05, 0xE8, 0x03}));
    ASSERT_TRUE(ProfileGetRect(ids::kProfileWindowRect, rect));
    EXPECT_EQ(rect, (RECT{-8, 20, 1300, 1000}));

    const std::uint8_t tooShort[] = {1, 0, 2, 0, 3, 0};
    WriteProfileBinary("Settings", "WindowRect", tooShort);
    // Six bytes are too few for four words. The read fails and must leave the caller's rectangle
    // as it was, not half filled.
    EXPECT_FALSE(ProfileGetRect(ids::kProfileWindowRect, rect));
    EXPECT_EQ(rect, (RECT{-8, 20, 1300, 1000}));
}

}  // namespace
}  // namespace lyr::test
