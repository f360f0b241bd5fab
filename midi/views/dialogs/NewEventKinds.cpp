/*
 * Turns string ids into texts and meta types by finding the range an id lies in and using its
 * distance from the range's first id as the index. The tables must therefore keep the order and
 * length of the id ranges in the header.
 */
#include "midi/views/dialogs/NewEventKinds.h"

#include <array>

#include "midi/sequencer/MidiChannelEvent.h"

namespace lyr {
namespace {

struct MetaKind {
    const char* text;
    int type;
};

// One entry for each id from 20506 to 20521: 20516 gives index 10, "# Tempo" with type 0x51. Type
// 0 occurs twice, so a type alone does not identify its kind.
constexpr std::array<MetaKind, 16> kMetaKinds = {{
    {"# Number", 0},
    {"# Text", 1},
    {"# Copyright", 2},
    {"# Name", 3},
    {"# Instrument", 4},
    {"# Lyric", 5},
    {"# Marker", 6},
    {"# Cue Point", 7},
    {"# Channel Prefix", 0x20},
    {"# End of Track", 0x2F},
    {"# Tempo", 0x51},
    {"# SMPTE Offset", 0x54},
    {"# Time Signature", 0x58},
    {"# Key Signature", 0x59},
    {"# Sequencer Specyfic", 0x7F},  // the program's own spelling
    {"# Undefined", 0},
}};

constexpr std::array<const char*, 9> kKinds = {
    "Note On",        "Note Off",        "Poly. key press.",  "Control Change", "Program Change",
    "Channel Presure", "Pitch Bend Change", "System Exclusive", "Meta Event",
};

}  // namespace

const char* NewEventText(int id) {
    if (id >= newevent::kNoteOn && id <= newevent::kMetaEvent) return kKinds[static_cast<std::size_t>(id - newevent::kNoteOn)];
    if (id >= newevent::kFirstMeta && id <= newevent::kUndefinedMeta)
        return kMetaKinds[static_cast<std::size_t>(id - newevent::kFirstMeta)].text;
    // Id 20587 asks for controller 7.
    if (id >= newevent::kFirstController && id <= newevent::kLastController)
        return ControllerName(id - newevent::kFirstController);
    return "";
}

int MetaTypeOfKind(int id) {
    // The failure value is -1 because 0 is a valid type.
    if (id < newevent::kFirstMeta || id > newevent::kUndefinedMeta) return -1;
    return kMetaKinds[static_cast<std::size_t>(id - newevent::kFirstMeta)].type;
}

}  // namespace lyr
