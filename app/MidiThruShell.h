#pragma once
// The application shell's calls as the program answers them: MIDI thru
// (whether a thru input is open, the
// Thru switch, and the thru monitor dialog), the virtual drum kit's
// default keys for a settings block never set, and the About boxes
// (AboutShellCalls.cpp).

#include "app/AppHooks.h"

namespace lyr {

class MidiThru;

class ProgramShellCalls : public AppShellHooks {
public:
    explicit ProgramShellCalls(MidiThru& thru) : m_thru(thru) {}
    bool AnyThruInputOpen() override;
    void ThruSwitched(bool bOn) override;
    void RunMidiThruDialog() override;
    void BuildDefaultDrumKeyMap(std::span<std::uint8_t, 256> block) override;
    void RunAboutBox(QWidget* parent, bool atStartup) override;
    void RunAboutHelpDialog() override;
    // A first start's "Transp" block (app/TransposeCalls.cpp).
    void ApplyDefaultTransposeOptions(std::span<std::uint8_t, 8> block) override;

private:
    MidiThru& m_thru;
};

}  // namespace lyr
