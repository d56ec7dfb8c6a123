/*
 * Registers each form view with its document for the form's lifetime, and postpones a refill while
 * a field holds typed text.
 */
#include "app/FormView.h"

#include "app/QzEditDoc.h"
#include "ui/FormFields.h"

#include <QTimer>

CFormView::CFormView(CQzEditDoc& doc, int dialogId, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_dialogId(dialogId)
{
    setObjectName(QString::number(dialogId));
    doc.AddView(this);
}

CFormView::~CFormView()
{
    m_doc.RemoveView(this);
}

void CFormView::OnUpdate(CDocView*, long) {}

bool CFormView::FillWaitsForTypedText(bool anotherElement)
{
    if (m_fillWaits)
        return true;
    if (!anotherElement || !FormHoldsTypedText(*this))
        return false;
    m_fillWaits = true;
    // This runs after the current event. Until then, m_fillWaits makes further asks return true
    // without queuing again.
    QTimer::singleShot(0, this, [this] {
        ApplyTypedText(*this);
        m_fillWaits = false;
        OnUpdate(nullptr, 0);
    });
    return true;
}
