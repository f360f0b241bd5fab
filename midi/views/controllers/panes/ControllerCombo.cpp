/*
 * Fills a drop-down with velocity, tempo and the controllers 1 to 127, and keeps the remembered
 * index in one variable that all views of the process share. The constructor builds the items
 * through ControllerItemText and selects the remembered one. A choice is not recorded here by
 * itself: Remember has to be called for the next combo to open with it.
 */
#include "midi/views/controllers/panes/ControllerCombo.h"

#include <algorithm>
#include <cstdio>

namespace lyr {

namespace {

int g_rememberedIndex = 0;

// Null for a number without a name, which ControllerItemText then shows bare. The range tests keep
// the table index in bounds: 74 gives kSounds[4], "Sound 5".
const char* ControllerName(int controller) {
    static const char* const kSounds[] = {"Sound 1", "Sound 2", "Sound 3", "Sound 4", "Sound 5",
                                          "Sound 6", "Sound 7", "Sound 8", "Sound 9", "Sound 10"};
    static const char* const kEffects[] = {"Effects 1", "Effects 2", "Effects 3", "Effects 4", "Effects 5"};
    if (controller >= 70 && controller <= 79) return kSounds[controller - 70];
    if (controller >= 91 && controller <= 95) return kEffects[controller - 91];
    switch (controller) {
        case 1: return "Modulation";
        case 2: return "Breath";
        case 4: return "Foot";
        case 5: return "Portamento";
        case 6: return "Data Entry MSB";
        case 7: return "Volume";
        case 8: return "Balance";
        case 10: return "Pan";
        case 11: return "Expression";
        case 12: return "Effect 1";
        case 13: return "Effect 2";
        case 64: return "Damper pedal";
        case 65: return "Portamento On/Off";
        case 66: return "Sostenuto";
        case 67: return "Soft pedal";
        case 68: return "Legato";
        case 69: return "Hold 2";
        case 84: return "Portamento";
        case 96: return "Data inc";
        case 97: return "Data dec";
        default: return nullptr;
    }
}

}  // namespace

std::string ControllerItemText(int controller) {
    if (controller == CGrCtCombo::kVelocity) return "VELOCITY";
    if (controller == CGrCtCombo::kTempo) return "TEMPO";
    char text[48];
    const char* name = ControllerName(controller);
    if (name != nullptr) {
        // Controller 7 becomes "  7 - Volume", while 3, which has no name, becomes "  3".
        std::snprintf(text, sizeof text, "%3d - %s", controller, name);
    } else {
        std::snprintf(text, sizeof text, "%3d", controller);
    }
    return text;
}

CGrCtCombo::CGrCtCombo(QWidget* parent) : QComboBox(parent) {
    setObjectName(QString::number(kControlId));
    setCursor(Qt::ArrowCursor);
    setMaxVisibleItems(18);
    addItem(QString::fromStdString(ControllerItemText(kVelocity)), kVelocity);
    addItem(QString::fromStdString(ControllerItemText(kTempo)), kTempo);
    // With two items ahead of it, controller n lands at index n + 1; 127 ends at 128, which makes
    // up the 129 of kItemCount.
    for (int controller = 1; controller <= 127; ++controller)
        addItem(QString::fromStdString(ControllerItemText(controller)), controller);
    // Remember stores whatever index it is given, so the range is enforced here.
    setCurrentIndex(std::clamp(g_rememberedIndex, 0, kItemCount - 1));
}

void CGrCtCombo::Resize(int width, int height) { setGeometry(x(), y(), width, std::max(1, height)); }

int CGrCtCombo::SelectedController() const {
    const QVariant data = currentData();
    return data.isValid() ? data.toInt() : -1;
}

int CGrCtCombo::RememberedIndex() { return g_rememberedIndex; }

void CGrCtCombo::Remember(int index) { g_rememberedIndex = index; }

}  // namespace lyr
