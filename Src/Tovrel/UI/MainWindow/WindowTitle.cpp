#include "Tovrel/UI/MainWindow/WindowTitle.h"

#include "toolkit/Button/ToolButton.h"
#include "toolkit/Core/WindowUtil.h"
#include "toolkit/Label/Label.h"
#include "toolkit/Window/Widget.h"
#include "toolkit/Window/WidgetSizeFactory.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QStyle>

namespace Tovrel {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("Tovrel::CWindowTitle", text);
}

QarvelGUIToolKit::CToolButton* TitleButton(const char* name, QWidget* parent)
{
    auto* button = new QarvelGUIToolKit::CToolButton(parent);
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
    m_pLabelTitle->setFixedSize(60, 38);
    m_pLayout->addWidget(m_pLabelTitle);
    m_pLayout->addStretch(1);

    auto* block = new QarvelGUIToolKit::CWidget(this);
    auto* blockLayout = new QHBoxLayout(block);
    blockLayout->setContentsMargins(0, 3, 0, 3);
    blockLayout->setSpacing(0);
    m_pBtnMinimize = TitleButton("m_pBtnMinimize", block);
    m_pBtnMinimize->setToolTip(Tr("Minimize"));
    m_pBtnSize = TitleButton("m_pBtnSize", block);
    m_pBtnSize->setToolTip(Tr("Maximize"));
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
    connect(this, &CWindowTitle::SignalWndSizeStatusChanged, this, &CWindowTitle::OnUpdateSize,
            Qt::QueuedConnection);
}

void CWindowTitle::InsertTitleWidget(QWidget* widget)
{
    if (!widget)
        return;
    m_pLayout->insertWidget(1, widget);
    if (QLayoutItem* stretch = m_pLayout->itemAt(2); stretch && stretch->spacerItem()) {
        m_pLayout->takeAt(2);
        delete stretch;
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
    QWidget* window = QarvelGUIToolKit::GetIndependentWindow(this);
    if (!window)
        return;
    auto* factory = dynamic_cast<QarvelGUIToolKit::CWidgetSizeFactory*>(window);
    const bool big = factory ? (factory->IsFullScreen(window) || factory->IsMaximized(window))
                             : (window->isMaximized() || window->isFullScreen());
    m_pBtnSize->setObjectName(big ? QStringLiteral("m_pBtnSizeRestore") : QStringLiteral("m_pBtnSize"));
    m_pBtnSize->setToolTip(big ? Tr("Restore Down") : Tr("Maximize"));
    style()->unpolish(m_pBtnSize);
    style()->polish(m_pBtnSize);
    m_pBtnSize->update();
}

} // namespace Tovrel
