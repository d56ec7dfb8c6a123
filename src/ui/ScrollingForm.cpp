/*
 * Builds a view as a frameless scroll area holding the form widget, and measures that form from
 * outside. The two size functions find the area again as the view's direct QScrollArea child, so
 * they only work on views built by AddScrollingForm.
 */
#include "ui/ScrollingForm.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

QWidget& AddScrollingForm(QWidget& view)
{
    auto* layout = new QVBoxLayout(&view);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* area = new QScrollArea(&view);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    auto* form = new QWidget(area);
    area->setWidget(form);
    layout->addWidget(area);
    return *form;
}

namespace {

const QScrollArea* AreaOf(const QWidget& view)
{
    // Only direct children are searched, so a scroll area nested inside the form is never taken
    // for the view's own.
    return view.findChild<const QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

QSize ScrollingFormSize(const QWidget& view)
{
    const QScrollArea* area = AreaOf(view);
    if (area == nullptr || area->widget() == nullptr)
        return {};
    const int frame = 2 * area->frameWidth();
    return area->widget()->sizeHint() + QSize(frame, frame);
}

int ScrollingFormMinimumWidth(const QWidget& view)
{
    const QScrollArea* area = AreaOf(view);
    if (area == nullptr || area->widget() == nullptr)
        return 0;
    // The vertical scroll bar's width is added so that, even when the rows are too tall and that
    // bar appears, the form still keeps its minimum width.
    return area->widget()->minimumSizeHint().width() + 2 * area->frameWidth() +
           area->verticalScrollBar()->sizeHint().width();
}
