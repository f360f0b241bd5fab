// The score view's voice commands: the Voice Color button's pop-up of the
// four voices (each with its check mark and its colour square), the voice
// items that choose the current voice or give the selected stems a voice,
// and the tool bar's voice buttons kept in step with the colour mode.

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include "document/EMFDoc.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/EMFView.h"
#include "document/view/ViewDialogs.h"
#include "document/view/ViewInput.h"
#include "document/view/ViewShellHooks.h"
#include "model/score/ViewSettings.h"
#include "platform/core/KeyState.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "store/clipboard/SelectionMarks.h"

namespace lyr {
namespace {

constexpr UINT kVoiceColoursDialog = 32933;
constexpr UINT kHiddenColoursDialog = 32944;
constexpr UINT kFirstVoiceItem = 300, kLastVoiceItem = 304;
// The pop-up lists voices 1 to 4; item 304 ("All") is reached from the tool bar.
constexpr UINT kLastPopupItem = 303;
constexpr int kAllVoices = 5;
constexpr int kVoiceColourMode = 1;
// The pop-up's items are this wide.
constexpr int kVoiceItemWidth = 64;

int ColourMode() { return ViewSettings().Word(vovviewblock::kFlags) & vovviewblock::kColourModeBits; }

// Voice n's colour: the entry before the four voice colours stands for "All".
QColor VoiceColour(int voice) {
    const int entry = voice == kAllVoices ? vovviewblock::kNoVoiceColour : vovviewblock::kVoiceColours + voice - 1;
    const COLORREF c = ViewSettings().DWord(vovviewblock::ColourAt(entry));
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// A square of the voice colour with a sunken edge.
QIcon VoiceSquare(int voice, int size) {
    QPixmap square(size, size);
    square.fill(VoiceColour(voice));
    QPainter painter(&square);
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(0, 0, size - 1, 0);
    painter.drawLine(0, 0, 0, size - 1);
    painter.setPen(Qt::white);
    painter.drawLine(size - 1, 1, size - 1, size - 1);
    painter.drawLine(1, size - 1, size - 1, size - 1);
    return QIcon(square);
}

std::string VoiceItemText(int itemData) { return itemData == kAllVoices ? "All" : "Voice " + std::to_string(itemData); }

}  // namespace

std::unique_ptr<QMenu> CEMFView::MakeVoiceMenu() {
    CEMFDoc* doc = GetDocument();
    const int current = doc != nullptr && doc->GetScore() != nullptr ? doc->GetScore()->m_nVoiceButton : 0;
    std::vector<MenuItem> items;
    for (UINT id = kFirstVoiceItem; id <= kLastPopupItem; ++id) {
        items.push_back(MenuItem::Command(VoiceItemText(static_cast<int>(id - kFirstVoiceItem + 1)), id));
    }
    const int square = fontMetrics().height();
    std::vector<QAction*> actions;
    const MenuCallbacks callbacks{[&](UINT id) {
                                      const int voice = static_cast<int>(id - kFirstVoiceItem + 1);
                                      auto* action = new QAction();
                                      action->setData(id);
                                      action->setCheckable(true);
                                      action->setChecked(voice == current);
                                      action->setIcon(VoiceSquare(voice, square));
                                      action->setIconVisibleInMenu(true);
                                      QObject::connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
                                      actions.push_back(action);
                                      return action;
                                  },
                                  // The update-UI pass of the main window's route: the check follows the voice.
                                  [](QMenu* shown) {
                                      if (auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd())) {
                                          frame->UpdateMenuUI(shown);
                                      }
                                  }};
    std::unique_ptr<QMenu> menu(BuildPopupMenu(MenuItem::Popup("", std::move(items)), this, callbacks));
    for (QAction* action : actions) action->setParent(menu.get());
    menu->setMinimumWidth(kVoiceItemWidth);
    return menu;
}

void CEMFView::MapVoiceCommands() {
    MapCommand(viewcmd::kVoiceColour, [this] {
        if (IsKeyDown(kVkControlKey) && ViewDialogsSlot().Get()->HasVoiceColours()) {
            OnCommand(kVoiceColoursDialog);
            return;
        }
        CEMFDoc* doc = GetDocument();
        if (doc == nullptr || doc->GetScore() == nullptr) return;
        SetCurrentScore(doc->GetHeader());
        CPaletteManager& palettes = PaletteManager();
        if (EmfHasSelectedStems(doc->GetScore()->GetData()) == 0 && (palettes.State() & editmode::kVoice) == 0) {
            palettes.SetToolBits(editmode::kClassMask, editmode::kVoice);
            palettes.RefreshCursor(0);
        }
        // The tool bars catch up with the mode before the pop-up shows.
        if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) frame->OnIdleUpdateCmdUI();
        std::unique_ptr<QMenu> menu = MakeVoiceMenu();
        // Right-aligned under the score tool bar, or under the view's top right corner.
        RECT bar{};
        QPoint corner = mapToGlobal(QPoint(width(), 0));
        if (ViewShell().ScoreToolBarRect(&bar)) corner = QPoint(bar.right, bar.bottom);
        menu->exec(QPoint(corner.x() - menu->sizeHint().width(), corner.y()));
    });
    MapUpdate(viewcmd::kVoiceColour, [](CCmdUI& ui) {
        ui.SetCheck((PaletteManager().State() & editmode::kVoice) != 0 ? 1 : 0);
        ui.Enable(ColourMode() == kVoiceColourMode);
    });

