#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"
#include "toolkit/Window/Widget.h"
#include "toolkit/Window/WidgetSizeFactory.h"

namespace QarvelGUIToolKit {

// A child widget that can leave its window and fill that window's screen as a frameless
// top-level window (the window it left is hidden meanwhile), and come back.
class QARVELGUITOOLKIT_EXPORT CFullScreenWidget : public CWidget, public CWidgetSizeFactory
{
    Q_OBJECT
public:
    explicit CFullScreenWidget(QWidget* parent = nullptr);
    ~CFullScreenWidget() override;

    using CWidgetSizeFactory::IsFullScreen;

    // Emits SignalScreenChanged in every case, also when nothing changed.
    void SetFullScreen(bool on);
    void EnterFullScreen();
    void ExitFullScreen();
    bool IsFullScreen() const;

signals:
    void SignalScreenChanged();

public slots:
    void OnChangeScreen();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace QarvelGUIToolKit
