/*
 * Builds one option row: a check box, a text label and a spacer in a single grid row, so the box
 * and text stay on the left and the spacer takes the rest of the width. The box's integer state
 * goes through OnCheckedStateChanged, which turns it into a boolean signal. A press on the row
 * itself is first handled by the base class and then reported as a click.
 */
#include "Tovrel/UI/MainWindow/OptionWidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>

namespace Tovrel {

COptionWidget::COptionWidget(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("COptionWidget"));
    // Default size only; the layout decides the real geometry once the row is placed in a parent.
    resize(239, 38);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    m_pCheckBox = new QCheckBox(this);
    m_pCheckBox->setObjectName(QStringLiteral("m_pCheckBox"));
    gridLayout->addWidget(m_pCheckBox, 0, 0);
    m_pLabelText = new QLabel(this);
    m_pLabelText->setObjectName(QStringLiteral("m_pLabelText"));
    gridLayout->addWidget(m_pLabelText, 0, 1);
    // The expanding spacer in column 2 takes all spare width, so the box and the text stay
    // together on the left.
    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);

    // A plain QWidget subclass paints a style-sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    gridLayout->setVerticalSpacing(0);
    gridLayout->setHorizontalSpacing(10);
    // These values replace the zeros set above: a 10 px left margin and 10 px between the box and
    // the text.
    gridLayout->setContentsMargins(10, 0, 0, 0);
    // stateChanged fires only when the state really changes, so ticking an already ticked box
    // emits nothing.
    connect(m_pCheckBox, &QCheckBox::stateChanged, this, &COptionWidget::OnCheckedStateChanged);
}

void COptionWidget::SetChecked(bool checked)
{
    m_pCheckBox->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void COptionWidget::SetText(const QString& text)
{
    m_pLabelText->setText(text);
    m_pLabelText->setToolTip(text);
}

void COptionWidget::OnCheckedStateChanged(int state)
{
    // Only Qt::Checked gives true; Unchecked and PartiallyChecked both give false.
    emit SignalCheckedState(state == Qt::Checked);
}

void COptionWidget::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first, then the click is reported.
    QWidget::mousePressEvent(event);
    emit SignalMouseClicked();
}

} // namespace Tovrel
