/*
 * Builds the main window's title bar on the toolkit's title bar, using a client face, and puts a
 * checkable menu button before the bar's own buttons. Checking the button creates the menu the
 * first time on the main window, places it under the bar's right end, and installs an
 * application-wide event filter. That filter unchecks the button when a mouse press lands outside
 * both the menu and the button; unchecking hides the menu. When the menu hides, the filter removes
 * itself and clears the button.
 */
#include "MainWindow/WindowTitle.h"

#include "MainWindow/MenuWidget.h"

#include "toolkit/Button/ToolButton.h"
#include "toolkit/Window/Widget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>

namespace Qarvel {

namespace {

QarvelGUIToolKit::CWindowTitleBar::Face ClientFace()
{
    QarvelGUIToolKit::CWindowTitleBar::Face face;
    face.context = "Qarvel::CWindowTitle";
    face.logoHeight = 52;
    face.buttonMargin = 10;
    // Menus are passed over: the size to follow is the main window's.
    face.skipWindowClass = "QMenu";
    face.repaintSizeButton = true;
    return face;
}

} // namespace

CWindowTitle::CWindowTitle(QWidget* parent) : QarvelGUIToolKit::CWindowTitleBar(ClientFace(), parent)
{
    auto* menuLayout = new QHBoxLayout;
    menuLayout->setContentsMargins(0, 0, 2, 0);
    menuLayout->setSpacing(0);
    m_pBtnMenu = MakeButton("m_pBtnMenu", ButtonBlock());
    m_pBtnMenu->setToolTip(Tr("Menu"));
    m_pBtnMenu->setCheckable(true);
    menuLayout->addWidget(m_pBtnMenu);
    // Inserting at index 0 puts the menu button ahead of the minimize, maximize and close buttons.
    ButtonLayout()->insertLayout(0, menuLayout);

    connect(m_pBtnMenu, &QToolButton::toggled, this, &CWindowTitle::OnShowMenu);
}

void CWindowTitle::OnShowMenu(bool show)
{
    if (!show) {
        if (m_pMenu)
            m_pMenu->hide();
        return;
    }
    QWidget* main = window();
    if (!m_pMenu) {
        m_pMenu = new CMenuWidget(main);
        // The skin sizes the menu: polished now, its right edge lines up on the first opening too.
        m_pMenu->ensurePolished();
    }
    // The menu's right edge lines up with the bar's right edge, 3 px below the bar. For example,
    // with a bar 1200 wide and a menu 200 wide, the menu goes at x 1000 in the bar's coordinates,
    // which are then mapped into the main window's.
    const QPoint at = mapTo(main, QPoint(width() - m_pMenu->width(), height() + 3));
    // A top-level menu is positioned in screen coordinates; a child menu is positioned in the main
    // window's.
    m_pMenu->move(m_pMenu->isWindow() ? main->mapToGlobal(at) : at);
    m_pMenu->show();
    m_pMenu->raise();
    qApp->installEventFilter(this);
}

bool CWindowTitle::eventFilter(QObject* watched, QEvent* event)
{
    if (m_pMenu) {
        if (watched == m_pMenu && event->type() == QEvent::Hide) {
            qApp->removeEventFilter(this);
            m_pBtnMenu->setChecked(false);
        } else if (event->type() == QEvent::MouseButtonPress && m_pMenu->isVisible()) {
            const QPoint cursor = static_cast<QMouseEvent*>(event)->globalPos();
            const QRect menuRect(m_pMenu->mapToGlobal(QPoint(0, 0)), m_pMenu->size());
            const QRect buttonRect(m_pBtnMenu->mapToGlobal(QPoint(0, 0)), m_pBtnMenu->size());
            // Presses on the button are left alone; otherwise the press would uncheck the button
            // and the click that follows would check it again.
            if (!menuRect.contains(cursor) && !buttonRect.contains(cursor))
                m_pBtnMenu->setChecked(false);
        }
    }
    // Every event still goes on to the toolkit bar's filter, so dragging and double clicks keep
    // working.
    return QarvelGUIToolKit::CWindowTitleBar::eventFilter(watched, event);
}

} // namespace Qarvel
