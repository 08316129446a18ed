/*
 * Hosts one skinned button that toggles full screen. Each click posts the full-screen message to
 * the parent with a flag saying whether to enter or leave, then flips that flag. SetFullScreen can
 * also set the flag so it matches the host's real state.
 */
#include "maplib/EmapFullScreenWnd.h"

#include "maplib/ButtonSTSkin.h"
#include "maplib/Picture.h"
#include "maplib/WinMsg.h"

CEmapFullScreenWnd::CEmapFullScreenWnd(QWidget* parent)
    : QWidget(parent),
      m_first(CResourceLoader::Instance().LoadPng(441)),
      m_second(CResourceLoader::Instance().LoadPng(442))
{
    setObjectName(QStringLiteral("EmapFullScreenWnd"));
    m_pButton = new CButtonST_Skin(this);
    m_pButton->setObjectName(QStringLiteral("EmapFullScreenButton"));
    m_pButton->SetControlId(kButtonId);
    m_pButton->SetSkin(&m_first, nullptr, &m_second, nullptr);
    m_pButton->setGeometry(-1, -1, 32, 28);
    connect(m_pButton, &QPushButton::clicked, this, &CEmapFullScreenWnd::OnButton);
}

CEmapFullScreenWnd::~CEmapFullScreenWnd() = default;

int CEmapFullScreenWnd::SetFullScreen(bool fullScreen)
{
    m_bAskEnter = !fullScreen;
    return 0;
}

void CEmapFullScreenWnd::OnButton()
{
    // wParam is 1 while the next press should enter full screen and 0 while it should leave; the
    // flag flips only after the message is posted.
    PostMessage(parentWidget(), WM_EMAP_FULLSCREEN, m_bAskEnter ? 1 : 0, 0);
    m_bAskEnter = !m_bAskEnter;
}

void CEmapFullScreenWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_pButton->setGeometry(0, 0, 32, 28);
}
