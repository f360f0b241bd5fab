/*
 * Drives one scanner at a time through the SANE C interface and converts its words, strings and
 * descriptors to the program's own scan types. Init must succeed before devices can be listed or
 * opened, and the option, parameter and reading calls need an open handle. Without one they answer
 * Invalid or an empty list. Options are addressed by their SANE number, which is also their
 * position in the list from Options.
 */
#include "imaging/scan/SaneScanDevice.h"

#include <sane/sane.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lyr {

namespace {

// A plain cast: ScanStatus must keep the same numeric values as SANE_Status.
ScanStatus FromSane(SANE_Status status) { return static_cast<ScanStatus>(status); }

SANE_Handle HandleOf(void* handle) { return static_cast<SANE_Handle>(handle); }

// Numbers travel as doubles; a fixed value is SANE_Fixed.
double WordToNumber(SANE_Word word, SANE_Value_Type type) {
    // A fixed word counts 65536ths: 98304 becomes 1.5 as SANE_TYPE_FIXED but stays 98304 as an
    // integer.
    return type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : static_cast<double>(word);
}

SANE_Word NumberToWord(double value, SANE_Value_Type type) {
    // Rounded, where SANE_FIX would truncate 25.4 mm to just below it.
    if (type == SANE_TYPE_FIXED) return static_cast<SANE_Word>(std::lround(value * (1 << SANE_FIXED_SCALE_SHIFT)));
    // Integers lose any fraction here: 299.9 is sent as 299.
    return static_cast<SANE_Word>(value);
}

ScanOption Describe(const SANE_Option_Descriptor& d) {
    ScanOption option;
    option.name = d.name ? d.name : "";
    option.title = d.title ? d.title : "";
    // The type, unit and constraint enums are cast too, so their values must match SANE's.
    option.type = static_cast<ScanValueType>(d.type);
    option.unit = static_cast<ScanUnit>(d.unit);
    option.size = d.size;
    option.settable = SANE_OPTION_IS_SETTABLE(d.cap);
    option.active = SANE_OPTION_IS_ACTIVE(d.cap);
    option.constraint = static_cast<ScanConstraint>(d.constraint_type);
    switch (d.constraint_type) {
        case SANE_CONSTRAINT_RANGE:
            if (d.constraint.range) {
                option.min = WordToNumber(d.constraint.range->min, d.type);
                option.max = WordToNumber(d.constraint.range->max, d.type);
                option.quant = WordToNumber(d.constraint.range->quant, d.type);
            }
            break;
        case SANE_CONSTRAINT_WORD_LIST:
            // The first word is the count.
            if (d.constraint.word_list) {
                // The bound is inclusive because the values start at index 1: {3, 75, 150, 300}
                // gives 75, 150 and 300.
                for (SANE_Word i = 1; i <= d.constraint.word_list[0]; ++i)
                    option.words.push_back(WordToNumber(d.constraint.word_list[i], d.type));
            }
            break;
        case SANE_CONSTRAINT_STRING_LIST:
            if (d.constraint.string_list) {
                // String lists carry no count; a null pointer ends them.
                for (const SANE_String_Const* s = d.constraint.string_list; *s; ++s) option.strings.emplace_back(*s);
            }
            break;
        default: break;
    }
    return option;
}

}  // namespace

SaneScanDevice::~SaneScanDevice() { Exit(); }

bool SaneScanDevice::Init() {
    // A second call does not initialise SANE again, while a failed one leaves the flag false so
    // that Init can be retried.
    if (m_initialised) return true;
    SANE_Int version = 0;
    m_initialised = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
    return m_initialised;
}

void SaneScanDevice::Exit() {
    // The device is closed first, since its handle is no longer valid after sane_exit.
    Close();
    if (m_initialised) sane_exit();
    m_initialised = false;
}

std::vector<ScanDeviceInfo> SaneScanDevice::Devices() {
    std::vector<ScanDeviceInfo> devices;
    const SANE_Device** list = nullptr;
    // SANE_FALSE asks for network scanners as well as local ones. An empty result means either no
    // devices or a failed call.
    if (!m_initialised || sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list) return devices;
    for (const SANE_Device** d = list; *d; ++d) {
        devices.push_back({(*d)->name ? (*d)->name : "", (*d)->vendor ? (*d)->vendor : "",
                           (*d)->model ? (*d)->model : "", (*d)->type ? (*d)->type : ""});
    }
    return devices;
}

ScanStatus SaneScanDevice::Open(const std::string& name) {
    if (!m_initialised) return ScanStatus::Invalid;
    // The previous device is closed before the new one is tried, so a failed open leaves none
    // open.
    Close();
    SANE_Handle handle = nullptr;
    SANE_Status status = sane_open(name.c_str(), &handle);
    if (status == SANE_STATUS_GOOD) m_handle = handle;
    return FromSane(status);
}

void SaneScanDevice::Close() {
    if (m_handle) sane_close(HandleOf(m_handle));
    m_handle = nullptr;
}

std::vector<ScanOption> SaneScanDevice::Options() {
    std::vector<ScanOption> options;
    if (!m_handle) return options;
    for (SANE_Int i = 0;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(HandleOf(m_handle), i);
        // The first number without a descriptor ends the list and none before it is skipped, so an
        // entry's index can be passed to GetNumber, SetNumber, GetText and SetText.
        if (!d) break;
        options.push_back(Describe(*d));
    }
    return options;
}

