#pragma once
// The karaoke view: the lyrics of a MIDI document while it plays. A ball
// bounces on the beat a quarter of the way across; below it every track
// with lyrics has a row that scrolls left so that each syllable passes under
// the ball while it is sung (red), those to come light grey, those sung
// fading to black. Everything on black.
//
// It is a piano roll for the transport (play, stop, rewind, the play range
// and the consoles) and takes the play position as any MIDI view does, but
// keeps none of the piano roll's editing, scrolling or mouse. A new play
// position repaints the ball's column and the rows at once; the syllables'
// widths are measured once per lyric build or text size.

#include <QRegion>

#include <cstdint>
#include <vector>

#include "midi/views/roll/KaraokeLayout.h"
#include "midi/views/roll/MidView.h"
#include "platform/gfx/Bitmap.h"

namespace lyr {

// Options > Text size (Largest to Smallest), Ball frequency (Quarter,
// Eighth, Sixteenth) and Show dashes and underlines.
inline constexpr UINT kKaraokeLargestCommand = 57394;
inline constexpr UINT kKaraokeSmallestCommand = 57398;
inline constexpr UINT kKaraokeQuarterCommand = 57399;
inline constexpr UINT kKaraokeSixteenthCommand = 57401;
inline constexpr UINT kKaraokeDashesCommand = 57402;

class CKaraokeView : public CMidView {
public:
    static constexpr int kTextHeights[] = {60, 50, 40, 30, 20};
    static constexpr int kBallDivisions[] = {4, 8, 16};
    static constexpr const char* kFace = "Times New Roman";

    CKaraokeView();

    void OnInitialUpdate() override {}
    void OnPrepareDC(DeviceContext& /*dc*/) override {}
    // 6: the play position; 32: the lyric lines were rebuilt (measured
    // again at the next drawing); any other: drawn again at the current tick.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(DeviceContext& dc) override;
    // The tick to show (INT_MAX: tick 0 with every line back at its first
    // syllable): the lines' syllables move on to it and the ball's column
    // and the rows are repainted at once.
    void SetPlayPosition(std::int32_t tick) override;
    // The commands this view serves itself, then the document's; the piano
    // roll's editing commands are not this view's.
    bool OnCmdMsg(UINT nID, CmdCode code, CCmdUI* pCmdUI) override;

    std::int32_t CurrentTick() const { return m_tick; }
    int TextHeight() const { return m_textHeight; }
    int BallDivision() const { return m_ballDivision; }
    bool WidthsValid() const { return m_widthsValid; }
    // Per lyric line, each syllable's pixel width in the lyric font.
    const std::vector<std::vector<std::int32_t>>& SyllableWidths() const { return m_widths; }
    // Where the ball and the rows go at the current tick in the current window.
    KaraokeBall Ball();
    // The measure the ball bounces in at a tick (the last one found is
    // where the search starts).
    KaraokeMeasure MeasureAt(std::int32_t tick);
    // The lyric font at the current text height.
    FontDesc LyricFont() const;
    // Measures every syllable in the lyric font selected into `dc`.
    void ComputeSyllableWidths(DeviceContext& dc);
    void SetTextHeight(int height);
    void SetBallDivision(int division) { m_ballDivision = division; }
    void ToggleDashes();

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void MapKaraokeCommands();
    void DrawBall(DeviceContext& dc, const KaraokeBall& ball);
    void DrawRows(DeviceContext& dc, int bounce, int ballLeft);
    // The ball's column and every row, as the next drawing covers them.
    QRegion DrawnRegion();

    Bitmap m_ballImage;
    std::int32_t m_tick = 0;
    int m_measureHint = 0;
    bool m_widthsValid = false;
    std::vector<std::vector<std::int32_t>> m_widths;
    int m_textHeight = 40;
    int m_ballDivision = 4;
};

}  // namespace lyr
