/*
 * Keeps one number in step between an edit and a scroll bar. Leaving the edit and moving the bar
 * both end in SetValue, which stores the number, stretches the bar if needed and rewrites the
 * edit. Text that does not begin with a digit is refused and the last value comes back.
 */
#include "midi/views/dialogs/NumericScrollField.h"

#include <QHBoxLayout>
#include <QScrollBar>

#include "midi/views/dialogs/CheckedEdit.h"

namespace lyr {

NumericScrollField::NumericScrollField(IntRange range, QWidget* parent)
    : QWidget(parent),
      m_edit(new CCheckedEdit([](const std::string& text) { return IsCountText(text); }, this)),
      m_bar(new QScrollBar(Qt::Horizontal, this)) {
    m_bar->setRange(range.minimum, range.maximum);
    m_bar->setSingleStep(1);
    m_bar->setPageStep(10);
    m_bar->setMinimumWidth(120);
    m_edit->setMaximumWidth(60);
    m_edit->SetOnLeave([this] { TakeText(); });
    connect(m_bar, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_showing) return;
        SetValue(value);
    });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    layout->addWidget(m_bar, 1);
    setFocusProxy(m_edit);
}

// The edit loses the focus while the field goes: nothing is taken then.
NumericScrollField::~NumericScrollField() { m_edit->SetOnLeave(nullptr); }

IntRange NumericScrollField::Range() const { return IntRange{m_bar->minimum(), m_bar->maximum()}; }

void NumericScrollField::SetValue(int value) {
    m_value = value <= 0 ? 1 : value;
    // setRange and setValue can both emit valueChanged; the flag keeps those signals from calling
    // SetValue again halfway through.
    m_showing = true;
    // The range must grow first, as setValue clamps to it: at 20..300 a value of 350 gives
    // 20..350.
    const IntRange range = WidenedTo(Range(), m_value);
    m_bar->setRange(range.minimum, range.maximum);
    m_bar->setValue(m_value);
    m_showing = false;
    m_edit->Show(QString::number(m_value));
}

void NumericScrollField::TakeText() {
    const std::string text = m_edit->text().toStdString();
    if (const std::optional<int> number = LeadingNumber(text)) {
        SetValue(*number);
        return;
    }
    m_edit->Show(QString::number(m_value));
    m_edit->Refuse();
}

}  // namespace lyr
