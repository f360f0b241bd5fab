// Event-list names of the controllers of a control change.

#include <array>

#include "midi/sequencer/MidiChannelEvent.h"

namespace lyr {
namespace {

// The table is filled while the program is compiled, so it needs no start-up order and costs
// nothing at run time. The entries are string literals, which live as long as the program.
constexpr std::array<const char*, 128> kNames = [] {
    std::array<const char*, 128> names{};
    // Each slot gets a text first, so numbers without a name below, such as 3, 9 or 14, hold a
    // printable string and not a null pointer.
    for (const char*& name : names) name = "@ Undefined";
    names[0] = "@ Bank";
    names[1] = "@ Modulation";
    names[2] = "@ Breath";
    names[4] = "@ Foot";
    names[5] = "@ Portamento time";
    names[6] = "@ Data";
    names[7] = "@ Volume";
    names[8] = "@ Balance";
    names[10] = "@ Pan";
    names[11] = "@ Expression";
    names[12] = "@ Effect 1";
    names[13] = "@ Effect 2";
    names[16] = "@ General 1";
    names[17] = "@ General 2";
    names[18] = "@ General 3";
    names[19] = "@ General 4";
    // In MIDI, controllers 32 to 63 carry the low seven bits of the controller 32 below them, so a
    // name here must match its partner's: 39 is 7 + 32 and reads as the LSB of Volume.
    names[32] = "@ Bank LSB";
    names[33] = "@ Modulation LSB";
    names[34] = "@ Breath LSB";
    names[36] = "@ Foot LSB";
    names[37] = "@ Portamento time LSB";
    names[38] = "@ Data LSB";
    names[39] = "@ Volume LSB";
    names[40] = "@ Balance LSB";
    names[42] = "@ Pan LSB";
    names[43] = "@ Expression LSB";
    names[44] = "@ Effect 1 LSB";
    names[45] = "@ Effect 2 LSB";
    names[48] = "@ General 1 LSB";
    names[49] = "@ General 2 LSB";
    names[50] = "@ General 3 LSB";
    names[51] = "@ General 4 LSB";
    names[64] = "@ Damper pedal";
    names[65] = "@ Portamento On/Off";
    names[66] = "@ Sostenuto";
    names[67] = "@ Soft pedal";
    names[68] = "@ Legato footswitch";
    names[69] = "@ Hold 2";
    names[70] = "@ Ctrl1 (Variation)";
    names[71] = "@ Ctrl2 (Timbre)";
    names[72] = "@ Ctrl3 (Release time)";
    names[73] = "@ Ctrl4 (Attack time)";
    names[74] = "@ Ctrl5 (Brightness)";
    names[75] = "@ Sound Ctrl 6";
    names[76] = "@ Sound Ctrl 7";
    names[77] = "@ Sound Ctrl 8";
    names[78] = "@ Sound Ctrl 9";
    names[79] = "@ Sound Ctrl 10";
    names[80] = "@ General 5";
    names[81] = "@ General 6";
    names[82] = "@ General 7";
    names[83] = "@ General 8";
    names[84] = "@ Portamento Ctrl";
    names[91] = "@ Effects 1 Depth";
    names[92] = "@ Effects 2 Depth";
    names[93] = "@ Effects 3 Depth";
    names[94] = "@ Effects 4 Depth";
    names[95] = "@ Effects 5 Depth";
    names[96] = "@ Data increment";
    names[97] = "@ Data decrement";
    // These four select a parameter number, which data controllers 6, 38, 96 and 97 then change.
    // Here the low half has the lower number, the reverse of the pairs 0 to 63.
    names[98] = "@ Non-registered LSB";
    names[99] = "@ Non-registered MSB";
    names[100] = "@ Registered LSB";
    names[101] = "@ Pegistered MSB";  // the program's own spelling
    // From 120 on the numbers are channel mode messages, not controller positions; their names
    // start with a tilde, and that mark is part of the text handed out.
    names[120] = "~ All Sound Off";
    names[121] = "~ Reset All Contr.";
    names[122] = "~ Local Control";
    names[123] = "~ All Notes Off";
    names[124] = "~ Omni Mode Off";
    names[125] = "~ Omni Mode On";
    names[126] = "~ Mono Mode On";
    names[127] = "~ Poly Mode On";
    return names;
}();

}  // namespace

// The range is tested on the signed number before the cast, since -1 would turn into a huge index.
// Both -1 and 128 give the text of an unnamed slot, so the result is never null.
const char* ControllerName(int controller) {
    return controller >= 0 && controller < 128 ? kNames[static_cast<std::size_t>(controller)] : "@ Undefined";
}

}  // namespace lyr
