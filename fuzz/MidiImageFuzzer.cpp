// Reads a MIDI object's storage image (the clipboard's form of an event) and
// works the object it gives: its texts, columns and messages, a copy, and
// its image written again, which must read back to the same image.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSystemEvents.h"

using lyr::fuzz::Check;

namespace {

std::vector<std::uint8_t> ImageOf(const lyr::CMidiObject& object) {
    std::vector<std::uint8_t> image(object.GetObjectSize());
    Check(object.CloneTo(image));
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lyr::CMidiObject* object = lyr::CreateMidiObjectFromImage({data, size});
    if (!object) return 0;
    auto* event = dynamic_cast<lyr::CMidiEvent*>(object);
    Check(event != nullptr);

    std::string text;
    for (std::int32_t column = 0; column <= event->GetLastColumn() && column < 300; ++column) {
        event->GetColumnText(text, column);
        const std::int32_t value = event->GetColumnValue(column);
        (void)event->IsValidColumnValue(column, value);
    }
    event->GetName(text);
    (void)event->GetMessage(0);
    (void)event->GetTempoAndMeter(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    (void)event->GetData();

    const std::vector<std::uint8_t> image = ImageOf(*event);
    lyr::CMidiObject* again = lyr::CreateMidiObjectFromImage(image);
    Check(again != nullptr);
    Check(ImageOf(*again) == image);
    again->FreeStorage();

    if (lyr::CMidiObject* copy = event->Clone()) {
        Check(ImageOf(*copy) == image);
        copy->FreeStorage();
    }
    object->FreeStorage();
    return 0;
}
