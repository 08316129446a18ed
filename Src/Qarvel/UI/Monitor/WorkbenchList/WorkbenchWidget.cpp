/*
 * Builds the point selector's popup, a frameless Qt::Popup of fixed width. CWorkbenchWidget places
 * one CWorkbenchLabel per point in a wrapping flow layout and relays each label's click as
 * SignalBtnClicked with the point's index. It also fans SignalSelected out to every label, and
 * each label compares that index with its own to mark or unmark itself. Labels change their look
 * only through the "selected" and "bHover" properties, repolishing after each change so the skin's
 * selectors apply. AdjustHeight sets the popup's height from the wrapped labels.
 */
#include "Monitor/WorkbenchList/WorkbenchWidget.h"

#include "toolkit/Label/Label.h"
#include "toolkit/Layout/FlowLayout.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QStyle>
#include <QVariant>

namespace Qarvel {

CWorkbenchLabel::CWorkbenchLabel(int iIndex, const QString& name, const QString& coordinates, QWidget* parent)
    : QWidget(parent), m_iIndex(iIndex)
{
    // Without WA_StyledBackground a plain QWidget ignores the style sheet's background, so the
    // selected and hover looks would not paint.
    setAttribute(Qt::WA_StyledBackground, true);
    // Both properties start false, so the skin's selectors match a defined value from the first
    // paint on.
    setProperty("selected", false);
    setProperty("bHover", false);

    m_pLabelLeft = new QarvelGUIToolKit::CLabel(name, this);
    m_pLabelLeft->setObjectName(QStringLiteral("m_pLabelLeft"));
    m_pLabelLeft->setAlignment(Qt::AlignRight | Qt::AlignHCenter);
    m_pLabelRight = new QarvelGUIToolKit::CLabel(coordinates, this);
    m_pLabelRight->setObjectName(QStringLiteral("m_pLabelRight"));
    m_pLabelRight->setAlignment(Qt::AlignLeft | Qt::AlignHCenter);

    // Both halves share one tooltip of name plus coordinates, so hovering either half shows the
    // whole point.
    const QString tip = name + coordinates;
    m_pLabelLeft->setToolTip(tip);
    m_pLabelRight->setToolTip(tip);

    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setSpacing(0);
    m_pLayout->setContentsMargins(6, 0, 6, 0);
    m_pLayout->addWidget(m_pLabelLeft);
    m_pLayout->addWidget(m_pLabelRight);

    // A click on either half reports the same index.
    connect(m_pLabelLeft, &QarvelGUIToolKit::CLabel::SignalMouseClicked, this, &CWorkbenchLabel::OnBtnClicked);
    connect(m_pLabelRight, &QarvelGUIToolKit::CLabel::SignalMouseClicked, this, &CWorkbenchLabel::OnBtnClicked);
}

CWorkbenchLabel::~CWorkbenchLabel() = default;

void CWorkbenchLabel::OnBtnClicked()
{
    emit SignalBtnClicked(m_iIndex);
}

void CWorkbenchLabel::OnSetSelected(int i)
{
    // Every label receives the same index. Only the label whose index matches becomes selected,
    // and all the others clear, so the former selection needs no tracking.
    setProperty("selected", i == m_iIndex);
    Repolish();
}

void CWorkbenchLabel::SetHover(bool bHover)
{
    setProperty("bHover", bHover);
    Repolish();
}

void CWorkbenchLabel::Repolish()
{
    // The style sheet selects on the properties; polishing again applies the new value.
    QStyle* s = style();
    s->unpolish(this);
    s->polish(this);
    // The inner labels are repolished too, so rules keyed on this widget's properties reach them
    // as well.
    for (QWidget* label : {static_cast<QWidget*>(m_pLabelLeft), static_cast<QWidget*>(m_pLabelRight)}) {
        label->style()->unpolish(label);
        label->style()->polish(label);
    }
    update();
}

void CWorkbenchLabel::enterEvent(QEvent* event)
{
    SetHover(true);
    QWidget::enterEvent(event);
}

void CWorkbenchLabel::leaveEvent(QEvent* event)
{
    SetHover(false);
    QWidget::leaveEvent(event);
}

QSize CWorkbenchLabel::sizeHint() const
{
    // Each half is fixed to its text's advance in its own font. The hint is both widths plus the 6
    // px side margins, so 80 and 60 px of text give 152. The height is taken from the left half's
    // current height.
    m_pLabelLeft->setFixedWidth(QFontMetrics(m_pLabelLeft->font()).horizontalAdvance(m_pLabelLeft->text()));
    m_pLabelRight->setFixedWidth(QFontMetrics(m_pLabelRight->font()).horizontalAdvance(m_pLabelRight->text()));
    const QMargins margins = m_pLayout->contentsMargins();
    return QSize(m_pLabelLeft->width() + m_pLabelRight->width() + margins.left() + margins.right(),
                 m_pLabelLeft->height());
}

CWorkbenchWidget::CWorkbenchWidget(const std::vector<WorkbenchPoint>& points, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedWidth(kWidth);
    m_pFlowLayout = new QarvelGUIToolKit::CFlowLayout(this, 0, 1, 10);
    m_pFlowLayout->setContentsMargins(10, 14, 10, 16);

    // Each label is parented to the popup and wired both ways: its click is relayed unchanged, and
    // SignalSelected reaches its OnSetSelected.
    for (const WorkbenchPoint& point : points) {
        auto* label = new CWorkbenchLabel(point.iIndex, point.strName,
                                          QStringLiteral("(%1, %2)").arg(point.iX).arg(point.iY), this);
        label->setFixedHeight(20);
        connect(label, &CWorkbenchLabel::SignalBtnClicked, this, &CWorkbenchWidget::SignalBtnClicked);
        connect(this, &CWorkbenchWidget::SignalSelected, label, &CWorkbenchLabel::OnSetSelected);
        m_pFlowLayout->addWidget(label);
    }
}

CWorkbenchWidget::~CWorkbenchWidget() = default;

void CWorkbenchWidget::AdjustHeight()
{
    // The width is fixed to kWidth in the constructor, so the flow layout's height for that width
    // is what all the labels need once they have wrapped.
    setFixedHeight(m_pFlowLayout->heightForWidth(kWidth));
}

void CWorkbenchWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
}

} // namespace Qarvel
