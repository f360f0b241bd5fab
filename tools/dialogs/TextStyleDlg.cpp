/*
 * Edits a document's text styles on a working copy and writes them to the target library only on
 * OK. The list is sorted by name, so each item carries its style's index in m_working, and
 * m_current holds the index of the selected one. Styles up to m_lastInherited came from the
 * target, with m_origin giving their places there; those above it were added or loaded in this
 * dialog. Add, delete and load must keep the item indexes, m_origin and m_lastInherited in step,
 * because OnOK relies on them to find each style's destination.
 */
#include "tools/dialogs/TextStyleDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <span>

#include "platform/core/MessageSink.h"
#include "platform/gfx/qt/QtLogFont.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/WinApp.h"
#include "tools/dialogs/TextFontChooser.h"
#include "tools/dialogs/TextStylesLibDialog.h"
#include "tools/libraries/TextStyleLibFile.h"

namespace lyr {

namespace {

// Longer style names are cut to this many characters.
constexpr std::size_t kNameKept = 63;

TextFontChoice ChoiceOf(const TextStyle& style) {
    TextFontChoice choice;
    std::copy_n(style.bytes.begin() + TextStyle::kFont, choice.logFont.size(), choice.logFont.begin());
    choice.colour = style.Colour();
    return choice;
}

// The reverse of ChoiceOf: only the font bytes and the colour are replaced, and the style's name
// and other bytes stay.
void ApplyChoice(TextStyle& style, const TextFontChoice& choice) {
    std::copy(choice.logFont.begin(), choice.logFont.end(), style.bytes.begin() + TextStyle::kFont);
    style.SetColour(choice.colour);
}

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    // The unsigned char parameter matters, since tolower is undefined for negative values, which
    // accented Latin-1 letters would give as plain char.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    return lowered;
}

QString NameOf(const TextStyle& style) {
    const std::string_view name = style.Name();
    // The length is passed along because a string_view need not end in a zero byte.
    return QString::fromLatin1(name.data(), static_cast<int>(name.size()));
}

void Tell(const std::string& text, MsgIcon icon) {
    ShowMessage(Message{AfxGetAppName(), text, icon, MsgButtons::Ok});
}

}  // namespace

// The example: the text (or the style's name) in the style's font and
// colour on white.
class CTextStyleExample : public QWidget {
public:
    explicit CTextStyleExample(QWidget* parent) : QWidget(parent) { setMinimumSize(290, 70); }
    void Show(const TextStyle* style, const QString& text) {
        // The style is copied, so the example stays valid when m_working later grows or loses
        // elements. A null style leaves the widget unpainted, without even the white ground.
        m_style = style ? *style : TextStyle{};
        m_shown = style != nullptr;
        m_text = text;
        update();
    }
    const TextStyle& Style() const { return m_style; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_shown) return;
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setFont(QFontOfLogFont(std::span<const std::uint8_t, kLogFontSize>(
            m_style.bytes.data() + TextStyle::kFont, kLogFontSize)));
        const std::uint32_t colour = m_style.Colour();
        painter.setPen(QColor(static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
                              static_cast<int>(colour >> 16 & 0xFF)));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, m_text);
    }

private:
    TextStyle m_style;
    bool m_shown = false;
    QString m_text;
};

CStyleNameDlg::CStyleNameDlg(QWidget* parent) : CDialog(parent), m_edit(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Style name"));
    SetDlgItemID(m_edit, 1152);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Please enter the name of the new style:"), this));
    column->addWidget(m_edit);
    column->addWidget(buttons);
}

// Ties the edit box to m_name, which AddStyle reads once the dialog has closed with OK.
void CStyleNameDlg::DoDataExchange(CDataExchange& dx) { DDX_Text(dx, m_edit, m_name); }

