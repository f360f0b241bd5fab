#pragma once
// The control ids the notation property dialogs share, and the small pieces
// of their layouts: a labelled slider with its read-only mirror, a check box
// and a push button, each found again by its id.

#include <QString>

#include "platform/ui/WinDefs.h"

class QBoxLayout;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;

namespace lyr::propertyctl {

inline constexpr UINT kSlider = 1156, kSecondSlider = 1157;
inline constexpr UINT kApplyToAll = 1158, kFutureFiles = 1178, kNone = 1197;
inline constexpr UINT kFirstLabel = 1159, kSecondLabel = 1160, kFirstMirror = 1162, kSecondMirror = 1163;
inline constexpr UINT kValueEdit = 1185, kValueLabel = 1186;
inline constexpr UINT kFirstRadio = 1179, kSecondRadio = 1180, kThirdRadio = 1181, kTrillApplyToAll = 1182;
inline constexpr UINT kBackToDefault = 2012, kResetDefaults = 2016;
inline constexpr UINT kTabs = 2007, kDontUse = 2013, kTabApplyToAll = 2014, kTabFutureFiles = 2015;
inline constexpr UINT kDescription = 2017, kPercent = 2018;

inline const char* const kFutureText = "Apply these settings in for all future files?";

QSlider* MakeSlider(QWidget* parent, UINT id, int low, int high);
QLineEdit* MakeMirror(QWidget* parent, UINT id);
QCheckBox* MakeCheck(QWidget* parent, UINT id, const QString& text);
QPushButton* MakeButton(QWidget* parent, UINT id, const QString& text);
QRadioButton* MakeRadio(QWidget* parent, UINT id, const QString& text);
QLabel* MakeLabel(QWidget* parent, UINT id, const QString& text);

// The foot every property dialog ends with: "Back to default" and "Reset
// Defaults" side by side, then OK and Cancel, added to `layout`.
struct DefaultsFoot {
    QPushButton* back;
    QPushButton* reset;
    QDialogButtonBox* buttons;
};
DefaultsFoot AddDefaultsFoot(QWidget* parent, QBoxLayout* layout);

}  // namespace lyr::propertyctl
