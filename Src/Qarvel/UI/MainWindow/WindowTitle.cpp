#include "MainWindow/WindowTitle.h"

#include "Application/Application.h"
#include "MainWindow/MenuWidget.h"

#include "toolkit/Button/ToolButton.h"
#include "toolkit/Core/WindowUtil.h"
#include "toolkit/Label/Label.h"
#include "toolkit/Window/Widget.h"
#include "toolkit/Window/WidgetSizeFactory.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QStyle>

namespace Qarvel {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("Qarvel::CWindowTitle", text);
}

QarvelGUIToolKit::CToolButton* TitleButton(const char* name, QWidget* parent)
{
    QarvelGUIToolKit::CToolButton* button = new QarvelGUIToolKit::CToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(32, 32);
    button->setFocusPolicy(Qt::ClickFocus);
    return button;
}

} // namespace

CWindowTitle::CWindowTitle(QWidget* parent) : QarvelGUIToolKit::CFancyTitle(parent)
{
    setObjectName(QStringLiteral("CWindowTitle"));
    SetOpenDoubleClickEnable(true);
    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setContentsMargins(0, 0, 12, 0);
    m_pLayout->setSpacing(0);
    m_pLabelTitle = new QarvelGUIToolKit::CLabel(this);
    m_pLabelTitle->setObjectName(QStringLiteral("m_pLabelTitle"));
    m_pLabelTitle->setFixedSize(60, 52);
    m_pLayout->addWidget(m_pLabelTitle);
    m_pLayout->addStretch(1);

    QarvelGUIToolKit::CWidget* block = new QarvelGUIToolKit::CWidget(this);
    QHBoxLayout* blockLayout = new QHBoxLayout(block);
    blockLayout->setContentsMargins(0, 10, 0, 10);
    blockLayout->setSpacing(0);
    QHBoxLayout* menuLayout = new QHBoxLayout;
    menuLayout->setContentsMargins(0, 0, 2, 0);
    menuLayout->setSpacing(0);
    m_pBtnMenu = TitleButton("m_pBtnMenu", block);
    m_pBtnMenu->setToolTip(Tr("Menu"));
    m_pBtnMenu->setCheckable(true);
    menuLayout->addWidget(m_pBtnMenu);
    blockLayout->addLayout(menuLayout);
    m_pBtnMinimize = TitleButton("m_pBtnMinimize", block);
    m_pBtnMinimize->setToolTip(Tr("Minimize"));
    m_pBtnSize = TitleButton("m_pBtnSize", block);
    m_pBtnClose = TitleButton("m_pBtnClose", block);
    m_pBtnClose->setShortcut(QKeySequence(Qt::ALT + Qt::Key_F4));
    m_pBtnClose->setToolTip(Tr("Close"));
    blockLayout->addWidget(m_pBtnMinimize);
    blockLayout->addWidget(m_pBtnSize);
    blockLayout->addWidget(m_pBtnClose);
    m_pLayout->addWidget(block);

    connect(m_pBtnMinimize, &QToolButton::clicked, this, &CWindowTitle::OnShowSmall);
    connect(m_pBtnClose, &QToolButton::clicked, this, &CWindowTitle::OnCloseWindow);
    connect(m_pBtnSize, &QToolButton::clicked, this, &CWindowTitle::OnImitateDoubleClick);
    connect(m_pBtnMenu, &QToolButton::toggled, this, &CWindowTitle::OnShowMenu);
    connect(this, &CWindowTitle::SignalWndSizeStatusChanged, this, &CWindowTitle::OnUpdateSize,
            Qt::QueuedConnection);
}

void CWindowTitle::SetCenterWidget(QWidget* widget)
{
    if (!widget || !m_pLayout)
        return;
    m_pLayout->insertWidget(1, widget);
    if (QLayoutItem* stretch = m_pLayout->itemAt(2)) {
        if (stretch->spacerItem()) {
            m_pLayout->takeAt(2);
            delete stretch;
        }
    }
}

void CWindowTitle::SetTitle(const QString& title)
{
    m_pLabelTitle->setToolTip(title);
}

void CWindowTitle::OnShowSmall()
{
    if (QWidget* window = QarvelGUIToolKit::GetIndependentWindow(this))
        window->showMinimized();
}

void CWindowTitle::OnCloseWindow()
{
    emit SignalCloseRequested();
}

void CWindowTitle::OnUpdateSize()
{
    QWidget* window = QarvelGUIToolKit::GetIndependentWindow(this, "QMenu");
    if (!window)
        return;
    QarvelGUIToolKit::CWidgetSizeFactory* factory = dynamic_cast<QarvelGUIToolKit::CWidgetSizeFactory*>(window);
    const bool big = factory ? (factory->IsFullScreen(window) || factory->IsMaximized(window))
                             : (window->isMaximized() || window->isFullScreen());
    m_pBtnSize->setObjectName(big ? QStringLiteral("m_pBtnSizeRestore") : QStringLiteral("m_pBtnSize"));
    m_pBtnSize->setToolTip(big ? Tr("Restore Down") : Tr("Maximize"));
    style()->unpolish(m_pBtnSize);
    style()->polish(m_pBtnSize);
    m_pBtnSize->repaint();
}

void CWindowTitle::OnShowMenu(bool show)
{
    if (!show) {
        if (m_pMenu)
            m_pMenu->hide();
        return;
    }
    CApplication* app = CApplication::Instance();
    QWidget* main = app && app->GetMainWindow() ? app->GetMainWindow() : window();
    if (!m_pMenu)
        m_pMenu = new CMenuWidget(main);
    const QPoint at = mapTo(main, QPoint(width() - m_pMenu->width(), height() + 3));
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
            if (!menuRect.contains(cursor) && !buttonRect.contains(cursor))
                m_pBtnMenu->setChecked(false);
        }
    }
    return QarvelGUIToolKit::CFancyTitle::eventFilter(watched, event);
}

} // namespace Qarvel
