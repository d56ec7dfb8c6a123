#include "ui/FormFields.h"

#include "framework/FieldText.h"
#include "ui/UiServices.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <limits>

CFieldExchange::CFieldExchange(QWidget& form, EDirection direction)
    : m_form(form), m_direction(direction)
{}

QWidget* CFieldExchange::Control(int id) const
{
    return m_form.findChild<QWidget*>(QString::number(id));
}

namespace {

// The property of a field that holds the last text it was given or read from without a fault:
// the text a refused field shows again when the user goes on elsewhere.
constexpr char kValidText[] = "qzValidText";

void SetFieldText(QWidget* control, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (edit->text() != text)
            edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->isEditable())
            combo->setEditText(text);
    }
}

QString FieldText(const QWidget* control)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    return {};
}

}  // namespace

QString CFieldExchange::ControlText(int id)
{
    if (Saving())
        m_read.push_back(id);
    return FieldText(Control(id));
}

void CFieldExchange::SetControlText(int id, const QString& text) const
{
    QWidget* control = Control(id);
    if (control == nullptr)
        return;
    SetFieldText(control, text);
    control->setProperty(kValidText, text);
}

CFieldExchange::~CFieldExchange()
{
    // A read that passed every field: what the fields hold now is valid.
    if (!Saving() || !Ok())
        return;
    for (const int id : m_read)
        if (QWidget* control = Control(id))
            control->setProperty(kValidText, FieldText(control));
}

namespace {

// The field being given the keyboard focus back after its refusal: the focus it takes from
// another field applies nothing.
QPointer<QWidget>& RefusedField()
{
    static QPointer<QWidget> field;
    return field;
}

// Once the event that left the refused field is done: when the focus went on within its form (Tab
// to the next field, a dialog's button), the field takes the focus back with its text selected,
// and the user corrects it where it is. When the user went on elsewhere (the 3D view, another
// window) or the field is no longer shown or enabled, it shows its last valid text again, so that
// no refused text stays behind in it.
// The focus is the one of the field's window, which a window keeps while another (the message
// box, or under a window manager the time until the window is active again) has the keyboard.
void CorrectRefusedField(QWidget& form, QWidget* control)
{
    if (control == nullptr)
        return;
    const QPointer<QWidget> within(&form);
    const QString refused = FieldText(control);
    QTimer::singleShot(0, control, [control, within, refused] {
        if (within.isNull())
            return;
        // A window where nothing has had the focus yet tells nothing of where the user went.
        QWidget* now = control->window()->focusWidget();
        if (now == nullptr || now == control)
            return;
        if (within->isAncestorOf(now) && control->isVisible() && control->isEnabled()) {
            RefusedField() = control;
            control->setFocus(Qt::OtherFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(control))
                edit->selectAll();
            else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
                combo->lineEdit()->selectAll();
            RefusedField() = nullptr;
            return;
        }
        const QVariant valid = control->property(kValidText);
        if (valid.isValid() && FieldText(control) == refused)
            SetFieldText(control, valid.toString());
    });
}

}  // namespace

void CFieldExchange::Fail(int id, const QString& message)
{
    m_failedId = id;
    QzMessageBox(message, QMessageBox::Ok, &m_form);
    CorrectRefusedField(m_form, Control(id));
}

void CFieldExchange::Int(int id, int& value)
{
    if (!Ok())
        return;
    if (!Saving()) {
        SetControlText(id, QString::number(value));
        return;
    }
    if (!ReadIntField(ControlText(id).toStdString(), value))
        Fail(id, QStringLiteral("Please enter an integer."));
}

void CFieldExchange::Index(int id, int& value)
{
    if (!Ok())
        return;
    if (!Saving()) {
        SetControlText(id, value >= 0 ? QString::number(value) : QString());
        return;
    }
    const QString text = ControlText(id).trimmed();
    if (text.isEmpty())
        value = -1;
    else if (!ReadIntField(text.toStdString(), value))
        Fail(id, QStringLiteral("Please enter an integer."));
}

void CFieldExchange::Float(int id, double& value)
{
    if (!Ok())
        return;
    if (!Saving()) {
        SetControlText(id, QString::fromStdString(FloatFieldText(value)));
        return;
    }
    // "inf" and "nan" read as numbers, and so does a number too large for a double; the level
    // stores none of them.
    double read = value;
    if (!ReadFloatField(ControlText(id).toStdString(), read) || !std::isfinite(read))
        Fail(id, QStringLiteral("Please enter a number."));
    else
        value = read;
}

void CFieldExchange::Float(int id, float& value)
{
    double wide = value;
    Float(id, wide);
    if (!Ok() || !Saving())
        return;
    // Compared in double: beyond the largest float the member would become infinite.
    if (std::fabs(wide) > static_cast<double>(std::numeric_limits<float>::max()))
        Fail(id, QStringLiteral("Please enter a number."));
    else
        value = static_cast<float>(wide);
}

void CFieldExchange::FloatRange(int id, float value, double low, double high)
{
    if (!Ok() || !Saving())
        return;
    // Compared as the 32-bit float the member keeps.
    if (!(value >= static_cast<float>(low)) || !(value <= static_cast<float>(high)))
        Fail(id, QStringLiteral("Please enter a number between %1 and %2.")
                     .arg(QString::fromStdString(FloatFieldText(low)),
                          QString::fromStdString(FloatFieldText(high))));
}

