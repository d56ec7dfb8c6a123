/*
 * Edits the eighteen float values of the level header in a modal dialog. HeaderValues maps each
 * position in kFieldIds to the header member it edits. The constructor copies those values into
 * m_values and writes them into the edits. accept reads the edits back into a copy and
 * range-checks Horizon Distance. On the first failure it focuses that edit and keeps the dialog
 * open. On success it takes an undo snapshot, writes the header and marks the document modified.
 */
#include "app/HeaderDlg.h"

#include "app/QzEditDoc.h"
#include "commands/Undo.h"
#include "framework/FieldText.h"
#include "level/QzlHeader.h"
#include "ui/DialogButtons.h"
#include "ui/DialogIds.h"
#include "ui/FormFields.h"
#include "ui/UiServices.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstddef>
#include <initializer_list>

namespace {

// The control of each value, in the order of HeaderValues.
constexpr int kFieldIds[CHeaderDlg::kFieldCount] = {
    Ctl::kHeaderGravity,
    Ctl::kHeaderCeilingSkyZ,
    Ctl::kHeaderHorizonDistance,
    Ctl::kHeaderHorizonPixelsPerRev,
    Ctl::kHeaderHorizonSkyOffsetX,
    Ctl::kHeaderHorizonSkyOffsetY,
    Ctl::kHeaderCeilingSkyOffsetX,
    Ctl::kHeaderCeilingSkyOffsetY,
    Ctl::kHeaderMipmapDistance1,
    Ctl::kHeaderMipmapDistance1 + 1,
    Ctl::kHeaderMipmapDistance1 + 2,
    Ctl::kHeaderMipmapDistance1 + 3,
    Ctl::kHeaderLodDistance1,
    Ctl::kHeaderLodDistance1 + 1,
    Ctl::kHeaderLodDistance1 + 2,
    Ctl::kHeaderLodDistance1 + 3,
    Ctl::kHeaderPerspectiveDistance,
    Ctl::kHeaderGouraudDistance,
};

// The rows of the dialog: a caption and the fields beside it, as positions in kFieldIds.
struct CHeaderRow {
    const char* caption;
    // These are positions in kFieldIds, laid out in columns 1 onward. The first one becomes the
    // label's buddy.
    std::initializer_list<int> fields;
};

// What a number shows as and reads back as (six significant digits).
float Shown(float value)
{
    // This round trips the value through the field's text format, so it matches what an untouched
    // edit reads back.
    double read = 0.0;
    ReadFloatField(FloatFieldText(value), read);
    return static_cast<float>(read);
}

}  // namespace

// The pointers point into header and stay valid only while header does. Their order must match
// kFieldIds, position for position.
std::array<float*, CHeaderDlg::kFieldCount> HeaderValues(CQzlHeader& header)
{
    return {
        &header.m_worldGravity,        &header.m_ceilingSkyZ,         &header.m_horizonDistance,
        &header.m_horizonPixelsPerRev, &header.m_horizonSkyOffset[0], &header.m_horizonSkyOffset[1],
        &header.m_ceilingSkyOffset[0], &header.m_ceilingSkyOffset[1], &header.m_mipmapDistances[0],
        &header.m_mipmapDistances[1],  &header.m_mipmapDistances[2],  &header.m_mipmapDistances[3],
        &header.m_lodDistances[0],     &header.m_lodDistances[1],     &header.m_lodDistances[2],
        &header.m_lodDistances[3],     &header.m_perspectiveDistance, &header.m_gouraudDistance};
}

CHeaderDlg::CHeaderDlg(CQzEditDoc& doc, QWidget* parent) : QDialog(parent), m_doc(doc)
{
    setObjectName(QString::number(Dlg::kHeader));
    setWindowTitle(QStringLiteral("Header"));

    // Each position from 0 to 17 appears exactly once. A row has at most four fields, so it uses
    // at most columns 1 to 4.
    static const CHeaderRow kRows[] = {
        {"World Gravity:", {0}},
        {"Ceiling Sky Z:", {1}},
        {"Horizon Distance:", {2}},
        {"Horizon Pixels/Rev:", {3}},
        {"Horizon Sky Offset:", {4, 5}},
        {"Ceiling Sky Offset:", {6, 7}},
        {"MipMap Distances:", {8, 9, 10, 11}},
        {"LOD Distances:", {12, 13, 14, 15}},
        {"Perspective distance:", {16}},
        {"Gouraud distance:", {17}},
    };
    auto* grid = new QGridLayout;
    int row = 0;
    for (const CHeaderRow& entry : kRows) {
        auto* label = new QLabel(QString::fromLatin1(entry.caption), this);
        grid->addWidget(label, row, 0);
        int column = 1;
        for (const int field : entry.fields) {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QString::number(kFieldIds[field]));
            if (column == 1)
                label->setBuddy(edit);
            grid->addWidget(edit, row, column++);
        }
        ++row;
    }
    QDialogButtonBox* buttons =
        MakeDialogButtons(*this, Qt::Horizontal, QStringLiteral("&OK"), QStringLiteral("&Cancel"),
                          HelpContext(Dlg::kHeader));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // The exact original values are kept so that accept can tell which fields the user left
    // unchanged.
    const std::array<float*, kFieldCount> header = HeaderValues(m_doc.m_level->m_header);
    for (std::size_t i = 0; i < header.size(); ++i)
        m_values[i] = *header[i];
    CFieldExchange exchange(*this, CFieldExchange::EDirection::ToControls);
    for (std::size_t i = 0; i < m_values.size(); ++i)
        exchange.Float(kFieldIds[i], m_values[i]);
    FitDialog(*this, DialogUnits(*this, 260, 170));
}

CHeaderDlg::~CHeaderDlg() = default;

void CHeaderDlg::accept()
{
    // The values are read into a copy. A failed OK leaves m_values as the header's values, so a
    // later OK compares against the originals again.
    std::array<float, kFieldCount> values = m_values;
    CFieldExchange exchange(*this, CFieldExchange::EDirection::FromControls);
    for (std::size_t i = 0; i < values.size() && exchange.Ok(); ++i) {
        exchange.Float(kFieldIds[i], values[i]);
        // A field left as it was shown keeps the exact value the header holds.
        if (exchange.Ok() && values[i] == Shown(m_values[i]))
            values[i] = m_values[i];
        // The range check comes after an unchanged value is restored. An original Horizon Distance
        // outside the range therefore fails until the user changes it.
        if (kFieldIds[i] == Ctl::kHeaderHorizonDistance)
            exchange.FloatRange(kFieldIds[i], values[i], kLowestHorizonDistance,
                                kHighestHorizonDistance);
    }
    if (!exchange.Ok()) {
        // Edits are found by object name, which is the control id as a number.
        if (auto* edit = findChild<QLineEdit*>(QString::number(exchange.FailedControl()))) {
            edit->setFocus();
            edit->selectAll();
        }
        return;
    }
    m_values = values;
    // The snapshot is taken before the header is written, so an undo restores the old values.
    // Without an engine no snapshot is taken.
    if (m_doc.m_pEngine != nullptr)
        SaveUndoState(*m_doc.m_pEngine);
    const std::array<float*, kFieldCount> header = HeaderValues(m_doc.m_level->m_header);
    for (std::size_t i = 0; i < header.size(); ++i)
        *header[i] = m_values[i];
    // The document is marked modified on every successful OK, even if no value changed.
    m_doc.SetModifiedFlag(true);
    QDialog::accept();
}
