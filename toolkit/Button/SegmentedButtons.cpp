/*
 * Provides two segmented buttons painted by the style. For each segment, paintEvent moves one
 * QStyleOptionButton to the segment's rectangle, sets its text and highlight, and draws a push
 * button there. CRankButton splits its width evenly and maps a left release to a level from 1 to
 * count. CSelfDrawnButton sizes each segment from its text, fixes its own width from those sizes,
 * and reports a change of current segment through SignalCurChanged.
 */
#include "SegmentedButtons.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace QarvelGUIToolKit {

namespace {

// This is the horizontal gap between segments in pixels. CSelfDrawnButton also adds one extra gap
// after its last segment when it fixes its width.
constexpr int kSegmentGap = 6;

void FillSegmentOption(const QWidget* widget, QStyleOptionButton* option)
{
    option->initFrom(widget);
    // Every segment is drawn as a raised default button; the style decides how that looks.
    option->features = QStyleOptionButton::DefaultButton;
    option->state |= QStyle::State_Raised;
}

void SetHighlight(QStyleOptionButton* option, bool highlighted)
{
    // The mouse-over and focus flags together are what mark a segment as highlighted.
    if (highlighted)
        option->state |= QStyle::State_MouseOver | QStyle::State_HasFocus;
    else
        option->state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
}

} // namespace

CRankButton::CRankButton(QWidget* parent)
    : CPushButton(parent)
    , m_textList{tr("Low"), tr("Middle"), tr("High")}
{
    // Mouse tracking makes mouseMoveEvent run on plain hover, not only while a button is held.
    setMouseTracking(true);
}

CRankButton::~CRankButton() = default;

unsigned int CRankButton::GetCurrentRank() const
{
    return static_cast<unsigned int>(m_iCurrentRank);
}

void CRankButton::SetCurrentRank(int rank)
{
    // With 3 segments, rank 0 and rank 4 are ignored, and so is the current rank, which avoids a
    // needless repaint.
    if (rank <= 0 || rank > m_iRankCount || rank == m_iCurrentRank)
        return;
    m_iCurrentRank = rank;
    update();
}

void CRankButton::SetRankCount(int count)
{
    m_iRankCount = count;
    update();
}

void CRankButton::SetRankTextList(const QStringList& texts)
{
    m_textList = texts;
    update();
}

void CRankButton::initStyleOption(QStyleOptionButton* option) const
{
    if (!option)
        return;
    FillSegmentOption(this, option);
}

QRect CRankButton::SegmentRect(int index, const QRect& whole) const
{
    if (m_iRankCount <= 0)
        return QRect();
    // Width 200 with 3 segments gives (200 - 2*6)/3 = 62, so segments start at 0, 68 and 136.
    // Integer division can leave up to count-1 px unused at the right.
    const int width = (whole.width() - (m_iRankCount - 1) * kSegmentGap) / m_iRankCount;
    return QRect(whole.x() + index * (width + kSegmentGap), whole.y(), width, whole.height());
}

int CRankButton::SegmentAt(const QPoint& pos) const
{
    for (int i = 0; i < m_iRankCount; ++i) {
        // Points in a gap or in the leftover strip hit no segment and give -1.
        if (SegmentRect(i, rect()).contains(pos))
            return i;
    }
    return -1;
}

void CRankButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int index = SegmentAt(event->pos());
    // The index is 0-based and ranks are 1-based; a release outside every segment only repaints.
    if (index >= 0)
        SetCurrentRank(index + 1);
    update();
}

void CRankButton::mouseMoveEvent(QMouseEvent* event)
{
    const int index = SegmentAt(event->pos());
    // An index past the end of the text list gives an empty string through QStringList::value.
    setToolTip(index >= 0 ? m_textList.value(index) : QString());
    update();
}

void CRankButton::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect whole = option.rect;
    for (int i = 0; i < m_iRankCount; ++i) {
        option.rect = SegmentRect(i, whole);
        // The same option carries over between segments, so a segment past the end of the list
        // keeps the previous segment's text.
        if (i < m_textList.size())
            option.text = m_textList.at(i);
        // Rank 2 highlights segments 0 and 1.
        SetHighlight(&option, m_iCurrentRank >= i + 1);
        painter.drawControl(QStyle::CE_PushButton, option);
    }
}

