/*
 * Stands in for a scanner behind the ScanDevice interface. The options vector describes what can
 * be set, and two maps keyed by position in that vector hold the current numbers and texts. Tests
 * change these public members directly, queue pages, and afterwards read the logs and counters
 * that the overridden methods fill. Start moves the next queued page into current, and Read then
 * hands out its bytes from offset until Eof. InstalledFakeScanner puts such a device into the
 * scanner slot and resets the shared session state before and after the test.
 */
#pragma once
// A scripted scanner for tests: options with constraints and values, reads
// that can fail, a rule for what the device keeps of a set value, and pages
// handed out by Start and Read. Every set and cancel is recorded.

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "imaging/scan/ScanDevice.h"
#include "imaging/scan/ScanTransfer.h"
#include "imaging/scan/TwainSession.h"

namespace lyr::test {

class FakeScanDevice : public ScanDevice {
public:
    // A flatbed with lineart and gray, depth 1 or 8, 75 to 600 dpi,
    // brightness and contrast in percent, a frame in millimetres (A4 bed)
    // and a flatbed/feeder source.
    FakeScanDevice() {
        // Takes position 0, which SANE reserves for the option count, so the named options start
        // at 1. It has no entry in numbers, and reading it answers Invalid.
        options.push_back(Describe("", ScanValueType::Int, ScanUnit::None, ScanConstraint::None));
        AddList("mode", {"Lineart", "Gray"}, "Gray");
        AddWords("depth", {1, 8}, 8);
        AddRange("resolution", ScanValueType::Int, ScanUnit::Dpi, 75, 600, 300);
        AddRange("brightness", ScanValueType::Int, ScanUnit::Percent, -100, 100, 0);
        AddRange("contrast", ScanValueType::Int, ScanUnit::Percent, -100, 100, 0);
        AddRange("tl-x", ScanValueType::Fixed, ScanUnit::Mm, 0, 215.9, 0);
        AddRange("tl-y", ScanValueType::Fixed, ScanUnit::Mm, 0, 297, 0);
        AddRange("br-x", ScanValueType::Fixed, ScanUnit::Mm, 0, 215.9, 215.9);
        AddRange("br-y", ScanValueType::Fixed, ScanUnit::Mm, 0, 297, 297);
        AddList("source", {"Flatbed", "ADF"}, "Flatbed");
    }

    int AddRange(const std::string& name, ScanValueType type, ScanUnit unit, double min, double max, double value) {
        ScanOption o = Describe(name, type, unit, ScanConstraint::Range);
        o.min = min;
        o.max = max;
        // The option must be in the vector before Index is called, since the name is looked up
        // there. The starting value is not checked against the range.
        options.push_back(o);
        numbers[Index(name)] = value;
        return Index(name);
    }
    int AddWords(const std::string& name, std::vector<double> words, double value) {
        ScanOption o = Describe(name, ScanValueType::Int, ScanUnit::Bit, ScanConstraint::WordList);
        o.words = std::move(words);
        options.push_back(o);
        numbers[Index(name)] = value;
        return Index(name);
    }
    int AddList(const std::string& name, std::vector<std::string> entries, const std::string& value) {
        ScanOption o = Describe(name, ScanValueType::String, ScanUnit::None, ScanConstraint::StringList);
        // Replaces the size of 4 from Describe, which suits a single number, with room for a text.
        o.size = 32;
        o.strings = std::move(entries);
        options.push_back(o);
        texts[Index(name)] = value;
        return Index(name);
    }
    // A settable, active single value.
    static ScanOption Describe(const std::string& name, ScanValueType type, ScanUnit unit, ScanConstraint constraint) {
        ScanOption o;
        o.name = o.title = name;
        o.type = type;
        o.unit = unit;
        o.size = 4;
        o.settable = true;
        o.constraint = constraint;
        return o;
    }
    int Index(const std::string& name) const { return FindScanOption(options, name); }
    // Throws when the option is missing or holds a text, so a misspelt name fails the test instead
    // of reading as zero.
    double Number(const std::string& name) const { return numbers.at(Index(name)); }
    std::string Text(const std::string& name) const { return texts.at(Index(name)); }
    // The values set for an option, in order.
    std::vector<double> NumbersSet(const std::string& name) const {
        // These are the values as requested, including rejected ones, and before keep has changed
        // them.
        std::vector<double> values;
        for (const auto& [option, value] : numberSets)
            if (option == name) values.push_back(value);
        return values;
    }

