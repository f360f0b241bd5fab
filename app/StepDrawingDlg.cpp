/*
 * Keeps the step-drawing switch as one bit of the application's flag word and asks before each
 * record, through a modal dialog, whether to go on stepping. Callers reach the switch and the
 * dialog through StepDrawingHooks.
 */
#include "app/StepDrawingDlg.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

#include <cstdio>

#include "platform/ui/WinApp.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

CStepDrawingDlg::CStepDrawingDlg(int offset, std::uint32_t tag, QWidget* parent) : CDialog(parent) {
    setWindowTitle(QString::fromLatin1(Caption(offset, tag)));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
    layout->addWidget(buttons);
}

std::string CStepDrawingDlg::Caption(int offset, std::uint32_t tag) {
    // Takes the lowest byte first: offset 12 with tag 0x44434241 reads "0012 - ABCD". A zero byte
    // in the tag ends the caption there.
    const auto ch = [tag](int i) { return static_cast<char>((tag >> (8 * i)) & 0xFF); };
    char text[32];
    std::snprintf(text, sizeof text, "%04d - %c%c%c%c", offset, ch(0), ch(1), ch(2), ch(3));
    return text;
}

bool ProgramStepDrawing::StepDrawingOn() {
    const CWinApp* app = AfxGetApp();
    return app != nullptr && (app->m_nAppFlags & kAppFlagStepDrawing) != 0;
}

void ProgramStepDrawing::SetStepDrawing(bool on) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return;
    // Changes this bit alone, since the word holds other flags too.
    app->m_nAppFlags = on ? app->m_nAppFlags | kAppFlagStepDrawing : app->m_nAppFlags & ~kAppFlagStepDrawing;
}

bool ProgramStepDrawing::ShowStepDrawing(int offset, std::uint32_t tag) {
    // A dialog that cannot run stops the stepping as Cancel would.
    CStepDrawingDlg dialog(offset, tag);
    return dialog.DoModal() == IDOK;
}

}  // namespace lyr
