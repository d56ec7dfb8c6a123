#pragma once
// The scroll area of a form view: a pane smaller than its form shows a part of it and scrolls.

#include <QSize>

class QWidget;

// Lays a scroll area over the whole of view and returns the widget inside it, on which the
// form's rows are built (it is as wide and high as the pane, or as its rows need when larger).
QWidget& AddScrollingForm(QWidget& view);

// The size view (made by AddScrollingForm) takes to show its whole form without scrolling: the
// form's own size (its rows as they ask to be), with the scroll area's frame. Null for a view
// without one.
QSize ScrollingFormSize(const QWidget& view);
// The narrowest view that shows its form without a sideways scroll bar, also beside a vertical
// scroll bar.
int ScrollingFormMinimumWidth(const QWidget& view);
