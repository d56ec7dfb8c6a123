#include "app/ChildFrame.h"

#include "app/FormViews.h"
#include "app/QzEditDoc.h"
#include "app/QzEditView.h"

#include "ui/ScrollingForm.h"

#include <QCloseEvent>
#include <QSplitter>

#include <algorithm>

namespace {

// The left column's width, widened to the widest form; the 3D view takes what is left. The rows
// share the column's height by what their forms hold (CLeftColumn). No pane gets smaller than
// kMinimumPane.
constexpr int kColumnWidth = 230;
constexpr int kMinimumPane = 20;

// The left column: its three rows share its height by the heights their forms ask for. While the
// column holds them all, each row gets its form's whole height and the last row the rest; with
// less room each row gets the same share of its form's height (and scrolls). Once the user drags
// a bar between the rows, the rows keep the sizes the user gave them.
class CLeftColumn : public QSplitter {
public:
    explicit CLeftColumn(QWidget* parent) : QSplitter(Qt::Vertical, parent)
    {
        connect(this, &QSplitter::splitterMoved, this, [this] { m_userSized = true; });
    }

    bool UserSized() const { return m_userSized; }

    // The rows' heights by what their forms hold, unless the user sized them.
    void Share()
    {
        if (m_userSized || count() == 0)
            return;
        QList<int> sizes = this->sizes();
        int room = 0;
        for (const int size : sizes)
            room += size;
        if (room <= 0)
            return;
        QList<int> needs;
        int needed = 0;
        for (int i = 0; i < count(); ++i) {
            needs.push_back(std::max(kMinimumPane, ScrollingFormSize(*widget(i)).height()));
            needed += needs.back();
        }
        if (needed <= room) {
            sizes = needs;
            sizes.back() += room - needed;
        } else {
            int given = 0;
            for (int i = 0; i < count(); ++i) {
                sizes[i] = std::max(kMinimumPane, static_cast<int>(static_cast<long long>(room) *
                                                                   needs[i] / needed));
                given += sizes[i];
            }
            sizes.back() = std::max(kMinimumPane, sizes.back() + room - given);
        }
        if (sizes != this->sizes())
            setSizes(sizes);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QSplitter::resizeEvent(event);
        Share();
    }

private:
    bool m_userSized = false;
};

void SetMinimumPane(QWidget* pane)
{
    pane->setMinimumSize(kMinimumPane, kMinimumPane);
}

// A new property view of the class id names; null for an id that names none.
CFormView* MakePropertyView(int id, CQzEditDoc& doc, QWidget* parent)
{
    switch (id) {
    case CSurfaceView::kId:
        return new CSurfaceView(doc, parent);
    case CThingsView::kId:
        return new CThingsView(doc, parent);
    case CVertexView::kId:
        return new CVertexView(doc, parent);
    default:
        return nullptr;
    }
}

}  // namespace

CChildFrame::CChildFrame(CQzEditDoc& doc, QWidget* parent) : QMdiSubWindow(parent), m_doc(doc)
{
    setAttribute(Qt::WA_DeleteOnClose);

    m_outer = new QSplitter(Qt::Horizontal, this);
    m_outer->setObjectName(QStringLiteral("OuterSplitter"));
    m_outer->setChildrenCollapsible(false);
    auto* left = new CLeftColumn(m_outer);
    m_left = left;
    m_left->setObjectName(QStringLiteral("LeftSplitter"));
    m_left->setChildrenCollapsible(false);
    m_left->setFrameShape(QFrame::StyledPanel);

    SetMinimumPane(new CSectorView(doc, m_left));
    SetMinimumPane(new CSurfaceView(doc, m_left));
    SetMinimumPane(new CDistanceView(doc, m_left));
    m_view3d = new CQzEditView(doc, m_outer);
    SetMinimumPane(m_left);

    // The 3D view takes the rest of the width; the rows share the column's height by what
    // they hold (the distance row takes what the column has left over, also after the user
    // sized the rows).
    m_outer->setStretchFactor(0, 0);
    m_outer->setStretchFactor(1, 1);
    m_outer->setSizes({ColumnWidth(), 1});
    m_left->setStretchFactor(0, 0);
    m_left->setStretchFactor(1, 0);
    m_left->setStretchFactor(2, 1);
    left->Share();

    setWidget(m_outer);
    setWindowTitle(MarkedTitle(doc));
    setWindowModified(doc.IsModified());
    connect(&doc, &CQzEditDoc::TitleChanged, this, [this] { setWindowTitle(MarkedTitle(m_doc)); });
    connect(&doc, &CQzEditDoc::ModifiedChanged, this,
            [this](bool modified) { setWindowModified(modified); });
    doc.SetFrame(this);
}

CChildFrame::~CChildFrame()
{
    if (m_doc.Frame() == this)
        m_doc.SetFrame(nullptr);
}

QString CChildFrame::MarkedTitle(const CQzEditDoc& doc)
{
    QString title = doc.Title();
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return title + QStringLiteral("[*]");
}

void CChildFrame::SwitchPropertyView(CQzEditDoc& doc, int id)
{
    if (id != CSurfaceView::kId && id != CThingsView::kId && id != CVertexView::kId)
        return;
    doc.m_propertyViewId = id;

    // The new view takes the old one's place with the sizes the user left, also when it is of
    // the same class.
    QList<int> outerSizes = m_outer->sizes();
    const QList<int> leftSizes = m_left->sizes();
    CFormView* view = MakePropertyView(id, doc, nullptr);
    SetMinimumPane(view);
    QWidget* old = m_left->replaceWidget(1, view);
    delete old;
    m_left->setSizes(leftSizes);
    // Rows the user did not size share the column by what they now hold; the column widens
    // when the new form needs it.
    static_cast<CLeftColumn*>(m_left)->Share();
    const int width = ColumnWidth();
    if (outerSizes.size() == 2 && outerSizes[0] < width) {
        outerSizes[1] = std::max(0, outerSizes[1] - (width - outerSizes[0]));
        outerSizes[0] = width;
    }
    m_outer->setSizes(outerSizes);
}

int CChildFrame::ColumnWidth() const
{
    int forms = 0;
    for (int i = 0; i < m_left->count(); ++i)
        forms = std::max(forms, ScrollingFormMinimumWidth(*m_left->widget(i)));
    return std::max(kColumnWidth, forms + 2 * m_left->frameWidth());
}

CDocView* CChildFrame::PropertyView() const
{
    return dynamic_cast<CDocView*>(m_left->widget(1));
}

void CChildFrame::Destroy()
{
    m_destroying = true;
    close();
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    // The close box asks the document; when it goes on it calls Destroy, which marks this
    // window as closing (a close() from inside this handler does nothing), so the close goes on.
    if (!m_destroying) {
        m_doc.OnCloseDocument();
        if (!m_destroying) {
            event->ignore();
            return;
        }
    }
    QMdiSubWindow::closeEvent(event);
}
