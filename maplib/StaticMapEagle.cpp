/*
 * A small widget in the parent's lower-right corner: collapsed it shows only a toggle button;
 * expanded it draws a box for the part of the map frame the main view shows and lets the user drag
 * that box to pan. Each size change is reported to the parent with WM_EMAP_OVERVIEW_SIZE, and
 * WM_EMAP_OVERVIEW_REFRESH repaints it and, with a non-zero lParam, folds it. The box is
 * recomputed on every paint from the frame's view and draw rectangles and kept in m_rcView for the
 * mouse handlers.
 */
#include "maplib/StaticMapEagle.h"

#include "maplib/ButtonSTSkin.h"
#include "maplib/EMapCtrl30.h"
#include "maplib/EmapImage.h"
#include "maplib/Picture.h"
#include "maplib/WinMsg.h"

#include <QMouseEvent>
#include <QPainter>

CStaticMapEagle::CStaticMapEagle(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StaticMapEagle"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Four resource pictures from id 453 on: indices 0 and 1 skin the collapsed button, 2 and 3
    // the expanded one.
    for (int i = 0; i < 4; ++i)
        m_pictures[i] = CResourceLoader::Instance().LoadPng(453 + i);
    m_pButton = new CButtonST_Skin(this);
    m_pButton->setObjectName(QStringLiteral("StaticMapEagleButton"));
    m_pButton->SetControlId(kButtonId);
    m_pButton->SetSkin(&m_pictures[0], nullptr, &m_pictures[1], nullptr);
    m_pButton->setGeometry(-1, -1, 32, 28);
    connect(m_pButton, &QPushButton::clicked, this, &CStaticMapEagle::OnButton);
}

CStaticMapEagle::~CStaticMapEagle() = default;

void CStaticMapEagle::SetPicture(CEmapImage* picture)
{
    m_pPicture = picture;
    // A new picture always starts collapsed, and its size goes out through SendMessage rather than
    // PostMessage.
    Collapse(true);
}

void CStaticMapEagle::OnButton()
{
    // Without a picture the button does nothing.
    if (m_pPicture == nullptr)
        return;
    if (m_bExpanded)
        Collapse(false);
    else
        Expand();
}

void CStaticMapEagle::Collapse(bool sendSize)
{
    m_bExpanded = false;
    m_bDragging = false;
    m_pButton->SetSkin(&m_pictures[0], nullptr, &m_pictures[1], nullptr);
    if (QWidget* parent = parentWidget())
        setGeometry(parent->width() - 41, parent->height() - 37, 32, 28);
    else
        resize(32, 28);
    if (sendSize)
        SendMessage(parentWidget(), WM_EMAP_OVERVIEW_SIZE, 32, 28);
    else
        PostMessage(parentWidget(), WM_EMAP_OVERVIEW_SIZE, 32, 28);
    // The button then fills the whole collapsed widget.
    m_pButton->setGeometry(0, 0, 32, 28);
    update();
}

void CStaticMapEagle::Expand()
{
    m_bExpanded = true;
    m_pButton->SetSkin(&m_pictures[2], nullptr, &m_pictures[3], nullptr);
    if (QWidget* parent = parentWidget())
        setGeometry(parent->width() - kExpandedWidth - 9, parent->height() - kExpandedHeight - 9, kExpandedWidth,
                    kExpandedHeight);
    else
        resize(kExpandedWidth, kExpandedHeight);
    PostMessage(parentWidget(), WM_EMAP_OVERVIEW_SIZE, kExpandedWidth, kExpandedHeight);
    // The button moves to the lower-right corner, 4 pixels in from each edge.
    m_pButton->setGeometry(width() - 36, height() - 32, 32, 28);
    update();
}

bool CStaticMapEagle::event(QEvent* e)
{
    // Every message of this kind is consumed with result 0; only the refresh message acts.
    if (CWinMsgEvent* msg = CWinMsgEvent::From(e)) {
        if (msg->msg.message == WM_EMAP_OVERVIEW_REFRESH) {
            // A non-zero lParam folds an expanded widget, with its new size posted.
            if (m_bExpanded && msg->msg.lParam != 0)
                Collapse(false);
            update();
        }
        msg->result = 0;
        return true;
    }
    return QWidget::event(e);
}

bool CStaticMapEagle::WholeMapVisible() const
{
    return m_pPicture != nullptr && m_pPicture->IsWhollyVisible();
}

