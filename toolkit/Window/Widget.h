#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

#include <QList>
#include <QPointer>
#include <QWindow>
#include <QWidget>

class QMouseEvent;

namespace QarvelGUIToolKit {

// Frameless base window. When resizable, a left press in the border zone hands the resize
// to the window system (QWindow::startSystemResize) and the pointer shows the matching
// resize cursor. Moving is the title bar's job.
class QARVELGUITOOLKIT_EXPORT CWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CWidget() override;

    void setResizable(bool resizable);
    bool isResizable() const;
    void setMargin(unsigned int margin);
    unsigned int margin() const;

signals:
    void SignalDoubleClicked();
    void SignalMouseClicked();
    void SignalMouseEnter();
    void SignalMouseLeave();

public slots:
    // Spreads the window over every screen that one of its corners lies on.
    void OnScreenClicked();

protected:
    bool event(QEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    unsigned int OnNcHitTest(unsigned int x, unsigned int y);
    void ResetMouseAtWhere(unsigned int x, unsigned int y);
    // The border handling of a mouse event of the window (window coordinates); true when
    // the event is consumed.
    bool HandleFrameMouseEvent(QMouseEvent* event);

private:
    void WatchWindowHandle();

    bool m_bResizable = false;
    unsigned int m_nMargin = 4;
    bool m_bAtLeft = false;
    bool m_bAtRight = false;
    bool m_bAtTop = false;
    bool m_bAtBottom = false;
    int m_nCursorShape = Qt::ArrowCursor;
    QList<int> m_screenNumbers;
    QPointer<QWindow> m_watchedHandle;
};

} // namespace QarvelGUIToolKit
