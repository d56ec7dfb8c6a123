#pragma once
// The editor's Qt application: a QApplication that catches every exception reaching Qt's event
// dispatch. The commands, mouse edits and frames catch their own (QzEditDoc.h, QzEditView.h); an
// exception that still gets this far is the last resort: it is shown as a command failure
// (CommandFailure.h) once the event has been left, and the program goes on.

#include <QApplication>

#include <exception>

class CQzApplication : public QApplication {
    Q_OBJECT

public:
    CQzApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    // Shows the message of failure from the event loop (never inside the event that threw: a
    // paint would paint again beneath the box). While one message waits or shows, further
    // failures give none.
    void Report(const std::exception_ptr& failure);

    bool m_reporting = false;
};