ScanStatus SaneScanDevice::GetNumber(int option, double* value) {
    // The descriptor is fetched anew on each call because setting one option can change others.
    const SANE_Option_Descriptor* d = m_handle ? sane_get_option_descriptor(HandleOf(m_handle), option) : nullptr;
    if (!d || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED && d->type != SANE_TYPE_BOOL) ||
        d->size < static_cast<SANE_Int>(sizeof(SANE_Word)))
        return ScanStatus::Invalid;
    // An array option answers all its words; the first is the value.
    std::vector<SANE_Word> words(static_cast<std::size_t>(d->size) / sizeof(SANE_Word));
    SANE_Status status = sane_control_option(HandleOf(m_handle), option, SANE_ACTION_GET_VALUE, words.data(), nullptr);
    if (status == SANE_STATUS_GOOD && value) *value = WordToNumber(words[0], d->type);
    return FromSane(status);
}

ScanStatus SaneScanDevice::SetNumber(int option, double value, bool* inexact) {
    const SANE_Option_Descriptor* d = m_handle ? sane_get_option_descriptor(HandleOf(m_handle), option) : nullptr;
    // The size must be exactly one word, because the backend reads that many bytes from `word`.
    // Array options, which GetNumber accepts, are therefore refused.
    if (!d || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED && d->type != SANE_TYPE_BOOL) ||
        d->size != static_cast<SANE_Int>(sizeof(SANE_Word)))
        return ScanStatus::Invalid;
    SANE_Word word = NumberToWord(value, d->type);
    SANE_Int info = 0;
    SANE_Status status = sane_control_option(HandleOf(m_handle), option, SANE_ACTION_SET_VALUE, &word, &info);
    // The backend may round the value and put the one it used in `word`, which is not passed back;
    // after an inexact set, GetNumber tells the real value.
    if (inexact) *inexact = (info & SANE_INFO_INEXACT) != 0;
    return FromSane(status);
}

ScanStatus SaneScanDevice::GetText(int option, std::string* value) {
    const SANE_Option_Descriptor* d = m_handle ? sane_get_option_descriptor(HandleOf(m_handle), option) : nullptr;
    if (!d || d->type != SANE_TYPE_STRING || d->size <= 0) return ScanStatus::Invalid;
    // The extra zero byte ends the text even if the backend fills its whole size.
    std::vector<char> text(static_cast<std::size_t>(d->size) + 1, '\0');
    SANE_Status status = sane_control_option(HandleOf(m_handle), option, SANE_ACTION_GET_VALUE, text.data(), nullptr);
    if (status == SANE_STATUS_GOOD && value) *value = text.data();
    return FromSane(status);
}

ScanStatus SaneScanDevice::SetText(int option, const std::string& value) {
    const SANE_Option_Descriptor* d = m_handle ? sane_get_option_descriptor(HandleOf(m_handle), option) : nullptr;
    if (!d || d->type != SANE_TYPE_STRING || d->size <= 0) return ScanStatus::Invalid;
    // The backend may read the option's whole size.
    std::vector<char> text(std::max<std::size_t>(static_cast<std::size_t>(d->size), value.size() + 1), '\0');
    std::memcpy(text.data(), value.data(), value.size());
    SANE_Int info = 0;
    return FromSane(sane_control_option(HandleOf(m_handle), option, SANE_ACTION_SET_VALUE, text.data(), &info));
}

ScanStatus SaneScanDevice::Start() {
    return m_handle ? FromSane(sane_start(HandleOf(m_handle))) : ScanStatus::Invalid;
}

ScanStatus SaneScanDevice::Parameters(ScanParameters* parameters) {
    if (!m_handle) return ScanStatus::Invalid;
    SANE_Parameters p{};
    SANE_Status status = sane_get_parameters(HandleOf(m_handle), &p);
    // The caller's record is left untouched on failure. SANE reports `lines` as −1 when the height
    // is not known in advance, and that value is passed on.
    if (status == SANE_STATUS_GOOD && parameters) {
        parameters->format = static_cast<int>(p.format);
        parameters->lastFrame = p.last_frame != SANE_FALSE;
        parameters->bytesPerLine = p.bytes_per_line;
        parameters->pixelsPerLine = p.pixels_per_line;
        parameters->lines = p.lines;
        parameters->depth = p.depth;
    }
    return FromSane(status);
}

ScanStatus SaneScanDevice::Read(std::span<std::uint8_t> buffer, int* length) {
    if (!m_handle) return ScanStatus::Invalid;
    SANE_Int got = 0;
    // One read asks for at most 1 MiB, which also keeps the size within SANE_Int, so a 3 MiB
    // buffer takes at least three calls. The caller must go by `length`, not by the buffer size.
    SANE_Status status = sane_read(HandleOf(m_handle), buffer.data(),
                                   static_cast<SANE_Int>(std::min<std::size_t>(buffer.size(), 1 << 20)), &got);
    if (length) *length = got;
    return FromSane(status);
}

void SaneScanDevice::Cancel() {
    // Cancelling ends the scan but keeps the handle, so the device stays open until Close.
    if (m_handle) sane_cancel(HandleOf(m_handle));
}

}  // namespace lyr
