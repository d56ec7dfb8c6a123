/*
 * Wraps Qt's event dispatch in a catch-all, so an exception from any handler becomes a deferred
 * message box instead of leaving the event loop.
 */
#include "app/QzApplication.h"

#include "app/CommandFailure.h"
#include "ui/UiServices.h"

#include <QTimer>

CQzApplication::CQzApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CQzApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Report(std::current_exception());
    }
    return false;
}

void CQzApplication::Report(const std::exception_ptr& failure)
{
    if (m_reporting)
        return;
    m_reporting = true;
    const QString text = FailureMessage(kCommandFailedText, failure);
    // The zero-delay timer shows the box after the throwing event has unwound; m_reporting clears
    // only after QzMessageBox returns.
    QTimer::singleShot(0, this, [this, text] {
        QzMessageBox(text, QMessageBox::Ok, QApplication::activeWindow());
        m_reporting = false;
    });
}
