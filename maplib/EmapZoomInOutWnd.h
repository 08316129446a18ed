#pragma once
// One press-and-hold button over the map: zoom in, zoom out (stepping every 50 ms while
// held), zoom restore or rotate. Requests go to the target (the map dialog) as message 9679,
// sent at once.

#include "maplib/ZandorExport.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class CButtonST_PTZ;

class ZANDOR_EXPORT CEmapZoomInOutWnd : public QWidget
{
    Q_OBJECT
public:
    enum Kind { KindZoomIn = 0, KindZoomOut = 1, KindRestore = 2, KindRotate = 3 };
    static constexpr int kRepeatMs = 50;
    static constexpr int kOutsideRepeatMs = 10;

    explicit CEmapZoomInOutWnd(int kind, QWidget* parent = nullptr);
    ~CEmapZoomInOutWnd() override;

    static int ButtonIdOf(int kind);
    int Kind() const { return m_nKind; }
    bool SetZoomRange(float minimum, float maximum);
    void ShowZoomValue(float zoom, int kind);
    void ShowAngle(int degrees);
    float Zoom() const { return m_fZoom; }
    bool IsHeld() const { return m_bHeld; }
    void SetTarget(QObject* target) { m_pTarget = target; }
    void SetRepeatInterval(int ms) { m_nRepeatMs = ms; }
    CButtonST_PTZ* Button() const { return m_pButton; }
    // One step while held.
    void OnRepeat();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnButton(int state);
    void Command(int command, int value);

    float m_fZoom = 1.0f;
    float m_fMin = 0;
    float m_fMax = 100;
    int m_nKind = 0;
    bool m_bHeld = false;
    int m_nRepeatMs = kRepeatMs;
    QPointer<QObject> m_pTarget;
    CButtonST_PTZ* m_pButton = nullptr;
    QImage m_normal, m_pressed;
    QTimer m_timer;
};
