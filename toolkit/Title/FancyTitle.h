#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"
#include "toolkit/Window/Frame.h"
#include "toolkit/Window/WidgetSizeFactory.h"

#include <QPointer>

namespace QarvelGUIToolKit {

class CMoveRubberBand;

// Title bar of a frameless window: a left drag moves the window (the window system's move
// where the platform offers one), optionally dragging only an outline until release; a
// double click toggles normal and maximized (or full screen) when enabled.
class QARVELGUITOOLKIT_EXPORT CFancyTitle : public CFrame, public CWidgetSizeFactory
{
    Q_OBJECT
public:
    explicit CFancyTitle(QWidget* parent = nullptr);
    ~CFancyTitle() override;

    void SetApplyRubberMove(bool apply);
    void SetOpenDoubleClickEnable(bool enable);
    void SetOpenWidgetMoveEnable(bool enable);

signals:
    void SignalWndSizeStatusChanged();

public slots:
    void OnImitateDoubleClick();
    void OnScreenClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* OwnerWindow() const;
    QPoint DragPoint(const QPoint& globalPos) const;
    bool HasPress() const;

    QPoint m_ptPress{-1, -1};
    bool m_bMoveEnable = true;
    bool m_bDoubleClickEnable = false;
    QPointer<CMoveRubberBand> m_pRubberBand;
    bool m_bApplyRubberMove = false;
};

} // namespace QarvelGUIToolKit
