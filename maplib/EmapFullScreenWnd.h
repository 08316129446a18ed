#pragma once
// The full-screen button in the map dialog's button column: a press asks the host to enter
// full screen, the next to leave it (message 2033 to the dialog, which passes it on).

#include "maplib/ZandorExport.h"

#include <QImage>
#include <QWidget>

class CButtonST_Skin;

class ZANDOR_EXPORT CEmapFullScreenWnd : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kButtonId = 8012;

    explicit CEmapFullScreenWnd(QWidget* parent = nullptr);
    ~CEmapFullScreenWnd() override;

    // The host's actual state: the next press asks for the other one.
    int SetFullScreen(bool fullScreen);
    bool AsksToEnter() const { return m_bAskEnter; }
    CButtonST_Skin* Button() const { return m_pButton; }
    // What a press of the button does.
    void OnButton();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CButtonST_Skin* m_pButton = nullptr;
    bool m_bAskEnter = true;
    QImage m_first, m_second;
};
