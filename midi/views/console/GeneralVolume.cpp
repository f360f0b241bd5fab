/*
 * Keeps a list of per-device left and right percentages, changes it on request and turns each
 * change into device words. EnabledOutputVolumes fills the list from the device tables,
 * SetGeneralVolume edits it and sends the words, ShownGeneralVolume reduces it to the one figure
 * to display, and StoreOutputVolumes writes it back. The list is a working copy, so an edit
 * reaches the tables only once the list is stored.
 */
#include "midi/views/console/GeneralVolume.h"

#include <algorithm>

#include "midi/document/MidiDeviceTables.h"
#include "midi/views/console/ConsoleSkin.h"
#include "midi/views/console/ConsoleWords.h"

namespace lyr {
namespace {

constexpr int kSynthesizerTechnology = 2;

// The pointer goes into the vector itself, so it holds only until the vector grows or is
// reassigned.
OutputVolume* Find(std::vector<OutputVolume>& outputs, int device) {
    const auto found = std::ranges::find(outputs, device, &OutputVolume::device);
    return found == outputs.end() ? nullptr : &*found;
}

}  // namespace

bool HasSeparateSides(const OutputVolume& output) { return output.technology >= 2 && output.leftRightVolume; }

int ShownGeneralVolume(const std::vector<OutputVolume>& outputs, int device, VolumeSides sides) {
    if (device == kConsoleAllDevices) {
        int largest = 0;
        for (const OutputVolume& output : outputs) largest = std::max({largest, output.left, output.right});
        return largest;
    }
    const auto found = std::ranges::find(outputs, device, &OutputVolume::device);
    if (found == outputs.end()) return 0;
    // Equal flags mean both sides or neither, and either way the larger side is shown: 40 left and
    // 70 right give 70, while left alone gives 40.
    if (!HasSeparateSides(*found) || sides.left == sides.right) return std::max(found->left, found->right);
    return sides.left ? found->left : found->right;
}

void SetGeneralVolume(std::vector<OutputVolume>& outputs, int device, VolumeSides sides, int percent,
                      const std::function<void(std::uint32_t)>& send) {
    if (device == kConsoleAllDevices) {
        for (OutputVolume& output : outputs) {
            output.left = output.right = percent;
            if (output.TakesSideVolumes()) {
                send(DeviceVolumeWord(kLeftVolumeWord, output.device, percent));
                send(DeviceVolumeWord(kRightVolumeWord, output.device, percent));
            }
            send(DeviceVolumeWord(kGeneralVolumeWord, output.device, percent));
        }
        return;
    }
    OutputVolume* output = Find(outputs, device);
    if (!output) return;
    // The default VolumeSides is left and right, so a left-only request on such a device still
    // changes both stored sides and they cannot drift apart.
    if (!HasSeparateSides(*output)) sides = {};
    if (sides.left) {
        output->left = percent;
        if (output->TakesSideVolumes()) send(DeviceVolumeWord(kLeftVolumeWord, device, percent));
    }
    if (sides.right) {
        output->right = percent;
        if (output->TakesSideVolumes()) send(DeviceVolumeWord(kRightVolumeWord, device, percent));
    }
    send(DeviceVolumeWord(kGeneralVolumeWord, device, percent));
}

std::vector<OutputVolume> EnabledOutputVolumes() {
    const MidiDeviceTables& tables = GetMidiDeviceTables();
    std::vector<OutputVolume> outputs;
    const std::size_t count = std::min(tables.outputs.size(), std::size_t{8});
    for (std::size_t slot = 0; slot < count; ++slot) {
        // Bit n of the mask stands for slot n: a mask of 5 (binary 101) lists slots 0 and 2.
        if ((tables.outputMask >> slot & 1u) == 0) continue;
        OutputVolume output;
        output.device = static_cast<int>(slot);
        const auto& bytes = tables.SlotSettings(static_cast<int>(slot)).m_deviceBytes;
        output.left = bytes[0];
        output.right = bytes[1];
        // These two values make HasSeparateSides and TakesSideVolumes true; other slots keep
        // technology 1 and get the general word alone.
        if (slot == 0) {
            output.technology = kSynthesizerTechnology;
            output.leftRightVolume = true;
        }
        outputs.push_back(output);
    }
    return outputs;
}

void StoreOutputVolumes(const std::vector<OutputVolume>& outputs) {
    MidiDeviceTables& tables = MutableMidiDeviceTables();
    for (const OutputVolume& output : outputs) {
        if (output.device < 0 || static_cast<std::size_t>(output.device) >= tables.outputSettings.size()) continue;
        auto& bytes = tables.outputSettings[static_cast<std::size_t>(output.device)].m_deviceBytes;
        // One byte holds a side, so a percentage must stay within 0 to 255; 300 would be stored as
        // 44.
        bytes[0] = static_cast<std::uint8_t>(output.left);
        bytes[1] = static_cast<std::uint8_t>(output.right);
    }
}

}  // namespace lyr
