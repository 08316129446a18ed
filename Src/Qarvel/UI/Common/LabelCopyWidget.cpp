/*
 * Keeps the full text in a field and shows only an elided copy in the label, redone whenever the
 * text or the width changes. The copy button always takes the stored full text.
 */
#include "Common/LabelCopyWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace Qarvel {

CLabelCopyWidget::CLabelCopyWidget(const QString& text, bool copyVisible, QWidget* parent)
    : QarvelGUIToolKit::CWidget(parent)
{
    BuildForm();
    SetCopyVisible(copyVisible);
    // SetText runs last, so the button ends up shown only when the text is not empty, whatever
    // copyVisible said.
    SetText(text);
}

CLabelCopyWidget::CLabelCopyWidget(QWidget* parent) : QarvelGUIToolKit::CWidget(parent)
{
    BuildForm();
    m_pBtnCopy->hide();
}

void CLabelCopyWidget::BuildForm()
{
    setObjectName(QStringLiteral("CLabelCopyWidget"));
    resize(170, 41);
    QGridLayout* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_pLabelText = new QLabel(this);
    m_pLabelText->setObjectName(QStringLiteral("m_pLabelText"));
    m_pLabelText->setMinimumWidth(1);
    // An ignored horizontal size policy keeps long text from widening the widget; fitting the text
    // is left to the elision.
    m_pLabelText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pBtnCopy = new QPushButton(this);
    m_pBtnCopy->setObjectName(QStringLiteral("m_pBtnCopy"));
    m_pBtnCopy->setFixedSize(24, 24);
    grid->addWidget(m_pLabelText, 0, 0);
    grid->addWidget(m_pBtnCopy, 0, 1);
    m_pBtnCopy->setToolTip(QCoreApplication::translate("Qarvel::CLabelCopyWidget", "Copy"));
    connect(m_pBtnCopy, &QPushButton::clicked, this, &CLabelCopyWidget::OnClicked);
}

void CLabelCopyWidget::SetText(const QString& text)
{
    m_strText = text;
    m_pLabelText->setToolTip(text);
    m_pBtnCopy->setVisible(!text.isEmpty());
    Elide();
}

void CLabelCopyWidget::Elide()
{
    const QFontMetrics metrics(m_pLabelText->font());
    // The text is cut to the label's present width. For example, a 300-character path in a 150 px
    // label ends in an ellipsis, while the tool tip and the clipboard keep all of it.
    m_pLabelText->setText(metrics.elidedText(m_strText, Qt::ElideRight, m_pLabelText->width()));
}

void CLabelCopyWidget::SetCopyVisible(bool visible)
{
    m_pBtnCopy->setVisible(visible);
}

void CLabelCopyWidget::SetTextFont(const QFont& font)
{
    m_pLabelText->setFont(font);
}

void CLabelCopyWidget::SetContentsMargins(int left, int top, int right, int bottom)
{
    // These are the margins of the widget itself, around both the label and the button.
    setContentsMargins(left, top, right, bottom);
}

void CLabelCopyWidget::OnClicked()
{
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setText(m_strText, QClipboard::Clipboard);
}

void CLabelCopyWidget::resizeEvent(QResizeEvent* event)
{
    QarvelGUIToolKit::CWidget::resizeEvent(event);
    Elide();
}

} // namespace Qarvel