    // The colours of the voices and of hidden symbols.
    MapCommand(kVoiceColoursDialog, [this] {
        if (!ViewDialogsSlot().Get()->VoiceColours(false)) return;
        UpdateVoiceButtons();
        Invalidate(false);
    });
    MapCommand(kHiddenColoursDialog, [this] {
        if (ViewDialogsSlot().Get()->VoiceColours(true)) Invalidate(false);
    });
    const auto offered = [](CCmdUI& ui) { ui.Enable(ViewDialogsSlot().Get()->HasVoiceColours()); };
    MapUpdate(kVoiceColoursDialog, offered);
    MapUpdate(kHiddenColoursDialog, offered);

    // The voice items: the current voice, or the voice of the selected stems.
    MapUpdateRange(kFirstVoiceItem, kLastVoiceItem, [this](CCmdUI& ui) {
        CEMFDoc* doc = GetDocument();
        const int current = doc != nullptr && doc->GetScore() != nullptr ? doc->GetScore()->m_nVoiceButton : 0;
        ui.Enable(true);
        ui.SetCheck(static_cast<int>(ui.m_nID - kFirstVoiceItem + 1) == current ? 1 : 0);
    });
    MapCommandRange(kFirstVoiceItem, kLastVoiceItem, [this](UINT id) {
        CEMFDoc* doc = GetDocument();
        if (doc == nullptr || doc->GetScore() == nullptr) return;
        SetCurrentScore(doc->GetHeader());
        CEMFEditScore& score = *doc->GetScore();
        if (EmfHasSelectedStems(score.GetData()) == 0) {
            score.m_nVoiceButton = static_cast<int>(id - kFirstVoiceItem + 1);
            ViewShell().UpdateVoiceButtons(score.m_nVoiceButton, ColourMode() != 0);
        } else if (id < kLastVoiceItem) {
            doc->SetSelectedStemsVoice(static_cast<int>(id - kFirstVoiceItem + 1));  // stored as voice 0..3
        }
    });
    // Enabled as Copy is (EMFViewClipboard.cpp).
    MapCommand(viewcmd::kDefaultVoices, [this] {
        if (CEMFDoc* doc = GetDocument()) doc->SetDefaultVoices();
    });
}

void CEMFView::UpdateVoiceButtons() {
    CEMFDoc* doc = GetDocument();
    const int voice = doc != nullptr && doc->GetScore() != nullptr ? doc->GetScore()->m_nVoiceButton : 1;
    ViewShell().UpdateVoiceButtons(voice, ColourMode() != 0);
}

}  // namespace lyr