void CFieldExchange::IntRange(int id, int value, int low, int high)
{
    if (!Ok() || !Saving())
        return;
    if (value < low || value > high)
        Fail(id, QStringLiteral("Please enter an integer between %1 and %2.").arg(low).arg(high));
}

void CFieldExchange::Hex(int id, std::uint32_t& value)
{
    if (!Ok())
        return;
    if (!Saving()) {
        SetControlText(id, QString::fromStdString(HexFieldText(value)));
        return;
    }
    // The value stays; an enabled field shows it again rather than the text that holds no number
    // (a greyed one may be empty: it has nothing to show).
    if (!ReadHexField(ControlText(id).toStdString(), value))
        if (QWidget* control = Control(id); control != nullptr && control->isEnabled())
            SetControlText(id, QString::fromStdString(HexFieldText(value)));
}

void CFieldExchange::Text(int id, std::string& value)
{
    if (!Ok())
        return;
    if (!Saving())
        SetControlText(id, QString::fromStdString(value));
    else
        value = ControlText(id).toStdString();
}

namespace {

class CFocusLeaveFilter : public QObject {
public:
    CFocusLeaveFilter(QWidget& control, std::function<void()> apply)
        : QObject(&control), m_apply(std::move(apply))
    {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut && m_apply && RefusedField().isNull())
            m_apply();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_apply;
};

}  // namespace

void ClearFields(QWidget& form, std::span<const int> ids)
{
    for (const int id : ids) {
        QWidget* control = form.findChild<QWidget*>(QString::number(id));
        if (control == nullptr)
            continue;
        if (auto* combo = qobject_cast<QComboBox*>(control); combo != nullptr) {
            if (combo->currentIndex() != -1)
                combo->setCurrentIndex(-1);
            if (combo->isEditable() && !combo->currentText().isEmpty())
                combo->setEditText(QString());
        } else {
            SetFieldText(control, QString());
        }
        control->setProperty(kValidText, QString());
    }
}

namespace {

// Keeps a read-only edit's base colour (its background) the window colour of its palette.
class CReadOnlyLook : public QObject {
public:
    explicit CReadOnlyLook(QLineEdit& edit) : QObject(&edit), m_edit(edit) { Apply(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The palette the edit takes from its parent or the application changed: the base
        // follows its new window colour (setting an equal palette again changes nothing).
        if (watched == &m_edit && event->type() == QEvent::PaletteChange)
            Apply();
        return QObject::eventFilter(watched, event);
    }

private:
    void Apply()
    {
        QPalette palette = m_edit.palette();
        for (const QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setBrush(group, QPalette::Base, palette.brush(group, QPalette::Window));
        if (palette != m_edit.palette() || palette.resolveMask() != m_edit.palette().resolveMask())
            m_edit.setPalette(palette);
    }

    QLineEdit& m_edit;
};

}  // namespace

void MakeReadOnly(QLineEdit& edit)
{
    edit.setReadOnly(true);
    // Once per edit.
    constexpr char kLooksReadOnly[] = "qzLooksReadOnly";
    if (edit.property(kLooksReadOnly).toBool())
        return;
    edit.setProperty(kLooksReadOnly, true);
    edit.installEventFilter(new CReadOnlyLook(edit));
}

void OnFocusLeave(QWidget& control, std::function<void()> apply)
{
    control.installEventFilter(new CFocusLeaveFilter(control, std::move(apply)));
}

CFormLayout::CFormLayout(QWidget& form) : m_form(form), m_grid(new QGridLayout(&form)) {}

QLineEdit* CFormLayout::Edit(const QString& caption, int id, bool readOnly)
{
    auto* label = new QLabel(caption, &m_form);
    auto* edit = new QLineEdit(&m_form);
    edit->setObjectName(QString::number(id));
    if (readOnly)
        MakeReadOnly(*edit);
    label->setBuddy(edit);
    m_grid->addWidget(label, m_row, 0);
    m_grid->addWidget(edit, m_row, 1);
    ++m_row;
    return edit;
}

QLineEdit* CFormLayout::ButtonEdit(const QString& caption, int buttonId, int editId)
{
    auto* button = new QPushButton(caption, &m_form);
    button->setObjectName(QString::number(buttonId));
    button->setAutoDefault(false);
    auto* edit = new QLineEdit(&m_form);
    edit->setObjectName(QString::number(editId));
    m_grid->addWidget(button, m_row, 0);
    m_grid->addWidget(edit, m_row, 1);
    ++m_row;
    return edit;
}

QComboBox* CFormLayout::Combo(const QString& caption, int id, const QStringList& entries)
{
    auto* label = new QLabel(caption, &m_form);
    auto* combo = new QComboBox(&m_form);
    combo->setObjectName(QString::number(id));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(entries);
    label->setBuddy(combo);
    // The caption above the list, the list across both columns: the column beside a caption is
    // too narrow for entries such as "3 - Draw Solid Color".
    m_grid->addWidget(label, m_row, 0, 1, 2);
    ++m_row;
    m_grid->addWidget(combo, m_row, 0, 1, 2);
    ++m_row;
    return combo;
}

QPushButton* CFormLayout::Button(const QString& caption, int id)
{
    auto* button = new QPushButton(caption, &m_form);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    m_grid->addWidget(button, m_row, 0, 1, 2);
    ++m_row;
    return button;
}

void CFormLayout::Finish()
{
    m_grid->setRowStretch(m_row, 1);
}
