#pragma once
// The pictures of the toolbar buttons, drawn by code in the palettes' style
// (black ink and music-font glyphs on a transparent ground, white paper, red
// for deleting, closing and recording) at whatever size and pixel ratio
// they are shown.

#include <QIcon>

namespace lyr {

enum class BarIcon {
    // Files, the clipboard, modes and help.
    New, OpenScore, OpenImage, NewMidi, Save, Cut, Copy, Paste, Select, Print, About,
    // Pages and zoom.
    PreviousPage, NextPage, GoTo, ZoomOut, ZoomActual, SaveAsPdf, ClosePreview,
    // Score editing.
    Insert, Change, DeleteGroup, DeleteAny, EditShape, Zoom, Properties, Hand, FlipStem, BeamNotes, PlayPause,
    // Graphical controllers and lyrics.
    ControllersOff, ControllersBackground, ControllersFilled, ControllersLines, VelocityLane, TempoLane,
    ResetVelocity, ResetTempo, LyricsLeft, MelismaDash, MelismaLine,
    // MIDI views.
    PianoRoll, EventList, Overview, Karaoke, DrumKit, RefreshMidi, RecordNewTrack,
    // Image tools.
    SelectArea, DrawLine, Brush, Deskew, RotateLeft, RotateRight, Invert, Crop,
};

QIcon BarIconOf(BarIcon icon);

}  // namespace lyr
