#pragma once
// Collecting one measure of a staff into the work area: its chords become
// time positions, their stems lanes with their durations, the marks apply
// to the positions they precede, and the running state (clef, key, time
// signature, hairpins, slurs, trills, ottava) is read at the measure's
// opening barline anchor and handed to its closing one.

#include <array>
#include <cstdint>
#include <span>

#include "midi/playback/render/AnchorAttributes.h"
#include "midi/playback/render/ScoreMidiContext.h"
#include "midi/playback/render/ScoreMidiWork.h"

namespace lyr {

// Collects the measure of the row's staff (its staff block) that contains
// the record at |offset|: 1, or 0 without a closing record, with more than
// 64 chords or more than 8 stems in a chord. A non-negative offset of a
// barline, system begin or end opens the measure itself. On return the
// offset holds the opening record's.
int ScoreMidi_CollectMeasure(const ScoreMidiContext& ctx, int row, std::span<std::uint8_t> staffBlock,
                             ScoreMidiWork& work, int& offset);

// The part number of the row's current staff (its staff-table byte, the
// staff index from 37 on); -1 off a staff.
int ScoreMidi_PartNumberOfStaff(const ScoreMidiContext& ctx, int row);

// The running state of the work area as the closing anchor keeps it, and
// back. The voice arrays hold per voice: the hairpin's target, the trill
// state, the hairpin's id and the trill rate; the last byte kAnchorCarriedGraceRun.
AnchorVoiceArrays ClosingVoiceArrays(const ScoreMidiWork& work);
inline constexpr std::uint8_t kAnchorCarriedGraceRun = 0x01;

}  // namespace lyr
