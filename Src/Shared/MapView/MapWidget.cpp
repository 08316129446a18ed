#include "MapView/MapWidget.h"

#include "MapView/MapEventMrg.h"
#include "MapView/MapLibCalls.h"

#include "toolkit/Core/MapTranslation.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QResizeEvent>

namespace Qarvel {

CMapWidget::CMapWidget(QWidget* parent) : QarvelGUIToolKit::CFullScreenWidget(parent)
{
    setObjectName(QStringLiteral("m_pMapWidget"));
    // Start-up made the relay already; a widget alone (tests) makes its own.
    CMapEventMrg* relay = QarvelGUIToolKit::CObjectSingleton<CMapEventMrg>::CreateInstance(this);
    connect(this, &CMapWidget::SignalMapEvent, relay, &CMapEventMrg::SignalMapEvent);
    {
        // The captions must reach the library before it makes its window.
        const std::map<std::string, std::string> captions = QarvelGUIToolKit::GetMapTr();
        MapLib().SetTranslation(&captions);
    }
    MapLib().Init(this);
}

CMapWidget::~CMapWidget()
{
    MapLib().Fin();
}

bool CMapWidget::HandleMapMessage(const CWinMsg& msg)
{
    if (msg.message >= kEMapHostEventFirst && msg.message <= kEMapHostEventLast) {
        if (msg.message == WM_EMAP_FULLSCREEN)
            SetFullScreen(!IsFullScreen());
        emit SignalMapEvent(msg.message, msg.wParam, msg.lParam);
        return true;
    }
    if (msg.message == kParentNotify) {
        // A press over the map library's window counts as a press on the host.
        setFocus(Qt::MouseFocusReason);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos()), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &press);
    }
    return false;
}

bool CMapWidget::event(QEvent* event)
{
    if (CWinMsgEvent* message = CWinMsgEvent::From(event)) {
        HandleMapMessage(message->msg);
        return true;
    }
    return QarvelGUIToolKit::CFullScreenWidget::event(event);
}

void CMapWidget::resizeEvent(QResizeEvent* event)
{
    QarvelGUIToolKit::CFullScreenWidget::resizeEvent(event);
    MapLib().MoveWindow(0, 0, width(), height());
}

void CMapWidget::OnSetPosition()
{
    MapLib().MoveWindow(0, 0, width(), height());
}

void CMapWidget::OnExitMapFull()
{
    if (IsFullScreen())
        SetFullScreen(false);
}

} // namespace Qarvel
