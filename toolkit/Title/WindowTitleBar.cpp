/*
 * Builds a program's main title bar from a Face: a logo, a stretch, and a block of minimize, size
 * and close buttons whose looks come from their object names. Minimize minimizes the independent
 * window. Close only emits SignalCloseRequested. The size button acts like a double click. Each
 * size change reaches OnUpdateSize through a queued connection, which renames and restyles the
 * size button to show either maximize or restore.
 */
#include "toolkit/Title/WindowTitleBar.h"

#include "toolkit/Button/ToolButton.h"
#include "toolkit/Core/WindowUtil.h"
#include "toolkit/Label/Label.h"
#include "toolkit/Window/Widget.h"
#include "toolkit/Window/WidgetSizeFactory.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QStyle>

namespace QarvelGUIToolKit {

CWindowTitleBar::CWindowTitleBar(const Face& face, QWidget* parent)
    : CFancyTitle(parent),
      m_context(face.context),
      m_skipWindowClass(face.skipWindowClass),
      m_bRepaintSizeButton(face.repaintSizeButton)
{
    setObjectName(QStringLiteral("CWindowTitle"));
    // Double clicks start enabled here, unlike the base title's default.
    SetOpenDoubleClickEnable(true);
    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setContentsMargins(0, 0, 12, 0);
    m_pLayout->setSpacing(0);
    m_pLabelTitle = new CLabel(this);
    m_pLabelTitle->setObjectName(QStringLiteral("m_pLabelTitle"));
    m_pLabelTitle->setFixedSize(60, face.logoHeight);
    m_pLayout->addWidget(m_pLabelTitle);
    m_pLayout->addStretch(1);

    m_pButtonBlock = new CWidget(this);
    m_pButtonLayout = new QHBoxLayout(m_pButtonBlock);
    m_pButtonLayout->setContentsMargins(0, face.buttonMargin, 0, face.buttonMargin);
    m_pButtonLayout->setSpacing(0);
    m_pBtnMinimize = MakeButton("m_pBtnMinimize", m_pButtonBlock);
    m_pBtnMinimize->setToolTip(Tr("Minimize"));
    m_pBtnSize = MakeButton("m_pBtnSize", m_pButtonBlock);
    m_pBtnClose = MakeButton("m_pBtnClose", m_pButtonBlock);
    // The shortcut clicks the close button, so Alt+F4 also goes only through SignalCloseRequested.
    m_pBtnClose->setShortcut(QKeySequence(Qt::ALT + Qt::Key_F4));
    m_pBtnClose->setToolTip(Tr("Close"));
    m_pButtonLayout->addWidget(m_pBtnMinimize);
    m_pButtonLayout->addWidget(m_pBtnSize);
    m_pButtonLayout->addWidget(m_pBtnClose);
    m_pLayout->addWidget(m_pButtonBlock);

    connect(m_pBtnMinimize, &QToolButton::clicked, this, &CWindowTitleBar::OnShowSmall);
    connect(m_pBtnClose, &QToolButton::clicked, this, &CWindowTitleBar::OnCloseWindow);
    connect(m_pBtnSize, &QToolButton::clicked, this, &CWindowTitleBar::OnImitateDoubleClick);
    // The connection is queued so that OnUpdateSize reads the window's state after the toggle or
    // resize that emitted the signal has finished.
    connect(this, &CWindowTitleBar::SignalWndSizeStatusChanged, this, &CWindowTitleBar::OnUpdateSize,
            Qt::QueuedConnection);
}

CToolButton* CWindowTitleBar::MakeButton(const char* name, QWidget* parent)
{
    auto* button = new CToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(32, 32);
    button->setFocusPolicy(Qt::ClickFocus);
    return button;
}

QString CWindowTitleBar::Tr(const char* text) const
{
    // Uses the Face's context, so each program's translations can word the tool tips their own
    // way.
    return QCoreApplication::translate(m_context.constData(), text);
}

void CWindowTitleBar::InsertTitleWidget(QWidget* widget)
{
    if (!widget)
        return;
    // The widget goes in right after the logo, which pushes the stretch to index 2; removing that
    // stretch gives the widget the free space. A second call finds a widget, not a spacer, at
    // index 2 and removes nothing.
    m_pLayout->insertWidget(1, widget);
    if (QLayoutItem* stretch = m_pLayout->itemAt(2); stretch && stretch->spacerItem()) {
        m_pLayout->takeAt(2);
        delete stretch;
    }
}

void CWindowTitleBar::SetTitle(const QString& title)
{
    m_pLabelTitle->setToolTip(title);
}

void CWindowTitleBar::OnShowSmall()
{
    if (QWidget* window = GetIndependentWindow(this))
        window->showMinimized();
}

void CWindowTitleBar::OnCloseWindow()
{
    emit SignalCloseRequested();
}

void CWindowTitleBar::OnUpdateSize()
{
    QWidget* window =
        GetIndependentWindow(this, m_skipWindowClass.isEmpty() ? nullptr : m_skipWindowClass.constData());
    if (!window)
        return;
    auto* factory = dynamic_cast<CWidgetSizeFactory*>(window);
    // A window with its own size factory judges maximized and full screen itself; any other window
    // falls back to Qt's own window states.
    const bool big = factory ? (factory->IsFullScreen(window) || factory->IsMaximized(window))
                             : (window->isMaximized() || window->isFullScreen());
    m_pBtnSize->setObjectName(big ? QStringLiteral("m_pBtnSizeRestore") : QStringLiteral("m_pBtnSize"));
    m_pBtnSize->setToolTip(big ? Tr("Restore Down") : Tr("Maximize"));
    // Changing the object name does not restyle the button by itself. Unpolishing and polishing
    // make the style sheet apply the selector of the new name.
    style()->unpolish(m_pBtnSize);
    style()->polish(m_pBtnSize);
    if (m_bRepaintSizeButton)
        m_pBtnSize->repaint();
    else
        m_pBtnSize->update();
}

} // namespace QarvelGUIToolKit
