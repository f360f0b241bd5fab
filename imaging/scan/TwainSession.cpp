/*
 * Keeps a TWAIN-style session over the ScanDevice layer: capabilities become option names, device
 * statuses become return and condition codes. Twain().state carries the order of calls: 2 library
 * started, 3 manager open, 4 source open, 5 source enabled, 6 page in transfer, 7 page read, then
 * 4 again. ImgScanOpen climbs to 4 and sends the stored front settings, ImgScanAcquire takes one
 * page at a time, and ImgScanClose goes back down to 1. Session, front settings, queue and frame
 * are single static objects without locks, so one thread must drive them.
 */
#include "imaging/scan/TwainSession.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "imaging/library/ImageShell.h"
#include "imaging/scan/ScanDevice.h"
#include "imaging/scan/ScanFrame.h"
#include "imaging/scan/ScanSourceUi.h"
#include "imaging/scan/ScanTransfer.h"
#include "platform/core/MessageSink.h"

namespace lyr {

namespace {

// Indexed by the error number given to TwainSetFirstError; empty entries hold the place of numbers
// without a text. TwainErrorText has the upper bound 13 written out, so it must follow the table's
// length.
constexpr const char* kErrorTexts[] = {"[no details available]",
                                       "",
                                       "DAT_CAPABILITY/MSG_GET failed",
                                       "DAT_CAPABILITY/MSG_SET failed",
                                       "Source Manager operation failed",
                                       "DataSource operation failed",
                                       "",
                                       "TWAIN session not in State 4 (Source Open)",
                                       "MSG_GET returned a NULL container handle",
                                       "MSG_GET returned an invalid container handle",
                                       "Returned container is not valid type",
                                       "Returned container has invalid ItemType",
                                       "Returned container is empty",
                                       "App and source found NO values in common"};

constexpr const char* kReturnCodeTexts[] = {"TWRC_SUCCESS",  "TWRC_FAILURE",    "TWRC_CHECKSTATUS ('tried hard')",
                                            "TWRC_CANCEL",   "TWRC_DSEVENT",    "TWRC_NOTDSEVENT",
                                            "TWRC_XFERDONE", "TWRC_ENDOFLIST"};

constexpr const char* kConditionCodeTexts[] = {
    "TWCC_SUCCESS",
    "TWCC_BUMMER (Failure due to unknown causes)",
    "TWCC_LOWMEMORY",
    "TWCC_NODS (No Data Source)",
    "TWCC_MAXCONNECTIONS (DS is connected to max possible apps)",
    "TWCC_OPERATIONERROR (DS or DSM reported error, app shouldn't)",
    "TWCC_BADCAP (Unknown capability)",
    "7 (undefined)",
    "8 (undefined)",
    "TWCC_BADPROTOCOL (Unrecognized triplet)",
    "TWCC_BADVALUE (Data parameter out of range)",
    "TWCC_SEQERROR (Triplet out of sequence)",
    "TWCC_BADDEST (Unknown dest. App/Src in DSM_Entry)"};

constexpr const char* kTwainCaption = "TWAIN Error";

// What ImgScanOpen sends to a newly opened source. The values outlive a scan, so a caller that
// needs a certain one sets it before each open.
struct FrontSettings {
    int showUi = 1;
    int brightness = 0;
    int autoBrightness = 1;
    int resolution = 300;
};

FrontSettings& Front() {
    static FrontSettings settings;
    return settings;
}

// The condition code of a device status.
int ConditionOf(ScanStatus status) {
    switch (status) {
        case ScanStatus::Good: return TWCC_SUCCESS;
        case ScanStatus::Unsupported: return TWCC_BADCAP;
        case ScanStatus::Invalid: return TWCC_BADVALUE;
        case ScanStatus::NoMem: return TWCC_LOWMEMORY;
        case ScanStatus::DeviceBusy:
        case ScanStatus::AccessDenied: return TWCC_OPERATIONERROR;
        default: return TWCC_BUMMER;
    }
}

// Records the outcome as the session's last return code and answers whether it was Good, so a
// device call can be wrapped in a condition.
bool Track(ScanStatus status) {
    Twain().lastReturnCode = status == ScanStatus::Good ? TWRC_SUCCESS
                             : status == ScanStatus::Cancelled ? TWRC_CANCEL
                                                               : TWRC_FAILURE;
    return status == ScanStatus::Good;
}

std::string Lower(std::string text) {
    // The parameter type matters: tolower is undefined for negative values, which a plain char can
    // hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The device's option of a capability; −1 when it has none.
int OptionOfCapability(const std::vector<ScanOption>& options, std::uint16_t capability) {
    switch (capability) {
        case ICAP_BRIGHTNESS: return FindScanOption(options, "brightness");
        case ICAP_CONTRAST: return FindScanOption(options, "contrast");
        case ICAP_BITDEPTH: return FindScanOption(options, "depth");
        case ICAP_XRESOLUTION: {
            int x = FindScanOption(options, "x-resolution");
            // An inactive axis option cannot take a value, so the shared "resolution" is used
            // then. Its own active flag is not looked at here; TwainSetCapConstrained does that.
            return x >= 0 && options[x].active ? x : FindScanOption(options, "resolution");
        }
        case ICAP_YRESOLUTION: {
            int y = FindScanOption(options, "y-resolution");
            return y >= 0 && options[y].active ? y : FindScanOption(options, "resolution");
        }
        default: return -1;
    }
}

// Capability values on the device's scale.
double DeviceValue(std::uint16_t capability, std::int32_t value) {
    // The capability scale is ten times the option's: ImgScanOpen sends brightness 25 as 250, and
    // 250 / 10 gives 25 again. The division is on integers, so 255 gives 25 too.
    if (capability == ICAP_BRIGHTNESS || capability == ICAP_CONTRAST) return value / 10;
    return value;
}

bool IsNumber(const ScanOption& option) {
    return option.type == ScanValueType::Int || option.type == ScanValueType::Fixed ||
           option.type == ScanValueType::Bool;
}

// The listed value nearest to `value` (the earlier one on ties).
double NearestListed(const std::vector<double>& words, double value) {
    // Needs a non-empty list, which Constrained ensures. With 150 and 300 listed in that order,
    // 225 is equally far from both and gives 150.
    double best = words.front();
    for (double w : words) {
        if (std::fabs(w - value) < std::fabs(best - value)) best = w;
    }
    return best;
}

double Constrained(const ScanOption& option, double value) {
    // A request for 1200 in a range of 50 to 600 becomes 600. The option's quant is not applied
    // here.
    if (option.constraint == ScanConstraint::Range) value = std::clamp(value, option.min, option.max);
    else if (option.constraint == ScanConstraint::WordList && !option.words.empty())
        value = NearestListed(option.words, value);
    // Integers are truncated; fixed values keep their whole part.
    return std::trunc(value);
}

// The pixel types the "mode" list offers, bit n for type n.
unsigned OfferedPixelTypes(const std::vector<ScanOption>& options, const ScanOption& mode) {
    // Names that are not recognised add no bit. "Lineart" and "Gray" together give the bits of
    // TWPT_BW and TWPT_GRAY, which the caller tests against its mask.
    unsigned offered = 0;
    for (const std::string& entry : mode.strings) {
        const std::string name = Lower(entry);
        if (name == "lineart" || name == "binary" || name == "halftone") offered |= 1u << TWPT_BW;
        else if (name == "gray" || name == "grey") offered |= 1u << TWPT_GRAY;
        else if (name == "color" || name == "colour") offered |= 1u << TWPT_RGB;
    }
    // Gray at depth 1 is lineart.
    const int depth = FindScanOption(options, "depth");
    if ((offered & (1u << TWPT_GRAY)) && depth >= 0) {
        const auto& words = options[depth].words;
        if (std::find(words.begin(), words.end(), 1.0) != words.end() ||
            (options[depth].constraint == ScanConstraint::Range && options[depth].min <= 1.0))
            offered |= 1u << TWPT_BW;
    }
    return offered;
}

// The "mode" entry of a pixel type; empty when the list has none.
std::string ModeEntry(const ScanOption& mode, int type) {
    // Gives the entry in the device's own spelling, since SetText gets it back. Halftone counts as
    // bilevel in OfferedPixelTypes but is not picked here, so SetPixelType goes on to gray at
    // depth 1.
    for (const std::string& entry : mode.strings) {
        const std::string name = Lower(entry);
        if (type == TWPT_BW && (name == "lineart" || name == "binary")) return entry;
        if (type == TWPT_GRAY && (name == "gray" || name == "grey")) return entry;
        if (type == TWPT_RGB && (name == "color" || name == "colour")) return entry;
    }
    return {};
}

bool SetPixelType(ScanDevice& device, const std::vector<ScanOption>& options, int type) {
    const int mode = FindScanOption(options, "mode");
    if (mode < 0 || options[mode].type != ScanValueType::String) return false;
    std::string entry = ModeEntry(options[mode], type);
    if (!entry.empty()) return Track(device.SetText(mode, entry));
    // No lineart mode: gray at depth 1.
    if (type != TWPT_BW) return false;
    entry = ModeEntry(options[mode], TWPT_GRAY);
    if (entry.empty() || !Track(device.SetText(mode, entry))) return false;
    // The options are read again because a change of mode can change which options are active and
    // what they allow; the list passed in describes the device before it.
    const int depth = FindScanOption(device.Options(), "depth");
    bool inexact = false;
    return depth >= 0 && Track(device.SetNumber(depth, 1, &inexact));
}

// Inches to an option's unit (millimetres or pixels at the resolution).
double FrameValue(const ScanOption& option, double inches, double dpi) {
    // 8.5 inches are 215.9 mm, or 2550 pixels at 300 dpi. Other units take the number as it is.
    if (option.unit == ScanUnit::Mm) return inches * 25.4;
    if (option.unit == ScanUnit::Pixel) return inches * dpi;
    return inches;
}

double FrameInches(const ScanOption& option, double value, double dpi) {
    if (option.unit == ScanUnit::Mm) return value / 25.4;
    // A resolution that could not be read is 0, which must not become a divisor.
    if (option.unit == ScanUnit::Pixel) return dpi > 0 ? value / dpi : 0.0;
    return value;
}

double CurrentResolution(ScanDevice& device, const std::vector<ScanOption>& options, const char* name) {
    int index = FindScanOption(options, name);
    if (index < 0 || !options[index].active) index = FindScanOption(options, "resolution");
    double value = 0.0;
    if (index < 0 || device.GetNumber(index, &value) != ScanStatus::Good) return 0.0;
    return value;
}

}  // namespace

TwainSession& Twain() {
    static TwainSession session;
    return session;
}

const char* TwainErrorText(int number) {
    return number >= 0 && number <= 13 ? kErrorTexts[number] : "";
}

const char* TwainReturnCodeText(int code) { return code >= 0 && code <= 7 ? kReturnCodeTexts[code] : ""; }

const char* TwainConditionCodeText(int code) { return code >= 0 && code <= 12 ? kConditionCodeTexts[code] : ""; }

void TwainSetFirstError(int number, int returnCode, int conditionCode) {
    TwainSession& s = Twain();
    // The first cause is kept and later ones are dropped until TwainAcquireEnabled sets the number
    // back to 0.
    if (s.firstError != 0) return;
    s.firstError = number;
    s.firstErrorReturnCode = returnCode;
    s.firstErrorConditionCode = conditionCode;
}

void TwainReportError(const std::string& text) {
    const TwainSession& s = Twain();
    std::string message = text + "\n" + TwainErrorText(s.firstError);
    // Numbers 2 to 5 stand for failed operations, so only they show the return and condition
    // codes.
    if (s.firstError >= 2 && s.firstError <= 5) {
        message += std::string("\nRC:   ") + TwainReturnCodeText(s.firstErrorReturnCode) + "\nCC:   " +
                   TwainConditionCodeText(s.firstErrorConditionCode);
    }
    EngineMessageBox(message, kTwainCaption, MsgIcon::Exclamation);
}

std::vector<TwainCapSetting>& TwainCapQueue() {
    static std::vector<TwainCapSetting> queue;
    return queue;
}

TwainFrame& CurrentTwainFrame() {
    static TwainFrame frame;
    return frame;
}

void ResetTwainFrame() { CurrentTwainFrame() = TwainFrame{}; }

int QueueTwainCapability(int kind, int value) {
    static constexpr std::uint16_t kIds[] = {ICAP_CONTRAST, ICAP_BRIGHTNESS, ICAP_XRESOLUTION, ICAP_YRESOLUTION,
                                             ICAP_BITDEPTH};
    // Kinds 3 to 7 index the table from 0: kind 5 gives kIds[2], the horizontal resolution. Other
    // kinds are ignored, and the answer is 0 all the same.
    if (kind >= 3 && kind <= 7) TwainCapQueue().push_back({kIds[kind - 3], value});
    return 0;
}

int QueueTwainFrame(double left, double top, double right, double bottom) {
    CurrentTwainFrame() = {left, top, right, bottom};
    // Id 0 marks the place of the frame in the queue. The edges sit in CurrentTwainFrame, so a
    // second frame replaces the first for both entries.
    TwainCapQueue().push_back({0, 0});
    return 0;
}

bool TwainLoadSourceManager() {
    TwainSession& s = Twain();
    if (s.state > 1) return true;
    if (!ScanDeviceCalls().Init()) return false;
    s.state = 2;
    return true;
}

void TwainUnloadSourceManager() {
    TwainSession& s = Twain();
    // Exit runs here from state 2 alone, so the library is not ended while the manager or a source
    // is open.
    if (s.state != 2) return;
    ScanDeviceCalls().Exit();
    s.state = 1;
}

bool TwainOpenSourceManager() {
    if (!TwainLoadSourceManager()) return false;
    TwainSession& s = Twain();
    // No device call belongs to this step; it only moves the state. An open source, state 4 or
    // above, passes too.
    if (s.state == 2) s.state = 3;
    return s.state >= 3;
}

bool TwainOpenSource() {
    TwainSession& s = Twain();
    if (s.state != 3) return false;
    s.source.clear();
    ScanDevice& device = ScanDeviceCalls();
    // A kept choice skips Devices, which may take seconds.
    std::string name = ScanSourceUiSlot().Get()->ChosenSource();
    if (name.empty()) {
        // No choice kept: the first device found.
        const std::vector<ScanDeviceInfo> devices = device.Devices();
        if (devices.empty()) {
            s.lastReturnCode = TWRC_FAILURE;
            TwainSetFirstError(4, TWRC_FAILURE, TWCC_NODS);
            return false;
        }
        name = devices.front().name;
    }
    const ScanStatus status = device.Open(name);
    if (!Track(status)) {
        TwainSetFirstError(4, TWRC_FAILURE, ConditionOf(status));
        return false;
    }
    s.source = name;
    s.state = 4;
    return true;
}

void TwainCloseSource() {
    TwainSession& s = Twain();
    // A page state is first brought back to 4, so that Close also runs after an interrupted page.
    // Below 4 nothing is open and the call does nothing, which lets TwainCloseSourceManager repeat
    // it.
    if (s.state >= 5) s.state = 4;
    if (s.state != 4) return;
    ScanDeviceCalls().Close();
    s.state = 3;
}

void TwainCloseSourceManager() {
    TwainCloseSource();
    TwainSession& s = Twain();
    if (s.state == 3) s.state = 2;
}

// Checks only: the pixel type is set afterwards through TwainSetCapOneValue. True when the "mode"
// list offers a type in the mask; mask 0 accepts whatever the device has, but still needs state 4.
bool TwainNegotiatePixelType(unsigned mask) {
    if (Twain().state != 4) {
        TwainSetFirstError(7);
        return false;
    }
    if (mask == 0) return true;
    ScanDevice& device = ScanDeviceCalls();
    const std::vector<ScanOption> options = device.Options();
    const int mode = FindScanOption(options, "mode");
    std::string current;
    // Reading the value proves that the option can be used; the text itself is not needed.
    if (mode < 0 || device.GetText(mode, &current) != ScanStatus::Good) {
        TwainSetFirstError(2, TWRC_FAILURE, TWCC_BADCAP);
        return false;
    }
    if (options[mode].constraint != ScanConstraint::StringList) {
        TwainSetFirstError(10);
        return false;
    }
    if (options[mode].strings.empty()) {
        TwainSetFirstError(12);
        return false;
    }
    if ((OfferedPixelTypes(options, options[mode]) & mask) == 0) {
        TwainSetFirstError(13);
        return false;
    }
    return true;
}

bool TwainSetCapOneValue(std::uint16_t capability, std::int32_t value) {
    if (Twain().state != 4) {
        EngineMessageBox("Attempt to set capability outside State 4.", kTwainCaption, MsgIcon::Exclamation);
        return false;
    }
    ScanDevice& device = ScanDeviceCalls();
    const std::vector<ScanOption> options = device.Options();
    // SANE has the pixel type as text, so it leaves before the numeric lookup below.
    if (capability == ICAP_PIXELTYPE) return SetPixelType(device, options, value);
    const int index = OptionOfCapability(options, capability);
    if (index < 0 || !IsNumber(options[index])) {
        Twain().lastReturnCode = TWRC_FAILURE;
        return false;
    }
    bool inexact = false;
    return Track(device.SetNumber(index, DeviceValue(capability, value), &inexact));
}

// Answers 0 for success and 1 otherwise. Unlike TwainSetCapOneValue it is silent outside state 4,
// skips options that are inactive or not settable, and fits the value to the option's constraint
// before sending it.
int TwainSetCapConstrained(std::uint16_t capability, std::int32_t value) {
    if (Twain().state != 4) return 1;
    ScanDevice& device = ScanDeviceCalls();
    const std::vector<ScanOption> options = device.Options();
    const int index = OptionOfCapability(options, capability);
    if (index < 0 || !IsNumber(options[index]) || !options[index].settable || !options[index].active) return 1;
    double current = 0.0;
    // The current value is read as a test only: an option that cannot be read is not set.
    if (!Track(device.GetNumber(index, &current))) return 1;
    bool inexact = false;
    return Track(device.SetNumber(index, Constrained(options[index], DeviceValue(capability, value)), &inexact)) ? 0
                                                                                                                : 1;
}

// Sends the four edges, reads each back, and answers whether the device kept the frame. Outside
// state 4 nothing is sent and the answer is true. `actual` is written only for false, in inches,
// and may be null.
bool TwainSendFrame(const TwainFrame& frame, TwainFrame* actual) {
    if (Twain().state != 4) return true;
    ScanDevice& device = ScanDeviceCalls();
    const std::vector<ScanOption> options = device.Options();
    const char* names[4] = {"tl-x", "tl-y", "br-x", "br-y"};
    const double wanted[4] = {frame.left, frame.top, frame.right, frame.bottom};
    // The resolution held now turns inches into pixels, so it has to be set before the frame.
    const double dpi[4] = {CurrentResolution(device, options, "x-resolution"),
                           CurrentResolution(device, options, "y-resolution"),
                           CurrentResolution(device, options, "x-resolution"),
                           CurrentResolution(device, options, "y-resolution")};
    // Edges that the device lacks or cannot report keep the requested value.
    double held[4] = {frame.left, frame.top, frame.right, frame.bottom};
    bool kept = true;
    for (int i = 0; i < 4; ++i) {
        const int index = FindScanOption(options, names[i]);
        if (index < 0 || !IsNumber(options[index])) continue;
        const ScanOption& option = options[index];
        double value = FrameValue(option, wanted[i], dpi[i]);
        if (option.constraint == ScanConstraint::Range) value = std::clamp(value, option.min, option.max);
        // Left and top are rounded down, right and bottom up, so that the
        // device's pixel count of the frame never loses the last pixel.
        const double step = option.type == ScanValueType::Int ? 1.0 : 1.0 / 65536.0;
        // In whole millimetres a left edge of 12.7 gives 12 and a right edge of 215.9 gives 216.
        // The 1e-9 absorbs floating-point noise: 2550.0000000001 stays 2550 instead of going up to
        // 2551.
        value = (i < 2 ? std::floor(value / step + 1e-9) : std::ceil(value / step - 1e-9)) * step;
        bool inexact = false;
        device.SetNumber(index, value, &inexact);
        double readBack = 0.0;
        if (device.GetNumber(index, &readBack) != ScanStatus::Good) continue;
        held[i] = FrameInches(option, readBack, dpi[i]);
        // A read-back that differs by more than the option's rounding is the device's own frame.
        const double tolerance = option.type == ScanValueType::Int ? 1.0 : 2.0 / 65536.0;
        if (inexact || std::fabs(readBack - FrameValue(option, wanted[i], dpi[i])) > tolerance) kept = false;
    }
    if (!kept && actual) *actual = {held[0], held[1], held[2], held[3]};
    return kept;
}

bool TwainSelectFeeder() {
    if (Twain().state != 4) return false;
    ScanDevice& device = ScanDeviceCalls();
    const std::vector<ScanOption> options = device.Options();
    const int source = FindScanOption(options, "source");
    if (source < 0 || options[source].type != ScanValueType::String) return false;
    for (const std::string& entry : options[source].strings) {
        const std::string name = Lower(entry);
        // Matches in lower case, so "ADF Duplex" and "Document Feeder" both count; the first match
        // in the device's order is taken.
        if (name.find("adf") != std::string::npos || name.find("feeder") != std::string::npos)
            return Track(device.SetText(source, entry));
    }
    return false;
}

ImageObject* TwainAcquireEnabled() {
    TwainSession& s = Twain();
    // Cleared for each page, so that a report names this page's failure and not one left from
    // ImgScanOpen.
    s.firstError = 0;
    s.firstErrorReturnCode = TWRC_SUCCESS;
    s.firstErrorConditionCode = TWCC_SUCCESS;
    if (s.state != 4) {
        TwainSetFirstError(5, TWRC_FAILURE, TWCC_SEQERROR);
        TwainReportError("Failed to enable Data Source.");
        return nullptr;
    }
    ScanDevice& device = ScanDeviceCalls();
    s.state = 5;
    // The source's own interface; leaving it is a cancel.
    if (!s.hideInterface && !ScanSourceUiSlot().Get()->ShowSourceInterface(device)) {
        s.lastReturnCode = TWRC_CANCEL;
        s.state = 4;
        return nullptr;
    }
    // Read after the dialog, where the user may have changed the resolution.
    const std::vector<ScanOption> options = device.Options();
    const double xDpi = CurrentResolution(device, options, "x-resolution");
    const double yDpi = CurrentResolution(device, options, "y-resolution");
    s.state = 6;
    ScanPageBytes page;
    const ScanStatus status = TransferScanPage(device, &page);
    s.state = 7;
    // An empty feeder ends up as TWRC_FAILURE without a message box; the null image tells the
    // caller.
    Track(status);
    ImageObject* image = nullptr;
    if (status == ScanStatus::Good && AssembleScanFrame(page.parameters, page.bytes, &image) == 0) {
        ImgSetXDpi(image, static_cast<int>(std::lround(xDpi)));
        ImgSetYDpi(image, static_cast<int>(std::lround(yDpi)));
    }
    // Ends the page (a device needs it after every page, read or not).
    device.Cancel();
    s.state = 4;
    return image;
}

void ImgScanSetShowUi(int show) { Front().showUi = show; }
void ImgScanSetBrightness(int brightness) { Front().brightness = brightness; }
void ImgScanSetAutoBrightness(int on) { Front().autoBrightness = on; }
void ImgScanSetResolution(int dpi) { Front().resolution = dpi; }

// Each failure undoes the steps before it and has its own code: -1 for the library, -2 for the
// manager, -3 for the source.
int ImgScanOpen(bool gray) {
    if (!TwainLoadSourceManager()) return -1;
    if (!TwainOpenSourceManager()) {
        TwainUnloadSourceManager();
        return -2;
    }
    if (!TwainOpenSource()) {
        TwainCloseSourceManager();
        TwainUnloadSourceManager();
        return -3;
    }
    const FrontSettings& front = Front();
    // TwainAcquireEnabled reads this flag later; AcquireImageToFile sets it after the first page.
    Twain().hideInterface = front.showUi == 0;
    // Failed setters do not stop the start.
    if (gray) {
        if (!TwainNegotiatePixelType(1u << TWPT_GRAY)) TwainNegotiatePixelType(0);
        TwainSetCapOneValue(ICAP_PIXELTYPE, TWPT_GRAY);
        // Sent after the pixel type, because the depths a device allows can depend on its mode.
        TwainSetCapOneValue(ICAP_BITDEPTH, 8);
    } else {
        if (!TwainNegotiatePixelType(1u << TWPT_BW)) TwainNegotiatePixelType(0);
        TwainSetCapOneValue(ICAP_PIXELTYPE, TWPT_BW);
        TwainSetCapOneValue(ICAP_BITDEPTH, 1);
    }
    // Options carry their own units; the frame is converted when it is sent.
    TwainSetCapOneValue(ICAP_XRESOLUTION, front.resolution);
    TwainSetCapOneValue(ICAP_YRESOLUTION, front.resolution);
    // SANE has no common automatic brightness: only a set brightness is sent.
    if (!front.autoBrightness) TwainSetCapOneValue(ICAP_BRIGHTNESS, front.brightness * 10);
    return 0;
}

void ImgScanClose() {
    // Downwards in order: source, manager, library. Each step acts only in its own state, so a
    // partly opened session can be closed too.
    TwainCloseSource();
    TwainCloseSourceManager();
    TwainUnloadSourceManager();
}

ImageObject* ImgScanAcquire() { return TwainAcquireEnabled(); }

int ImgScanAcquireToShell(ImageShell* shell) {
    if (!shell) return -1;
    ImageObject* image = ImgScanAcquire();
    if (!image) return -1;
    if (PutInShell(shell, image) != 0) {
        ImgDelete(image);
        return -1;
    }
    // The list took a copy of the record and the pixels with it.
    ImgDeleteRecord(image);
    return 0;
}

int ImgScanSelectSource() {
    if (!TwainLoadSourceManager()) {
        EngineMessageBox("Unable to load Source Manager (libsane)", kTwainCaption, MsgIcon::Exclamation);
        return 0;
    }
    if (!TwainOpenSourceManager()) {
        EngineMessageBox("Unable to open Source Manager (libsane)", kTwainCaption, MsgIcon::Exclamation);
        TwainUnloadSourceManager();
        return 0;
    }
    ScanSourceUi& ui = *ScanSourceUiSlot().Get();
    // Choosing needs the library and its device list, but no open source. The session is closed
    // again whether or not a device was chosen.
    const bool chosen = ui.SelectSource(ScanDeviceCalls().Devices(), ui.ChosenSource());
    TwainCloseSourceManager();
    TwainUnloadSourceManager();
    return chosen ? 1 : 0;
}

}  // namespace lyr
