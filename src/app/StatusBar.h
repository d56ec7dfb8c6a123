#pragma once
// The main frame's status bar: pane 0, the message pane, at its left, then the fixed panes the
// frame adds (addPermanentWidget) and the size grip. The message pane shows the bar's message
// (showMessage: the engine's texts, the menus' prompts) or, while there is none, the render
// device's name. It takes the room the fixed panes leave, however narrow the window: a text longer
// than that room is cut with "…" and shown whole in the pane's tool tip. The bar draws no message
// of its own, so no text is ever drawn beneath a fixed pane.

#include <QStatusBar>
#include <QString>

class QLabel;

class CStatusBar : public QStatusBar {
    Q_OBJECT

public:
    // pane0Name: the object name of the message pane.
    CStatusBar(const QString& pane0Name, QWidget* parent);

    QLabel* MessagePane() const;
    // The device's name, shown while there is no message.
    void SetDeviceName(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowPaneText();

    class CMessagePane* m_pane = nullptr;
    QString m_deviceName;
};
