/*
 * Provides the dashboard's display widgets. The title widget stacks a title label over a content
 * area that holds one widget in a grid with no margins. The number widget places an icon beside a
 * number over a caption. The bar widget lines up a slider, a name and a number; its slider follows
 * the number against a maximum set separately, and with hover enabled, entering or leaving swaps
 * bold and normal fonts, forwards the event to its children and reports it by signal. The ring
 * graph draws sectors as wedges around its centre, enlarges the hovered one and finds the sector
 * under the pointer by angle.
 */
#include "ControlCenter/Dashboard/DashboardBlocks.h"

#include <QApplication>
#include <QConicalGradient>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Qarvel {

namespace {

// A decimal text as a number; 0 when it is empty or not one.
int Number(const QString& text)
{
    // The text is trimmed before parsing, so " 12 " gives 12, while "", "abc" or "12%" give 0.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// ---- title widget ----------------------------------------------------------------------

CDashboardTitleWidget::CDashboardTitleWidget(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CDashboardTitleWidget"));
    // This is only the initial size; a parent layout resizes the widget.
    resize(679, 393);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(8);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pLabelTitle = new QLabel(this);
    m_pLabelTitle->setObjectName(QStringLiteral("m_pLabelTitle"));
    m_pLine = new QFrame(this);
    m_pLine->setObjectName(QStringLiteral("m_pLine"));
    m_pLine->setFrameShape(QFrame::HLine);
    m_pLine->setFrameShadow(QFrame::Sunken);
    m_pWidgetContent = new QWidget(this);
    m_pWidgetContent->setObjectName(QStringLiteral("m_pWidgetContent"));
    layout->addWidget(m_pLabelTitle);
    layout->addWidget(m_pLine);
    layout->addWidget(m_pWidgetContent);
    m_pLine->hide();
}

void CDashboardTitleWidget::SetTitle(const QString& title)
{
    m_pLabelTitle->setText(title);
}

// Reparents the widget into the content area, where a grid with no margins or spacing makes it
// fill the space under the title.
void CDashboardTitleWidget::SetContentWidget(QWidget* widget)
{
    auto* grid = new QGridLayout(m_pWidgetContent);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    widget->setParent(m_pWidgetContent);
    grid->addWidget(widget);
}

// ---- number block ----------------------------------------------------------------------

CDashboardNumWidget::CDashboardNumWidget(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CDashboardNumWidget"));
    resize(622, 454);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(10);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pLabelIcon = new QLabel(this);
    m_pLabelIcon->setObjectName(QStringLiteral("m_pLabelIcon"));
    m_pWidgetText = new QWidget(this);
    m_pWidgetText->setObjectName(QStringLiteral("m_pWidgetText"));
    layout->addWidget(m_pLabelIcon);
    layout->addWidget(m_pWidgetText);
    auto* text = new QVBoxLayout(m_pWidgetText);
    text->setObjectName(QStringLiteral("verticalLayout"));
    text->setSpacing(0);
    text->setContentsMargins(0, 0, 0, 0);
    m_pLabelNum = new QLabel(m_pWidgetText);
    m_pLabelNum->setObjectName(QStringLiteral("m_pLabelNum"));
    // The number sits at the bottom of its cell and the caption at the top of its own, so the two
    // meet in the middle of the text column.
    m_pLabelNum->setAlignment(Qt::AlignBottom | Qt::AlignHCenter);
    m_pLabelName = new QLabel(m_pWidgetText);
    m_pLabelName->setObjectName(QStringLiteral("m_pLabelName"));
    m_pLabelName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text->addWidget(m_pLabelNum);
    text->addWidget(m_pLabelName);
    // WA_StyledBackground lets a style sheet paint the background of this plain QWidget.
    setAttribute(Qt::WA_StyledBackground);
}

QString CDashboardNumWidget::Name() const
{
    return m_pLabelName->text();
}

QString CDashboardNumWidget::Value() const
{
    return m_pLabelNum->text();
}

void CDashboardNumWidget::OnShowIcon(bool bShow)
{
    m_pLabelIcon->setVisible(bShow);
}

void CDashboardNumWidget::OnSetNum(QString strName, QString strValue)
{
    m_pLabelName->setText(strName);
    m_pLabelNum->setText(strValue);
}

void CDashboardNumWidget::OnSetName(QString strName)
{
    m_pLabelName->setText(strName);
}

void CDashboardNumWidget::OnSetValue(QString strValue)
{
    m_pLabelNum->setText(strValue);
}

void CDashboardNumWidget::OnSetIcon(QPixmap pixmap)
{
    m_pLabelIcon->setPixmap(pixmap);
}

void CDashboardNumWidget::OnSetNameTextAlignment(Qt::Alignment alignment)
{
    m_pLabelName->setAlignment(alignment);
}

void CDashboardNumWidget::SetNameWraps(bool wraps)
{
    m_pLabelName->setWordWrap(wraps);
}

// ---- bar -------------------------------------------------------------------------------

CDashboardBarGraph::CDashboardBarGraph(QWidget* parent) : QWidget(nullptr)
{
    // The widget is made without a parent and takes the given parent only after its children,
    // layout and fonts exist.
    m_pLabelNum = new QLabel(this);
    m_pLabelNum->setObjectName(QStringLiteral("m_pLabelNum"));
    m_pLabelNum->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pLabelName = new QLabel(this);
    m_pLabelName->setObjectName(QStringLiteral("m_pLabelName"));
    m_pLabelName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pSliderIcon = new QSlider(Qt::Horizontal, this);
    m_pSliderIcon->setObjectName(QStringLiteral("m_pSliderIcon"));
    // Zero steps mean arrow keys, page keys and the wheel move the slider by nothing, so only
    // OnSetNum changes its value. The range stays 0..99 until OnSetMaxNum sets a maximum.
    m_pSliderIcon->setPageStep(0);
    m_pSliderIcon->setSingleStep(0);
    m_pSliderIcon->setRange(0, 99);
    // All three parts expand, so they share the row's width.
    for (QWidget* w : {static_cast<QWidget*>(m_pLabelNum), static_cast<QWidget*>(m_pLabelName),
                       static_cast<QWidget*>(m_pSliderIcon)})
        w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setSpacing(0);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->addWidget(m_pSliderIcon);
    m_pLayout->addWidget(m_pLabelName);
    m_pLayout->addWidget(m_pLabelNum);
    // The hover fonts use weight 75 (bold) and the normal fonts the same family at weight 50: 14
    // px for the number and 13 px for the name.
    m_fontNumHover.setPixelSize(14);
    m_fontNumHover.setFamily(QStringLiteral("Helvetica"));
    m_fontNumHover.setWeight(75);
    m_fontNumNormal = m_fontNumHover;
    m_fontNumNormal.setWeight(50);
    m_fontNameHover.setPixelSize(13);
    m_fontNameHover.setFamily(QStringLiteral("Microsoft YaHei"));
    m_fontNameHover.setWeight(75);
    m_fontNameNormal = m_fontNameHover;
    m_fontNameNormal.setWeight(50);
    setAttribute(Qt::WA_StyledBackground);
    if (parent)
        setParent(parent);
}

// Deleting each child also removes it from this widget's children, so the base destructor does not
// delete it a second time. Each pointer is cleared after its delete.
CDashboardBarGraph::~CDashboardBarGraph()
{
    delete m_pLayout;
    m_pLayout = nullptr;
    delete m_pLabelNum;
    m_pLabelNum = nullptr;
    delete m_pLabelName;
    m_pLabelName = nullptr;
    delete m_pSliderIcon;
    m_pSliderIcon = nullptr;
}

QString CDashboardBarGraph::GetNumText() const
{
    return m_pLabelNum->text();
}

QString CDashboardBarGraph::GetNameText() const
{
    return m_pLabelName->text();
}

QFont CDashboardBarGraph::NumFont() const
{
    return m_pLabelNum->font();
}

void CDashboardBarGraph::SetHoverEnabled(bool enabled)
{
    m_bHoverEnabled = enabled;
}

// The label shows the text as given, while the slider takes the parsed number clamped to its
// range. With maximum 10, "15" puts the slider at 10, and non-numeric text puts it at 0.
void CDashboardBarGraph::OnSetNum(QString strNum)
{
    m_pLabelNum->setText(strNum);
    m_pSliderIcon->setValue(Number(strNum));
}

void CDashboardBarGraph::OnSetName(QString strName)
{
    m_pLabelName->setText(strName);
}

void CDashboardBarGraph::OnSetSpacing(int spacing)
{
    m_pLayout->setSpacing(spacing);
}

// Non-numeric text gives a maximum of 0, which leaves the bar at 0.
void CDashboardBarGraph::OnSetMaxNum(QString strMax)
{
    m_pSliderIcon->setMaximum(Number(strMax));
}

void CDashboardBarGraph::OnShowIcon(bool bShow)
{
    m_pSliderIcon->setVisible(bShow);
}

// Does nothing unless SetHoverEnabled(true) was called. Entering selects the bold fonts and
// leaving the normal ones. The same event object is then sent to each child and emitted, so a
// listener can tell enter from leave by its type.
void CDashboardBarGraph::Hover(QEvent* event, bool enter)
{
    if (!m_bHoverEnabled)
        return;
    m_pSliderIcon->setBackgroundRole(QPalette::Window);
    m_pLabelNum->setForegroundRole(QPalette::WindowText);
    m_pLabelName->setForegroundRole(QPalette::WindowText);
    m_pLabelNum->setFont(enter ? m_fontNumHover : m_fontNumNormal);
    m_pLabelName->setFont(enter ? m_fontNameHover : m_fontNameNormal);
    QApplication::sendEvent(m_pLabelNum, event);
    QApplication::sendEvent(m_pLabelName, event);
    QApplication::sendEvent(m_pSliderIcon, event);
    emit SignalHoverEvent(event);
}

void CDashboardBarGraph::enterEvent(QEvent* event)
{
    Hover(event, true);
}

void CDashboardBarGraph::leaveEvent(QEvent* event)
{
    Hover(event, false);
}

// ---- ring ------------------------------------------------------------------------------

CDashboardRingGraph::CDashboardRingGraph(QWidget* parent) : QWidget(nullptr)
{
    m_nHoverIndex = -1;
    m_nHoverMargin = 0;
    m_dMouseAngle = 0.0;
    // Starts with four 90° sectors, so the ring is full before any counts arrive.
    // SetHoverMargin(6) then leaves a 6 px border for a hovered sector to grow into.
    InitDefaultSectors();
    SetHoverMargin(6);
    if (parent)
        setParent(parent);
    // Mouse tracking delivers moves without a pressed button, which the hover search needs.
    setMouseTracking(true);
    setAttribute(Qt::WA_StyledBackground);
}

void CDashboardRingGraph::InitDefaultSectors()
{
    // The gradient is centred on the origin, which paintEvent moves to the widget's centre. All
    // four default sectors share this brush, so together they show one continuous colour wheel.
    QConicalGradient gradient(0, 0, 0);
    gradient.setColorAt(0.0, Qt::red);
    gradient.setColorAt(0.25, Qt::yellow);
    gradient.setColorAt(0.5, Qt::green);
    gradient.setColorAt(0.75, Qt::blue);
    gradient.setColorAt(1.0, Qt::red);
    for (int i = 0; i < 4; ++i)
        AddSector(90.0, QBrush(gradient));
}

void CDashboardRingGraph::AddSector(double span, const QBrush& brush)
{
    // Sectors are drawn in insertion order, each starting where the previous one ended.
    m_vecSectors.push_back(RingSector{span, brush});
}

void CDashboardRingGraph::ClearSectors()
{
    m_vecSectors.clear();
}

void CDashboardRingGraph::SetHoverMargin(int margin)
{
    m_nHoverMargin = margin;
}

// Half the smaller side after taking the hover margin off both ends, never negative. A 118×118
// widget with margin 6 gives (118 − 12) / 2 = 53.
int CDashboardRingGraph::Radius() const
{
    return std::min(std::max(width() - 2 * m_nHoverMargin, 0), std::max(height() - 2 * m_nHoverMargin, 0)) >> 1;
}

// The hovered sector's square grows by the margin on every side. Radius 53 becomes 59, exactly
// half of 118, so the enlarged wedge reaches the widget's edge.
QRect CDashboardRingGraph::SectorRect(int index) const
{
    const int r = Radius();
    QRect rect(-r, -r, 2 * r, 2 * r);
    if (index == m_nHoverIndex)
        rect.adjust(-m_nHoverMargin, -m_nHoverMargin, m_nHoverMargin, m_nHoverMargin);
    return rect;
}

void CDashboardRingGraph::OnSetHoverNum(int index)
{
    m_nHoverIndex = index;
    update();
}

// Angles follow Qt's arc convention: degrees counter-clockwise from three o'clock. A new path
// starts at the origin, so arcTo adds a line from the centre to the arc, and filling closes it
// back into a wedge.
void CDashboardRingGraph::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    if (Radius() <= 0)
        return;
    QPainter painter(this);
    painter.translate(width() >> 1, height() >> 1);
    double start = 0.0;
    for (std::size_t i = 0; i < m_vecSectors.size(); ++i) {
        QPainterPath path;
        path.arcTo(SectorRect(static_cast<int>(i)), start, m_vecSectors[i].dSpan);
        painter.fillPath(path, m_vecSectors[i].brush);
        start += m_vecSectors[i].dSpan;
    }
}

// Screen y grows downward, so dy is negated to measure angles counter-clockwise like the arcs, and
// the result is moved into [0, 360). A point 10 px straight above the centre gives atan2(10, 0) =
// 90°.
void CDashboardRingGraph::mouseMoveEvent(QMouseEvent* event)
{
    const int dx = event->pos().x() - (width() >> 1);
    const int dy = event->pos().y() - (height() >> 1);
    double angle = std::atan2(-dy, dx) * 180.0 / M_PI;
    if (angle < 0)
        angle += 360.0;
    m_dMouseAngle = angle;
    // The hit test uses the unenlarged radius, so the hovered wedge's extra rim does not count as
    // inside.
    const bool inside = std::sqrt(double(dx) * dx + double(dy) * dy) < Radius();
    int hovered = -1;
    if (inside) {
        double s = 0.0;
        for (std::size_t i = 0; i < m_vecSectors.size(); ++i) {
            // Both ends of a span match and the first match wins, so an angle on a boundary goes
            // to the earlier sector.
            if (s <= angle && angle <= s + m_vecSectors[i].dSpan) {
                hovered = static_cast<int>(i);
                break;
            }
            s += m_vecSectors[i].dSpan;
        }
    }
    m_nHoverIndex = hovered;
    // SignalHover is emitted only while the pointer is over a sector. Moving off the ring clears
    // the index and repaints without a signal.
    if (hovered >= 0)
        emit SignalHover(hovered);
    update();
}

void CDashboardRingGraph::enterEvent(QEvent* event)
{
    Q_UNUSED(event)
}

// Listeners hear of the leave before the hover index is cleared and the ring repainted.
void CDashboardRingGraph::leaveEvent(QEvent* event)
{
    Q_UNUSED(event)
    emit SignalHoverLeave();
    m_nHoverIndex = -1;
    update();
}

// Reports each move so the owner can re-place anything laid over the graph.
void CDashboardRingGraph::moveEvent(QMoveEvent* event)
{
    Q_UNUSED(event)
    emit SignalMoveWidget();
}

} // namespace Qarvel
