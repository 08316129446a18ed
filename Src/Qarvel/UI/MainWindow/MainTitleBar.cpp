/*
 * Builds a one-row title bar: the title label at the left, a stretch, and a close button whose
 * click is passed on unchanged as SignalCloseRequested, so any confirmation is up to the receiver.
 */
#include "MainWindow/MainTitleBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace Qarvel {

CMainTitleBar::CMainTitleBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("m_pTitleWindow"));
    setMinimumHeight(30);
    setAttribute(Qt::WA_StyledBackground);
    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setContentsMargins(10, 0, 4, 0);
    m_pLabelTitle = new QLabel(this);
    m_pLabelTitle->setObjectName(QStringLiteral("m_pLabelTitle"));
    m_pLayout->addWidget(m_pLabelTitle);
    m_pLayout->addStretch(1);
    m_pBtnClose = new QToolButton(this);
    m_pBtnClose->setObjectName(QStringLiteral("m_pBtnClose"));
    m_pBtnClose->setText(QStringLiteral("✕"));
    m_pLayout->addWidget(m_pBtnClose);
    connect(m_pBtnClose, &QToolButton::clicked, this, &CMainTitleBar::SignalCloseRequested);
}

void CMainTitleBar::SetTitle(const QString& title)
{
    m_pLabelTitle->setText(title);
}

void CMainTitleBar::SetCenterWidget(QWidget* widget)
{
    // The layout holds the label (0), the stretch (1) and the close button (2), so inserting at 2
    // puts the widget after the stretch, just left of the close button.
    m_pLayout->insertWidget(2, widget);
}

} // namespace Qarvel
