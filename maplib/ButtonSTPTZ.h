#pragma once
// The map's zoom, zoom-restore and rotation button: it tells its panel of each press
// and release (message 2024) and shows the zoom or the angle in its tooltip.

#include "maplib/ButtonSTSkin.h"

class ZANDOR_EXPORT CButtonST_PTZ : public CButtonST_Skin
{
    Q_OBJECT
public:
    enum Kind { KindZoomIn = 0, KindZoomOut = 1, KindRestore = 2, KindRotate = 3 };

    explicit CButtonST_PTZ(QWidget* parent = nullptr);

    int SetValue(float zoom, int kind);
    void SetAngle(float angle);
    // The tooltip text for the current value; empty until a value was given.
    QString TipText() const;
    QString LastTip() const { return m_strLastTip; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_strLastTip;
    float m_fZoom = 0;
    float m_fAngle = 0;
    int m_nKind = 0;
    bool m_bHasValue = false;
    bool m_bCaptured = false;
};
