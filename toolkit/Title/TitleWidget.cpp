/*
 * Lays out a title-bar row: a hidden icon label, a title label that takes the spare width, and
 * then anything the owner appends. The setters pass straight to the labels and the layout. The
 * labels' object names let a style sheet address them.
 */
#include "TitleWidget.h"

#include "TitleLabel.h"

#include <QHBoxLayout>
#include <QLabel>

namespace QarvelGUIToolKit {

CTitleWidget::CTitleWidget(QWidget* parent)
    : CFancyTitle(parent)
    , m_pIconLabel(new QLabel(this))
    , m_pTitleLabel(new CTitleLabel(this))
    , m_pLayout(new QHBoxLayout(this))
{
    m_pIconLabel->setObjectName(QStringLiteral("pIconLabel"));
    m_pIconLabel->hide();
    m_pTitleLabel->setObjectName(QStringLiteral("pTitleLabel"));
    // The title label expands with stretch 1, while appended widgets get stretch 0. So the title
    // alone grows, and the other widgets keep their size hints.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(0);
    m_pTitleLabel->setSizePolicy(policy);
    m_pLayout->addWidget(m_pIconLabel);
    m_pLayout->addWidget(m_pTitleLabel);
}

CTitleWidget::~CTitleWidget() = default;

void CTitleWidget::AddWidget(QWidget* widget)
{
    m_pLayout->addWidget(widget, 0);
}

void CTitleWidget::AddLayout(QLayout* layout)
{
    m_pLayout->addLayout(layout, 0);
}

QString CTitleWidget::GetTitle() const
{
    return m_pTitleLabel->GetTitleText();
}

void CTitleWidget::SetTitle(const QString& title)
{
    m_pTitleLabel->SetTitleText(title);
}

void CTitleWidget::SetTitleIcon(const QPixmap& pixmap)
{
    m_pIconLabel->setVisible(!pixmap.isNull());
    m_pIconLabel->setPixmap(pixmap);
}

void CTitleWidget::SetTitlePixmap(const QPixmap& pixmap)
{
    // A title pixmap is painted in place of the title text, as CTitleLabel::paintEvent does.
    m_pTitleLabel->setPixmap(pixmap);
}

void CTitleWidget::SetTitlePixmapAlignment(Qt::Alignment alignment)
{
    // With centred alignment, this also makes the title label centre its content on the whole bar.
    m_pTitleLabel->setAlignment(alignment);
}

void CTitleWidget::SetLayoutContentsMargins(int left, int top, int right, int bottom)
{
    m_pLayout->setContentsMargins(left, top, right, bottom);
}

void CTitleWidget::SetLayoutSpacing(int spacing)
{
    m_pLayout->setSpacing(spacing);
}

} // namespace QarvelGUIToolKit
