#pragma once
// What the property form views of a document window share: each is a pane of its document,
// named by its dialog resource id, refilled from the engine's selection on every update of the
// document's views. A refill leaves the text the user typed into a field until the field's apply
// has taken it, and writes it into the element it was typed for before the form shows another.

#include "app/DocView.h"
#include "commands/CommandIds.h"
#include "ui/DialogIds.h"

#include <QWidget>

class CQzEditDoc;

class CFormView : public QWidget, public CDocView {
    Q_OBJECT

public:
    CFormView(CQzEditDoc& doc, int dialogId, QWidget* parent);
    ~CFormView() override;

    void OnUpdate(CDocView* sender, long hint) override;
    CQzEditDoc& Document() const { return m_doc; }
    // The dialog resource id of the form (the object name is the same number).
    int DialogId() const { return m_dialogId; }

protected:
    // Asked by a fill that would show another element than the one the form shows (another
    // record, or none): true while a field holds text the user typed for the shown one, and the
    // fill waits. Once the event that asked for it is done, each such field's apply writes its
    // text into the element it was typed for, as leaving the field does, and the form fills.
    // (Fills run inside the 3D view's frames, where no apply, nor its message, may run.)
    bool FillWaitsForTypedText(bool anotherElement);

private:
    CQzEditDoc& m_doc;
    int m_dialogId;
    bool m_fillWaits = false;  // a fill waits for the typed text's apply
};
