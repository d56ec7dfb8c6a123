#include "app/StatusBar.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

// Pane 0: a label that shows its whole text cut to its width with "…", the whole text in its tool
// tip while it is cut.
class CMessagePane : public QLabel {
public:
    explicit CMessagePane(QWidget* parent) : QLabel(parent)
    {
        // As wide as the bar leaves it, down to nothing: the fixed panes keep their widths.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumWidth(0);
        setTextFormat(Qt::PlainText);
        setWordWrap(false);
    }

    void SetWholeText(const QString& text)
    {
        if (text == m_whole && !m_stale)
            return;
        m_whole = text;
        m_stale = false;
        Elide();
    }
    const QString& WholeText() const { return m_whole; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        Elide();
    }

private:
    void Elide()
    {
        // A message is one line: line breaks in it show as blanks.
        QString line = m_whole;
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QString shown =
            fontMetrics().elidedText(line, Qt::ElideRight, std::max(0, contentsRect().width()));
        if (text() != shown)
            setText(shown);
        const QString tip = shown != line ? m_whole : QString();
        if (toolTip() != tip)
            setToolTip(tip);
    }

    QString m_whole;
    bool m_stale = true;
};

CStatusBar::CStatusBar(const QString& pane0Name, QWidget* parent) : QStatusBar(parent)
{
    m_pane = new CMessagePane(this);
    m_pane->setObjectName(pane0Name);
    // A fixed pane's place in the bar: never hidden while a message shows, the first at the left,
    // and the only one that stretches.
    addPermanentWidget(m_pane, 1);
    connect(this, &QStatusBar::messageChanged, this, [this] { ShowPaneText(); });
    ShowPaneText();
}

QLabel* CStatusBar::MessagePane() const
{
    return m_pane;
}

void CStatusBar::SetDeviceName(const QString& name)
{
    m_deviceName = name;
    ShowPaneText();
}

void CStatusBar::ShowPaneText()
{
    const QString message = currentMessage();
    m_pane->SetWholeText(message.isEmpty() ? m_deviceName : message);
}

void CStatusBar::paintEvent(QPaintEvent* /*event*/)
{
    // The bar's face and each pane's frame, as the bar draws them; the message is the message
    // pane's to draw, inside its own rectangle.
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
    for (QWidget* pane : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!pane->isVisible() || qobject_cast<QSizeGrip*>(pane) != nullptr)
            continue;
        QStyleOption frame(0);
        frame.rect = pane->geometry().adjusted(-2, -1, 2, 1);
        frame.palette = palette();
        frame.state = QStyle::State_None;
        style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &frame, &painter, pane);
    }
}
