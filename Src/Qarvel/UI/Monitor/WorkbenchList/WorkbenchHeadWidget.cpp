/*
 * Builds the point selector's strip of three entries and its drop-down button, and keeps both in
 * step with the selected point. SetPoints stores the list and rebuilds the popup. Every later
 * selection, whether from an entry click, a popup click, SelectPoint or the owner, goes through
 * SetCurrentIndex. SetCurrentIndex moves the three-entry window with UpdateLabels and emits
 * SignalWorkbench and SignalIndex. Entries carry a point's iIndex, which selection uses as a
 * position in the list.
 */
#include "Monitor/WorkbenchList/WorkbenchHeadWidget.h"

#include "Common/IconWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "Monitor/WorkbenchList/WorkbenchWidget.h"

#include <QAbstractButton>
#include <QScreen>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QToolButton>

namespace Qarvel {

CWorkbenchHeadWidget::CWorkbenchHeadWidget(QWidget* parent) : QWidget(parent)
{
    SetupUi();
    m_strNormalStyle = QStringLiteral("font:Normal 14px Helvetica; color: rgb(211,217,230);");
    m_strSelectedStyle = QStringLiteral("font:Bold 16px Helvetica; color: rgb(242,242,242);");

    // Underlines start hidden, and HighlightLabel shows only the one under the selected entry.
    // Each entry's click lands in OnBtnClicked, which reads the entry back through sender().
    for (CIconWidget* entry : {m_pWidgetLeft, m_pWidgetMiddle, m_pWidgetRight}) {
        entry->SetLineVisible(false);
        connect(entry, &CIconWidget::SignalMouseClicked, this, &CWorkbenchHeadWidget::OnBtnClicked);
    }
    connect(m_pBtnDropDown, &QToolButton::clicked, this, &CWorkbenchHeadWidget::OnBtnDropDownClicked);
}

CWorkbenchHeadWidget::~CWorkbenchHeadWidget() = default;

void CWorkbenchHeadWidget::SetupUi()
{
    setObjectName(QStringLiteral("CWorkbenchHeadWidget"));
    resize(652, 408);

    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(0, 0, 0, 0);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    const QMargins defaults = horizontalLayout->contentsMargins();
    horizontalLayout->setContentsMargins(0, defaults.top(), 20, defaults.bottom());
    // Spacers on both sides centre the entries in column 0. Column 0 takes all the stretch, so the
    // 30 px drop-down button stays at the right edge.
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto makeEntry = [this](const char* name) {
        auto* entry = new CIconWidget(this);
        entry->setObjectName(QLatin1String(name));
        entry->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        horizontalLayout->addWidget(entry);
        return entry;
    };
    m_pWidgetLeft = makeEntry("m_pWidgetLeft");
    m_pWidgetMiddle = makeEntry("m_pWidgetMiddle");
    m_pWidgetRight = makeEntry("m_pWidgetRight");
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    gridLayout->addLayout(horizontalLayout, 0, 0);

    m_pBtnDropDown = new QToolButton(this);
    m_pBtnDropDown->setObjectName(QStringLiteral("m_pBtnDropDown"));
    m_pBtnDropDown->setMinimumSize(30, 30);
    m_pBtnDropDown->setMaximumSize(30, 30);
    m_pBtnDropDown->setArrowType(Qt::NoArrow);
    gridLayout->addWidget(m_pBtnDropDown, 0, 1);
    gridLayout->setColumnStretch(0, 1);
}

// Any position other than 0, 1 or 2 gives nullptr, which HighlightLabel checks for.
CIconWidget* CWorkbenchHeadWidget::Entry(int iPos) const
{
    switch (iPos) {
    case 0:
        return m_pWidgetLeft;
    case 1:
        return m_pWidgetMiddle;
    case 2:
        return m_pWidgetRight;
    default:
        return nullptr;
    }
}

void CWorkbenchHeadWidget::SetPoints(const std::vector<WorkbenchPoint>& points)
{
    m_vecPoints = points;

    // The old popup was built from the old list, so it is disconnected and deleted late rather
    // than reused.
    if (m_pWorkbenchWidget) {
        disconnect(m_pWorkbenchWidget, &CWorkbenchWidget::SignalBtnClicked, this, &CWorkbenchHeadWidget::OnSelecledClicked);
        m_pWorkbenchWidget->hide();
        m_pWorkbenchWidget->deleteLater();
        m_pWorkbenchWidget = nullptr;
    }

    const std::size_t count = m_vecPoints.size();
    // Entries are shown up to the number of points, at most three. With no points no popup is
    // built and the stored selection is left as it was.
    m_pWidgetLeft->setVisible(count >= 1);
    m_pWidgetMiddle->setVisible(count >= 2);
    m_pWidgetRight->setVisible(count >= 3);
    if (count == 0)
        return;

    m_pWorkbenchWidget = new CWorkbenchWidget(m_vecPoints, this);
    connect(m_pWorkbenchWidget, &CWorkbenchWidget::SignalBtnClicked, this, &CWorkbenchHeadWidget::OnSelecledClicked);
    connect(this, &CWorkbenchHeadWidget::SignalIndex, m_pWorkbenchWidget, &CWorkbenchWidget::SignalSelected);
    // Selecting the first point emits SignalWorkbench with bClicked false, so the owner loads it
    // as not picked by the user.
    SetCurrentIndex(0, false);
}

bool CWorkbenchHeadWidget::SelectPoint(int iX, int iY, bool bClicked)
{
    for (const WorkbenchPoint& point : m_vecPoints) {
        if (point.iX == iX && point.iY == iY) {
            SetCurrentIndex(point.iIndex, bClicked);
            return true;
        }
    }
    return false;
}

void CWorkbenchHeadWidget::SetCurrentIndex(int iIndex, bool bClicked)
{
    if (iIndex < 0 || iIndex >= static_cast<int>(m_vecPoints.size()))
        return;
    m_iCurrentIndex = iIndex;
    UpdateLabels(iIndex);
    const WorkbenchPoint& point = m_vecPoints[static_cast<std::size_t>(iIndex)];
    // SignalWorkbench goes out before SignalIndex, and SignalIndex is forwarded to the popup's
    // SignalSelected.
    emit SignalWorkbench(point.iX, point.iY, bClicked);
    emit SignalIndex(m_iCurrentIndex);
}

void CWorkbenchHeadWidget::SetDropDownVisible(bool bVisible)
{
    m_pBtnDropDown->setVisible(bVisible);
}

void CWorkbenchHeadWidget::UpdateLabels(int iIndex)
{
    const int count = static_cast<int>(m_vecPoints.size());
    if (iIndex < 0 || count == 0)
        return;

    // Picks the first point shown and the entry holding the selection. Indices 0 and 1 stay at
    // their own entry, later ones move to the middle entry, and the last moves to the right entry.
    // With 5 points, index 2 shows points 1 to 3 at place 1 and index 4 shows points 2 to 4 at
    // place 2. With 3 points, index 2 gives first 0 and place 2.
    int first = 0;
    int place = iIndex;
    if (iIndex > 1) {
        if (iIndex < count - 1) {
            first = iIndex - 1;
            place = 1;
        } else {
            first = iIndex - 2;
            place = 2;
        }
    }
    for (int pos = 0; pos < 3; ++pos) {
        CIconWidget* entry = Entry(pos);
        const int at = first + pos;
        // Hidden entries and positions past the list keep their old content. With two points, the
        // right entry is hidden and skipped.
        if (entry->isHidden() || at < 0 || at >= count)
            continue;
        const WorkbenchPoint& point = m_vecPoints[static_cast<std::size_t>(at)];
        entry->SetIndex(point.iIndex);
        entry->SetIconText(point.strName);
        entry->SetText(QStringLiteral("(%1,%2)").arg(point.iX).arg(point.iY));
    }
    HighlightLabel(place);
}

void CWorkbenchHeadWidget::HighlightLabel(int iPos)
{
    // Visible entries go back to the normal style, then only the entry at iPos is underlined and
    // restyled. An iPos outside 0 to 2 leaves every underline hidden.
    for (int pos = 0; pos < 3; ++pos) {
        CIconWidget* entry = Entry(pos);
        if (!entry->isHidden())
            entry->setStyleSheet(m_strNormalStyle);
    }
    for (int pos = 0; pos < 3; ++pos)
        Entry(pos)->SetLineVisible(pos == iPos);
    if (CIconWidget* entry = Entry(iPos))
        entry->setStyleSheet(m_strSelectedStyle);
}

// The parameter is ignored, because the point comes from the sender's index set in UpdateLabels.
// Other senders are dropped.
void CWorkbenchHeadWidget::OnBtnClicked(int /*iIndex*/)
{
    auto* entry = qobject_cast<CIconWidget*>(sender());
    if (!entry || (entry != m_pWidgetLeft && entry != m_pWidgetMiddle && entry != m_pWidgetRight))
        return;
    SetCurrentIndex(entry->GetIndex(), true);
}

void CWorkbenchHeadWidget::OnBtnDropDownClicked()
{
    auto* button = qobject_cast<QAbstractButton*>(sender());
    if (!m_pWorkbenchWidget || !button)
        return;

    // The height is adjusted first because placement uses it. The popup's right edge lines up with
    // the button and its top sits 20 px below it. It is then pulled inside the main window's
    // screen, or this widget's screen, with a 10 px margin.
    m_pWorkbenchWidget->AdjustHeight();
    QPoint pt(button->x() + button->width() - m_pWorkbenchWidget->width(), button->y() + button->height() + 20);
    pt = mapToGlobal(pt);

    QWidget* mainWindow = CDetailsDialogMgr::MainWindow();
    QScreen* shown = (mainWindow ? mainWindow : this)->screen();
    const QRect screen = shown ? shown->geometry() : QRect();
    if (pt.x() + m_pWorkbenchWidget->width() > screen.right())
        pt.setX(screen.right() - m_pWorkbenchWidget->width() - 10);
    if (pt.y() + m_pWorkbenchWidget->height() > screen.bottom())
        pt.setY(screen.bottom() - m_pWorkbenchWidget->height() - 10);

    m_pWorkbenchWidget->move(pt);
    m_pWorkbenchWidget->show();
}

void CWorkbenchHeadWidget::OnSelecledClicked(int iIndex)
{
    SetCurrentIndex(iIndex, true);
}

void CWorkbenchHeadWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Before any selection the index is -1, and UpdateLabels does nothing.
    UpdateLabels(m_iCurrentIndex);
}

} // namespace Qarvel