CSelfDrawnButton::CSelfDrawnButton(QWidget* parent)
    : CPushButton(parent)
{
}

CSelfDrawnButton::CSelfDrawnButton(int count, QWidget* parent, DrawType type)
    : CPushButton(parent)
    , m_drawType(type)
    , m_iButtonCount(count)
{
}

CSelfDrawnButton::~CSelfDrawnButton() = default;

int CSelfDrawnButton::SumOfWidths(int count) const
{
    int sum = 0;
    for (int i = 0; i < count && i < m_widthList.size(); ++i)
        sum += m_widthList.at(i);
    return sum;
}

void CSelfDrawnButton::SetTextList(const QStringList& texts)
{
    m_textList = texts;
    m_widthList.clear();
    // Widths are measured in this fixed font, not in the widget's own font.
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    font.setBold(false);
    const QFontMetrics metrics(font);
    for (int i = 0; i < m_iButtonCount; ++i)
        m_widthList.append(metrics.horizontalAdvance(m_textList.value(i)) + 10);
    // Texts of 40 and 50 px give widths of 50 and 60; with 2 segments the button is fixed at 2*6 +
    // 110 = 122 px.
    setFixedWidth(m_iButtonCount * kSegmentGap + SumOfWidths(m_iButtonCount));
}

void CSelfDrawnButton::SetButtonCount(int count)
{
    m_iButtonCount = count;
}

// This resets the current segment to 0 without a signal. When fewer widths have been measured than
// count, it returns before resizing or repainting.
void CSelfDrawnButton::SetCurShowCount(int count)
{
    if (count == m_iButtonCount)
        return;
    m_iButtonCount = count;
    m_iCurIndex = 0;
    if (m_widthList.size() < count)
        return;
    setFixedWidth(count * kSegmentGap + SumOfWidths(count));
    update();
}

void CSelfDrawnButton::SetCurIndex(int index)
{
    // The button repaints even when the index is unchanged; the signal goes out only on a real
    // change.
    update();
    if (index == m_iCurIndex)
        return;
    m_iCurIndex = index;
    emit SignalCurChanged();
}

int CSelfDrawnButton::GetCurIndex() const
{
    return m_iCurIndex;
}

QString CSelfDrawnButton::GetButtonText(int index) const
{
    if (index < 0 || index >= m_textList.size())
        return QString();
    return m_textList.at(index);
}

QString CSelfDrawnButton::GetCurSelText() const
{
    return GetButtonText(m_iCurIndex);
}

void CSelfDrawnButton::SetDrawType(DrawType type)
{
    m_drawType = type;
}

void CSelfDrawnButton::initStyleOption(QStyleOptionButton* option) const
{
    if (!option)
        return;
    FillSegmentOption(this, option);
}

QRect CSelfDrawnButton::SegmentRect(int index) const
{
    // Segment i starts after i gaps plus the widths before it. With widths 50 and 60, segment 1
    // spans x 56 to 116.
    return QRect(index * kSegmentGap + SumOfWidths(index), 0, m_widthList.value(index, 0), height());
}

void CSelfDrawnButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The first segment that contains the point wins; a release in a gap selects nothing.
    for (int i = 0; i < m_iButtonCount; ++i) {
        if (SegmentRect(i).contains(event->pos())) {
            SetCurIndex(i);
            break;
        }
    }
    update();
}

void CSelfDrawnButton::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    for (int i = 0; i < m_iButtonCount; ++i) {
        option.rect = SegmentRect(i);
        option.text = m_textList.value(i);
        if (m_drawType == DrawUpToCurrent)
            SetHighlight(&option, i <= m_iCurIndex);
        else if (m_drawType == DrawCurrent)
            SetHighlight(&option, i == m_iCurIndex);
        painter.drawControl(QStyle::CE_PushButton, option);
    }
}

} // namespace QarvelGUIToolKit
