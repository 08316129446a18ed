/*
 * Builds the tab from two centred labels in an inner column and a hidden underline below it, and
 * changes the look by choosing which stored icon and caption colour to draw. Enter, leave and show
 * events and SetSelected call the Apply helpers. While the tab is selected, ApplyNormal hands over
 * to ApplyPressed and ApplyHover does nothing, so a selected tab keeps its pressed look under the
 * mouse. A press only emits the index; the owner decides the selection.
 */
#include "Common/IconWidget.h"

#include "toolkit/Label/Label.h"

#include <QFrame>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace Qarvel {

CIconWidget::CIconWidget(QWidget* parent) : QarvelGUIToolKit::CWidget(parent)
{
    setObjectName(QStringLiteral("CIconWidget"));
    QVBoxLayout* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pVerticalLayout = new QVBoxLayout;
    m_pVerticalLayout->setObjectName(QStringLiteral("m_pVerticalLayout"));
    m_pVerticalLayout->setSpacing(0);
    // Only the inner column gets the 4 px side margins. SetContentsMargins changes these, not the
    // outer layout that also holds the underline.
    m_pVerticalLayout->setContentsMargins(4, -1, 4, -1);
    m_pLabelIcon = new QarvelGUIToolKit::CLabel(this);
    m_pLabelIcon->setObjectName(QStringLiteral("m_pLabelIcon"));
    m_pLabelIcon->setAlignment(Qt::AlignCenter);
    m_pLabel = new QarvelGUIToolKit::CLabel(this);
    m_pLabel->setObjectName(QStringLiteral("m_pLabel"));
    m_pLabel->setAlignment(Qt::AlignCenter);
    m_pVerticalLayout->addWidget(m_pLabelIcon);
    m_pVerticalLayout->addWidget(m_pLabel);
    outer->addLayout(m_pVerticalLayout);
    m_pLine = new QFrame(this);
    m_pLine->setObjectName(QStringLiteral("m_pLine"));
    m_pLine->setFrameShape(QFrame::HLine);
    m_pLine->setFrameShadow(QFrame::Sunken);
    outer->addWidget(m_pLine);
    m_pLine->hide();
    ApplyNormal();
}

void CIconWidget::SetText(const QString& text)
{
    m_strText = text;
    m_pLabel->setText(text);
    m_pLabel->setToolTip(text);
}

void CIconWidget::SetIconText(const QString& text)
{
    m_strIconText = text;
    m_pLabelIcon->setText(text);
    m_pLabelIcon->setToolTip(text);
}

void CIconWidget::SetSelected(bool selected)
{
    if (selected == m_bSelected)
        return;
    m_bSelected = selected;
    if (selected)
        ApplyPressed();
    else
        ApplyNormal();
}

void CIconWidget::SetLineVisible(bool visible)
{
    m_pLine->setVisible(visible);
}

void CIconWidget::SetContentsMargins(int left, int top, int right, int bottom)
{
    m_pVerticalLayout->setContentsMargins(left, top, right, bottom);
}

void CIconWidget::ShowIcon(const QIcon& icon)
{
    // The pixmap is cut to the label's size at the moment of the call, so the icon is redrawn on
    // each show and each change of look.
    m_pLabelIcon->setPixmap(icon.pixmap(m_pLabelIcon->width(), m_pLabelIcon->height(), QIcon::Normal, QIcon::Off));
}

void CIconWidget::ShowCaption(const QColor& color, int pixelSize, bool bold)
{
    // An unset colour leaves both palette and font as they are, so a tab that the skin gave no
    // colours keeps its default caption.
    if (!color.isValid())
        return;
    QPalette palette = m_pLabel->palette();
    palette.setColor(QPalette::WindowText, color);
    m_pLabel->setPalette(palette);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    m_pLabel->setFont(font);
}

void CIconWidget::ApplyNormal()
{
    // While the icon label shows text, the normal look changes nothing, neither the icon nor the
    // caption.
    if (!m_strIconText.isEmpty())
        return;
    if (m_bSelected)
        return ApplyPressed();
    ShowIcon(m_normalIcon);
    ShowCaption(m_normalColor, 13, false);
}

void CIconWidget::ApplyHover()
{
    if (m_bSelected)
        return;
    if (m_strIconText.isEmpty())
        ShowIcon(m_hoverIcon);
    ShowCaption(m_hoverColor, 13, false);
}

void CIconWidget::ApplyPressed()
{
    if (m_strIconText.isEmpty())
        ShowIcon(m_pressedIcon);
    // The selected caption is 14 px and bold, one pixel larger than the 13 px of the normal and
    // hovered looks.
    ShowCaption(m_pressedColor, 14, true);
}

void CIconWidget::enterEvent(QEvent* event)
{
    QarvelGUIToolKit::CWidget::enterEvent(event);
    ApplyHover();
}

void CIconWidget::leaveEvent(QEvent* event)
{
    QarvelGUIToolKit::CWidget::leaveEvent(event);
    ApplyNormal();
}

void CIconWidget::showEvent(QShowEvent* event)
{
    QarvelGUIToolKit::CWidget::showEvent(event);
    ApplyNormal();
}

void CIconWidget::mousePressEvent(QMouseEvent* /*event*/)
{
    emit SignalMouseClicked(m_nIndex);
}

} // namespace Qarvel
