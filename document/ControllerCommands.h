#pragma once
// The graphical-controller lanes of the score (note velocities and tempo)
// reset or normalised, the virtual drum kit of the linked MIDI document,
// and the MIDI rendering refreshed on request.

namespace lyr {

class CEMFDoc;

namespace cmd {
inline constexpr int kResetVelocity = 32991;
inline constexpr int kResetTempo = 32992;
inline constexpr int kNormalizeVelocityFirst = 33140;  // 20 %, 40 %, 60 %, 80 %
inline constexpr int kNormalizeVelocityLast = 33143;
inline constexpr int kNormalizeTempoFirst = 33144;
inline constexpr int kNormalizeTempoLast = 33147;
inline constexpr int kRefreshMidi = 32937;
}  // namespace cmd

// The normalising factor of a command id: 0.2, 0.4, 0.6 or 0.8; 0 outside both ranges.
double NormalizeFactor(int id);

// 32991 velocities, 32992 tempo; any other id does nothing.
void ResetController(CEMFDoc& doc, int id);
void NormalizeVelocity(CEMFDoc& doc, int id);
void NormalizeTempo(CEMFDoc& doc, int id);

void ToggleDrumKitRecording(CEMFDoc& doc);
void EditDrumKit(CEMFDoc& doc);
// The menu item's state: enabled and checked.
void DrumKitState(CEMFDoc& doc, bool* enabled, bool* checked);
void RefreshMidi(CEMFDoc& doc);

}  // namespace lyr
