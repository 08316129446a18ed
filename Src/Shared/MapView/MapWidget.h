#pragma once
// The map host widget: the child of the main window that the map library's window lives in.
// It starts the map library when it is made and ends it when it goes, keeps the library's
// window the size of the widget, switches itself to full screen when the map's full-screen
// button is pressed, and turns every map message (2024-2123) into SignalMapEvent, which the
// map event relay re-emits.

#include "maplib/WinMsg.h"
#include "toolkit/Window/FullScreenWidget.h"

namespace Qarvel {

class CMapWidget : public QarvelGUIToolKit::CFullScreenWidget
{
    Q_OBJECT
public:
    // A press anywhere in the map library's window, told to the host.
    static constexpr quint32 kParentNotify = 528;

    explicit CMapWidget(QWidget* parent = nullptr);
    ~CMapWidget() override;

    // One message of the map library, as it arrives posted or sent. True when the message
    // was a map event (relayed, nothing else to do); false lets the widget's base handle it.
    bool HandleMapMessage(const CWinMsg& msg);

signals:
    void SignalMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam);

public slots:
    void OnExitMapFull();
    void OnSetPosition();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace Qarvel
