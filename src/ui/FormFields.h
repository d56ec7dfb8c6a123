#pragma once
// The data exchange of the form views and dialogs: moves form members to and from their controls,
// found by their ids (each control's object name is its id). Numbers use the C locale
// (framework/FieldText.h). Reading stops at the first field whose text is no number, after that
// field's message; the caller then leaves its record alone (CFieldExchange::Ok is false), so a bad
// field never half-updates a record. After the message the field takes the keyboard focus back
// with its text selected when the focus went on within its form, or else shows its last valid
// text again (the last one the form gave it or read from it in a read that passed).

#include "framework/FieldRange.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;

class CFieldExchange {
public:
    enum class EDirection {
        ToControls,
        FromControls
    };

    CFieldExchange(QWidget& form, EDirection direction);
    // A read that passed every field keeps the fields' texts as their last valid ones.
    ~CFieldExchange();
    CFieldExchange(const CFieldExchange&) = delete;
    CFieldExchange& operator=(const CFieldExchange&) = delete;

    bool Saving() const { return m_direction == EDirection::FromControls; }
    // False once a field failed to read; the fields after it are not read.
    bool Ok() const { return m_failedId < 0; }
    // The id of the field that failed to read, -1 for none.
    int FailedControl() const { return m_failedId; }

    // Decimal integer; message "Please enter an integer." when the text is none.
    void Int(int id, int& value);
    // The index of a record shown in a read-only field: a negative index (none) as an empty
    // field, and an empty field read as -1.
    void Index(int id, int& value);
    // Six significant digits; message "Please enter a number." when the text is none, or a number
    // that is not finite ("inf", "nan", "1e999"), or for a float one beyond the float range
    // ("1e39"): a level stores only finite floats.
    void Float(int id, float& value);
    void Float(int id, double& value);
    // After the field's exchange, when reading: value within low..high (both included), else the
    // message "Please enter a number between low and high." and the exchange stops.
    void FloatRange(int id, float value, double low, double high);
    void IntRange(int id, int value, int low, int high);
    // The same within a dialog field's range (framework/FieldRange.h).
    void FloatRange(int id, float value, const CFloatRange& range)
    {
        FloatRange(id, value, range.m_low, range.m_high);
    }
    void IntRange(int id, int value, const CIntRange& range)
    {
        IntRange(id, value, range.m_low, range.m_high);
    }
    // A flag word shown as "0x%X"; a text with no number keeps the value, with no message, and
    // an enabled field shows the value again.
    void Hex(int id, std::uint32_t& value);
    // The text of an edit box, or the edit text of a combo box.
    void Text(int id, std::string& value);

private:
    QWidget* Control(int id) const;
    // The text of the control; a read notes the field as read.
    QString ControlText(int id);
    void SetControlText(int id, const QString& text) const;
    void Fail(int id, const QString& message);

    QWidget& m_form;
    EDirection m_direction;
    int m_failedId = -1;
    std::vector<int> m_read;  // the fields read, in order
};

// Empties the fields of form named by ids (edit boxes, and combo boxes, left without a selection):
// a form with nothing to show in them shows nothing rather than what it showed last.
void ClearFields(QWidget& form, std::span<const int> ids);

// Makes edit read-only and draws it so: on the window's colour rather than on the base colour of
// the fields the user types into (also after the palette changes).
void MakeReadOnly(QLineEdit& edit);

// Calls apply whenever control loses the keyboard focus (also when its text did not change).
void OnFocusLeave(QWidget& control, std::function<void()> apply);

// Builds a form as rows of a caption (a label, or a button that opens the field's dialog) and a
// field, in a grid laid on form (a list takes a row of its own under its caption). Every control is
// named by its id.
class CFormLayout {
public:
    explicit CFormLayout(QWidget& form);

    QLineEdit* Edit(const QString& caption, int id, bool readOnly = false);
    // A button captioned caption in place of the label, the edit beside it.
    QLineEdit* ButtonEdit(const QString& caption, int buttonId, int editId);
    // A drop-down list with editable text holding entries, on the row below its caption and as
    // wide as the form.
    QComboBox* Combo(const QString& caption, int id, const QStringList& entries);
    // A button across both columns.
    QPushButton* Button(const QString& caption, int id);
    QGridLayout& Grid() { return *m_grid; }
    // Ends the form with a stretch so the rows keep to the top.
    void Finish();

private:
    QWidget& m_form;
    QGridLayout* m_grid;
    int m_row = 0;
};
