#pragma once
// The overview in the map dialog's bottom-right corner: collapsed a 32 x 28 button,
// expanded a 200 x 130 panel showing as a red rectangle which part of the map the map
// window shows; dragging the rectangle pans the map. It tells the dialog its size (1330).

#include "maplib/MapMath.h"
#include "maplib/ZandorExport.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class CButtonST_Skin;
class CEMapCtrl30;
class CEmapImage;

class ZANDOR_EXPORT CStaticMapEagle : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kButtonId = 8211;
    static constexpr int kExpandedWidth = 200;
    static constexpr int kExpandedHeight = 130;

    explicit CStaticMapEagle(QWidget* parent = nullptr);
    ~CStaticMapEagle() override;

    void SetMapCtrl(CEMapCtrl30* control) { m_pMapCtrl = control; }
    // At each map load: keeps the map's view frame and collapses, telling the dialog at once.
    void SetPicture(CEmapImage* picture);
    bool IsExpanded() const { return m_bExpanded; }
    CButtonST_Skin* Button() const { return m_pButton; }
    // The red rectangle as last painted (client coordinates).
    QRect ViewRect() const { return QRect(m_rcView.left, m_rcView.top, m_rcView.Width(), m_rcView.Height()); }
    // What a press of the button does.
    void OnButton();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Collapse(bool sendSize);
    void Expand();
    bool WholeMapVisible() const;
    CMapRect ComputeViewRect() const;

    CButtonST_Skin* m_pButton = nullptr;
    CEmapImage* m_pPicture = nullptr;
    QPointer<CEMapCtrl30> m_pMapCtrl;
    bool m_bExpanded = false;
    CMapRect m_rcView;
    QPoint m_ptAnchor;
    bool m_bDragging = false;
    QImage m_pictures[4];  // 453, 454 collapsed; 455, 456 expanded
};