// Copies the styles of `target`, which must outlive the dialog because OnOK writes through the
// pointer.
CTextStyleDlg::CTextStyleDlg(CTextStyleLib* target, std::string exampleText, QWidget* parent)
    : CDialog(parent),
      m_target(target),
      m_exampleText(std::move(exampleText)),
      m_list(new QListWidget(this)),
      m_example(new CTextStyleExample(this)),
      m_add(new QPushButton(QStringLiteral("Add style..."), this)),
      m_delete(new QPushButton(QStringLiteral("Delete style"), this)),
      m_save(new QPushButton(QStringLiteral("Save Style..."), this)) {
    setWindowTitle(QStringLiteral("Text style"));
    // The copy starts empty so that its indexes equal the target's, and m_origin therefore begins
    // as 0, 1, 2 and so on.
    m_working.SetSize(0);
    for (int i = 0; i < m_target->GetSize(); ++i) {
        m_working.Add(m_target->GetAt(i));
        m_origin.push_back(i);
    }
    SetDlgItemID(m_list, kList);
    SetDlgItemID(m_example, 1076);
    SetDlgItemID(m_add, kAdd);
    SetDlgItemID(m_delete, kDelete);
    SetDlgItemID(m_save, kSave);
    m_list->setSortingEnabled(true);
    auto* modify = new QPushButton(QStringLiteral("Modify style..."), this);
    SetDlgItemID(modify, kModify);
    auto* load = new QPushButton(QStringLiteral("Load Styles..."), this);
    SetDlgItemID(load, kLoad);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetDlgItemID(ok, IDOK);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetDlgItemID(cancel, IDCANCEL);
    // An auto-default button takes over the Enter key when it has the focus; with this off, Enter
    // stays with OK.
    for (QPushButton* button : {m_add, modify, m_delete, m_save, load, cancel}) button->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Current style:"), this), 0, 0);
    grid->addWidget(m_list, 1, 0, 6, 1);
    int row = 1;
    for (QPushButton* button : {m_add, modify, m_delete, m_save, load}) grid->addWidget(button, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Example:"), this), 7, 0);
    grid->addWidget(m_example, 8, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 9, 0, 1, 2);

    connect(m_add, &QPushButton::clicked, this, [this] { AddStyle(); });
    connect(modify, &QPushButton::clicked, this, [this] { ModifyStyle(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteStyle(); });
    connect(m_save, &QPushButton::clicked, this, [this] { SaveStyle(); });
    connect(load, &QPushButton::clicked, this, [this] { LoadStyles(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_list, &QListWidget::currentItemChanged, this, [this] { SelectionChanged(); });
}

CTextStyleDlg::~CTextStyleDlg() = default;

void CTextStyleDlg::AddItem(int index) {
    auto* item = new QListWidgetItem(NameOf(m_working.GetAt(index)));
    // The index is set before the item goes into the list, since sorting decides the row and the
    // row number says nothing about the style.
    item->setData(Qt::UserRole, index);
    m_list->addItem(item);
}

// Finds the row by the stored index. When the current row really changes, the list's signal runs
// SelectionChanged; when it is already current nothing fires, so callers refresh the example
// themselves.
void CTextStyleDlg::SelectStyle(int index) {
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->data(Qt::UserRole).toInt() == index) m_list->setCurrentRow(row);
    }
}

bool CTextStyleDlg::OnInitDialog() {
    // Everything in m_working at this moment came from the target, so with 42 styles the last
    // inherited index is 41.
    m_lastInherited = m_working.GetSize() - 1;
    // Signals are held back while the list is refilled, because a change of the current item would
    // overwrite the m_current set for the opening.
    m_list->blockSignals(true);
    m_list->clear();
    for (int i = 0; i < m_working.GetSize(); ++i) AddItem(i);
    m_list->blockSignals(false);
    m_current = std::clamp(m_current, 0, m_working.GetSize() - 1);
    SelectStyle(m_current);
    RenderExample();
    // In this mode the style is fixed: the user cannot select another, add or delete, but can
    // still modify the current one.
    if (m_lyricMode != 0) {
        m_list->setEnabled(false);
        m_add->setEnabled(false);
        m_delete->setEnabled(false);
    }
    return CDialog::OnInitDialog();
}

// Refreshes the example and the buttons that depend on the selection. Standard styles come first
// in the library, so an index below kStandardStyles can be neither deleted nor saved. The lyric
// mode is tested again here because this runs after each change and would otherwise enable Delete
// again.
void CTextStyleDlg::RenderExample() {
    const bool own = m_current >= CTextStyleLib::kStandardStyles;
    m_delete->setEnabled(own && m_lyricMode == 0);
    m_save->setEnabled(own);
    if (m_current < 0 || m_current >= m_working.GetSize()) {
        m_example->Show(nullptr, {});
        return;
    }
    const TextStyle& style = m_working.GetAt(m_current);
    // Without an example text the style's own name serves as the sample.
    m_example->Show(&style, m_exampleText.empty() ? NameOf(style) : QString::fromLatin1(m_exampleText.c_str()));
}

void CTextStyleDlg::SelectionChanged() {
    // With no current item m_current keeps its old value.
    if (QListWidgetItem* item = m_list->currentItem()) m_current = item->data(Qt::UserRole).toInt();
    RenderExample();
}

void CTextStyleDlg::ModifyStyle() {
    if (m_current < 0 || m_current >= m_working.GetSize()) return;
    // The choice is a separate copy, so a cancelled font dialog leaves the style as it was.
    TextFontChoice choice = ChoiceOf(m_working.GetAt(m_current));
    if (!ChooseTextFont(choice, this)) return;
    ApplyChoice(m_working.ElementAt(m_current), choice);
    RenderExample();
}

// Makes a new style from the selected one: first the font and colour, then the name. Cancelling
// either step adds nothing.
void CTextStyleDlg::AddStyle() {
    if (m_current < 0 || m_current >= m_working.GetSize()) return;
    TextFontChoice choice = ChoiceOf(m_working.GetAt(m_current));
    if (!ChooseTextFont(choice, this)) return;
    std::string name;
    // Asks again until the name is neither empty nor taken. The name is cut before the comparison,
    // so two long names that differ only after 63 characters count as the same, and case is
    // ignored, so "Title" clashes with "title".
    for (;;) {
        CStyleNameDlg ask(this);
        if (ask.DoModal() != IDOK) return;
        name = ask.m_name.substr(0, kNameKept);
        if (name.empty()) continue;
        bool taken = false;
        for (int i = 0; i < m_working.GetSize() && !taken; ++i) taken = Lowered(m_working.GetAt(i).Name()) == Lowered(name);
        if (!taken) break;
    }
    // The new style starts as a full copy of the selected one, so whatever the font choice does
    // not cover is inherited from it.
    TextStyle style = m_working.GetAt(m_current);
    ApplyChoice(style, choice);
    style.SetName(name);
    // The new index lies above m_lastInherited, which is how OnOK knows to append the style.
    const int index = m_working.Add(style);
    AddItem(index);
    if (m_lyricMode == 0) SelectStyle(index);
    SelectionChanged();
}

// Removes the selected style from the working copy and renumbers what follows it. The message
// about its texts has only an OK button, so it informs and does not ask.
void CTextStyleDlg::DeleteStyle() {
    const int doomed = m_current;
    if (doomed < 0 || doomed >= m_working.GetSize()) return;
    const std::string name(m_working.GetAt(doomed).Name());
    if (doomed < CTextStyleLib::kStandardStyles) {
        Tell("You cannot delete standard \"" + name + "\" style!", MsgIcon::Exclamation);
        return;
    }
    Tell("All texts associated with \"" + name + "\" style will be associated with default style.\n",
         MsgIcon::Exclamation);
    // Only a style from the target needs this bookkeeping. Say 40 can be deleted and
    // m_lastInherited is 41: m_origin[40] then becomes 41 and m_lastInherited becomes 40. The
    // number kept in m_deleted is the index at that moment, so deleting the old 41 next records 40
    // a second time.
    if (doomed <= m_lastInherited) {
        --m_lastInherited;
        m_deleted.push_back(doomed);
        m_origin.erase(m_origin.begin() + doomed);
    }
    m_working.RemoveAt(doomed);
    // Taking the item out changes the current row, and SelectionChanged would then read indexes
    // that are not yet renumbered.
    m_list->blockSignals(true);
    const int row = m_list->currentRow();
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete m_list->takeItem(row);
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        const int data = item->data(Qt::UserRole).toInt();
        // Items above the removed style move down by one to match m_working after RemoveAt.
        if (data > doomed) item->setData(Qt::UserRole, data - 1);
    }
    // The selection stays on the same row, or goes to the new last row when the last one was
    // removed.
    m_list->setCurrentRow(std::min(row, m_list->count() - 1));
    m_list->blockSignals(false);
    SelectionChanged();
}

void CTextStyleDlg::SaveStyle() {
    if (m_current < CTextStyleLib::kStandardStyles || m_current >= m_working.GetSize()) return;
    CTextStyleLibFile library;
    if (!library.Writable()) {
        // A library this program cannot read is left as it is rather than written over.
        Tell("The text style library \"" + GetTextStyleLibraryPath().string() +
                 "\" could not be read, so the style was not saved into it.",
             MsgIcon::Exclamation);
        return;
    }
    const TextStyle& style = m_working.GetAt(m_current);
    // The name is copied because it is still used in the messages after the library has been
    // changed.
    const std::string name(style.Name());
    const int found = library.FindByName(name);
    if (found < 0) {
        library.Add(style);
    } else {
        const std::string question =
            "Text style named " + name + " already exists in library. Do you want to overwrite the old style with the new one?";
        // An existing style of that name is replaced in place only on Yes; any other answer leaves
        // the library entry alone.
        if (ShowMessage(Message{"Text style exists", question, MsgIcon::Question, MsgButtons::YesNo}) != MsgAnswer::Yes) {
            return;
        }
        library.ElementAt(found) = style;
    }
    ShowMessage(Message{AfxGetAppName(),
                        name + " has been successfully added to text styles library and can be imported to each VOV "
                               "document.",
                        MsgIcon::None, MsgButtons::Ok});
}

void CTextStyleDlg::LoadStyles() {
    CTextStyleLibFile library;
    CTextStylesLibDialog dialog(&library, this);
    if (dialog.DoModal() != IDOK) return;
    const int current = m_current;
    for (int i = 0; i < dialog.m_picked.GetSize(); ++i) {
        const TextStyle& style = dialog.m_picked.GetAt(i);
        // A picked style that Find already locates in the working copy is skipped, so loading the
        // same one twice lists it once.
        if (m_working.Find(style) >= 0) continue;
        AddItem(m_working.Add(style));
    }
    // The loaded styles do not take over the selection; the style chosen before stays current.
    m_current = current;
    if (m_lyricMode == 0) SelectStyle(current);
    RenderExample();
}

// Writes the working copy back. Inherited styles return to their original places, so their indexes
// in the target do not shift, and the others are appended in order. With 42 styles, 40 deleted and
// one added, working style 40 goes to target 41 and working style 41 is appended as 42. Target
// entry 40 is not removed here; its deletion is noted only in m_deleted.
void CTextStyleDlg::OnOK() {
    for (int row = 0; row < m_list->count(); ++row) {
        const int index = m_list->item(row)->data(Qt::UserRole).toInt();
        if (index <= m_lastInherited) m_target->ElementAt(m_origin[static_cast<std::size_t>(index)]) = m_working.GetAt(index);
    }
    for (int index = m_lastInherited + 1; index < m_working.GetSize(); ++index) m_target->Add(m_working.GetAt(index));
    m_working.SetSize(0);
    EndDialog(IDOK);
}

}  // namespace lyr