CMapRect CStaticMapEagle::ComputeViewRect() const
{
    const CMapRect client{0, 0, width(), height()};
    // With the whole map on screen, the box is the widget inset by 4 on each side.
    if (WholeMapVisible())
        return CMapRect{client.left + 4, client.top + 4, client.right - 4, client.bottom - 4};
    const CMapRect& c = m_pPicture->ViewRect();
    const CMapRect& d = m_pPicture->DrawRect();
    // A draw rect of no size would divide by zero, so the full box is used.
    if (d.Width() <= 0 || d.Height() <= 0)
        return CMapRect{client.left + 4, client.top + 4, client.right - 4, client.bottom - 4};
    // View-to-drawn ratios are capped at 1 and negative offsets clamped to 0: a 400x300 view at
    // 200,150 over a 1600x1200 drawing at 0,0 gives sizes of 0.25 and offsets of 0.125.
    const float wr = qMin(1.0f, static_cast<float>(c.Width()) / d.Width());
    const float hr = qMin(1.0f, static_cast<float>(c.Height()) / d.Height());
    float xr = static_cast<float>(c.left - d.left) / d.Width();
    float yr = static_cast<float>(c.top - d.top) / d.Height();
    if (xr <= 0)
        xr = 0;
    if (yr <= 0)
        yr = 0;
    CMapRect r;
    // Offsets scale by the expanded size and widths by the current one; these agree once Expand
    // has sized the widget.
    r.left = client.left + static_cast<int>(kExpandedWidth * xr);
    r.top = client.top + static_cast<int>(kExpandedHeight * yr);
    r.right = r.left + static_cast<int>(client.Width() * wr);
    r.bottom = r.top + static_cast<int>(client.Height() * hr);
    // Each edge is pulled in by 4, the same margin mouseMoveEvent keeps the box within.
    return CMapRect{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
}

void CStaticMapEagle::paintEvent(QPaintEvent* e)
{
    Q_UNUSED(e);
    QPainter painter(this);
    painter.fillRect(rect(), QColor(82, 93, 108));
    painter.setPen(QPen(QColor(235, 235, 235), 3.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0, 0, width(), height()));
    if (m_pPicture == nullptr)
        return;
    // Stored because the mouse handlers hit-test and move the box as last painted.
    m_rcView = ComputeViewRect();
    painter.setPen(QPen(QColor(200, 20, 28), 2.0));
    painter.drawRect(QRectF(m_rcView.left, m_rcView.top, m_rcView.Width(), m_rcView.Height()));
}

void CStaticMapEagle::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
    if (!m_bExpanded || e->button() != Qt::LeftButton)
        return;
    // With the whole map visible there is nothing to pan, so no drag starts.
    if (m_pPicture != nullptr && WholeMapVisible())
        return;
    if (m_rcView.Contains(e->pos())) {
        m_ptAnchor = e->pos();
        m_bDragging = true;
    }
}

void CStaticMapEagle::mouseMoveEvent(QMouseEvent* e)
{
    QWidget::mouseMoveEvent(e);
    if (!m_bExpanded || !m_bDragging || e->pos() == m_ptAnchor)
        return;
    const QPoint p = e->pos();
    const CMapRect a{4, 4, width() - 4, height() - 4};
    const int dx = p.x() - m_ptAnchor.x(), dy = p.y() - m_ptAnchor.y();
    const CMapRect moved{m_rcView.left + dx, m_rcView.top + dy, m_rcView.right + dx, m_rcView.bottom + dy};
    // The anchor still moves to the pointer, so when the pointer comes back the box follows from
    // there rather than catching up the refused distance.
    if (moved.left < a.left || moved.top < a.top || moved.right > a.right || moved.bottom > a.bottom) {
        m_ptAnchor = p;  // kept where it was
        return;
    }
    m_rcView = moved;
    if (m_pPicture != nullptr && a.Width() > 0 && a.Height() > 0) {
        const CMapRect d = m_pPicture->DrawRect();
        // The pointer's move, reversed and scaled from overview pixels to draw pixels: a drag 10
        // to the right over a 1600-wide draw rect moves it by -10*1600/kExpandedWidth.
        const int panX = (m_ptAnchor.x() - p.x()) * d.Width() / kExpandedWidth;
        const int panY = (m_ptAnchor.y() - p.y()) * d.Height() / kExpandedHeight;
        const CMapRect drawn{d.left + panX, d.top + panY, d.right + panX, d.bottom + panY};
        // The pointer's place inside the inset area as a fraction from 0 to 1 on each axis, used
        // as the frame's new centre.
        const float fx = qBound(0.0f, static_cast<float>(p.x() - a.left) / a.Width(), 1.0f);
        const float fy = qBound(0.0f, static_cast<float>(p.y() - a.top) / a.Height(), 1.0f);
        // Only with a control set is the centre moved and the control marked; the draw rect is
        // shifted either way.
        if (m_pMapCtrl) {
            m_pPicture->SetCentre(fx, fy);
            m_pMapCtrl->MarkChanged();
        }
        m_pPicture->SetDrawRect(drawn);
    }
    // The anchor moves last, because the pans above need the previous point.
    m_ptAnchor = p;
    update();
}

void CStaticMapEagle::mouseReleaseEvent(QMouseEvent* e)
{
    QWidget::mouseReleaseEvent(e);
    // Any release ends a drag, whichever button it is.
    m_bDragging = false;
    update();
}