    // A page of w × h lineart pixels (SANE's 1 black) from a pixel rule.
    static ScanPageBytes LineartPage(int w, int h, const std::function<bool(int, int)>& black) {
        ScanPageBytes page;
        // Rows are padded to whole bytes: 13 pixels take (13 + 7) / 8 = 2 bytes.
        page.parameters = {kScanFrameGray, true, (w + 7) / 8, w, h, 1};
        page.bytes.assign(static_cast<std::size_t>((w + 7) / 8) * h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (black(x, y)) page.bytes[y * ((w + 7) / 8) + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        return page;
    }
    // Staves of five one-pixel lines `spacing` apart, a staff every eight
    // spacings, across the whole width.
    static ScanPageBytes StavesPage(int w, int h, int spacing) {
        return LineartPage(w, h, [spacing](int, int y) {
            // With a spacing of 10 the period is 80: lines lie at y = 20, 30, 40, 50 and 60, and
            // the next staff starts at 100.
            const int period = 8 * spacing;
            const int inStaff = (y - 20) % period;
            // The test for y >= 20 is needed because the remainder is negative above the first
            // staff: y = 10 gives -10, which would pass the other two conditions.
            return y >= 20 && inStaff % spacing == 0 && inStaff / spacing < 5;
        });
    }
    static ScanPageBytes GrayPage(int w, int h, std::uint8_t level) {
        ScanPageBytes page;
        page.parameters = {kScanFrameGray, true, w, w, h, 8};
        page.bytes.assign(static_cast<std::size_t>(w) * h, level);
        return page;
    }

    bool Init() override {
        // Counted even when the answer is false, so a test can compare the calls with exitCalls.
        ++initCalls;
        return initOk;
    }
    void Exit() override { ++exitCalls; }
    std::vector<ScanDeviceInfo> Devices() override {
        ++deviceListings;
        return devices;
    }
    ScanStatus Open(const std::string& name) override {
        // The name is kept even when openStatus makes the opening fail.
        opened = name;
        return openStatus;
    }
    void Close() override { ++closeCalls; }
    std::vector<ScanOption> Options() override { return options; }
    ScanStatus GetNumber(int option, double* value) override {
        // An option without a number, such as a text option, answers the same as one whose read is
        // made to fail.
        if (failingReads.count(option) || !numbers.count(option)) return ScanStatus::Invalid;
        *value = numbers[option];
        return ScanStatus::Good;
    }
    ScanStatus SetNumber(int option, double value, bool* inexact) override {
        // Logged before the rejection, so refused attempts show up in numberSets too.
        numberSets.emplace_back(options.at(option).name, value);
        if (rejectedSets.count(option)) return ScanStatus::Invalid;
        // No range or word list is applied here: a value out of range is stored as it is, which
        // lets a test see whether the caller limited it. With a keep that rounds down to tens,
        // 25.4 is held as 20 and inexact becomes true.
        const double held = keep ? keep(options.at(option).name, value) : value;
        numbers[option] = held;
        if (inexact) *inexact = held != value;
        return ScanStatus::Good;
    }
    ScanStatus GetText(int option, std::string* value) override {
        if (failingReads.count(option) || !texts.count(option)) return ScanStatus::Invalid;
        *value = texts[option];
        return ScanStatus::Good;
    }
    ScanStatus SetText(int option, const std::string& value) override {
        textSets.emplace_back(options.at(option).name, value);
        const auto& list = options.at(option).strings;
        // Only an exact entry of the option's list is accepted; a refused text is logged but
        // leaves the old value.
        if (std::find(list.begin(), list.end(), value) == list.end()) return ScanStatus::Invalid;
        texts[option] = value;
        return ScanStatus::Good;
    }
    ScanStatus Start() override {
        ++starts;
        // Each successful Start uses up one page, so with three queued the fourth call answers
        // NoDocs. The previous page then stays in current.
        if (pages.empty()) return ScanStatus::NoDocs;
        current = std::move(pages.front());
        pages.pop_front();
        offset = 0;
        return ScanStatus::Good;
    }
    // Describes the page taken by the last successful Start; before the first one these are
    // default values.
    ScanStatus Parameters(ScanParameters* parameters) override {
        *parameters = current.parameters;
        return ScanStatus::Good;
    }
    ScanStatus Read(std::span<std::uint8_t> buffer, int* length) override {
        *length = 0;
        if (offset >= current.bytes.size()) return ScanStatus::Eof;
        // At most 4096 bytes a call, so larger pages arrive in several reads: a 400 × 400 gray
        // page of 160000 bytes needs at least 40.
        const std::size_t n = std::min<std::size_t>({buffer.size(), current.bytes.size() - offset, 4096});
        std::memcpy(buffer.data(), current.bytes.data() + offset, n);
        offset += n;
        *length = static_cast<int>(n);
        return ScanStatus::Good;
    }
    // Only counts. The current page and its offset stay, so a Read after it would go on
    // delivering.
    void Cancel() override { ++cancels; }

    bool initOk = true;
    ScanStatus openStatus = ScanStatus::Good;
    std::vector<ScanDeviceInfo> devices{{"fake:0", "Fake", "Flatbed", "flatbed scanner"}};
    std::vector<ScanOption> options;
    // Keyed by position in options, so a test that replaces the options must clear both maps as
    // well.
    std::map<int, double> numbers;
    std::map<int, std::string> texts;
    // Positions in options, as returned by Index.
    std::set<int> failingReads;
    std::set<int> rejectedSets;
    // What the device keeps of a set number (default: the value itself).
    std::function<double(const std::string&, double)> keep;
    std::deque<ScanPageBytes> pages;

    std::vector<std::pair<std::string, double>> numberSets;
    std::vector<std::pair<std::string, std::string>> textSets;
    std::string opened;
    int initCalls = 0;
    int exitCalls = 0;
    int closeCalls = 0;
    int deviceListings = 0;
    int starts = 0;
    int cancels = 0;

private:
    ScanPageBytes current;
    std::size_t offset = 0;
};

// The fake installed as the scanner for the test's lifetime, with the
// session, queue and frame as at start-up.
class InstalledFakeScanner {
public:
    // The device is declared before m_install, so it exists when its address is installed and
    // outlives the hook on destruction.
    InstalledFakeScanner() : m_install(ScanDeviceSlot(), &device) { Reset(); }
    ~InstalledFakeScanner() { Reset(); }
    // A copy would hold a second device while the slot still points at the first.
    InstalledFakeScanner(const InstalledFakeScanner&) = delete;
    InstalledFakeScanner& operator=(const InstalledFakeScanner&) = delete;

    FakeScanDevice device;

private:
    static void Reset() {
        // This state is global; without the reset, a queue or session left by one test would reach
        // the next.
        Twain() = TwainSession{};
        TwainCapQueue().clear();
        ResetTwainFrame();
    }
    ScopedHook<ScanDevice> m_install;
};

}  // namespace lyr::test
