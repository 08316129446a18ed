/*
 * Builds a fixed 84 x 228 panel from the kControls table: seven skinned buttons and a slider at
 * fixed pixel places. Button clicks arrive as wrapped messages in event(). A press remembers the
 * button and starts the repeat timer, a release stops it, and each tick posts one navigation
 * command to the target. Slider drags are posted to the panel itself, and OnSlider turns the
 * position into a zoom between m_fMin and m_fMax.
 */
#include "maplib/EmapNivagationWnd.h"

#include "maplib/ButtonSTPTZ.h"
#include "maplib/MapMath.h"
#include "maplib/Picture.h"
#include "maplib/WinMsg.h"

#include <QDebug>
#include <QPainter>
#include <QSlider>

namespace {

// Each row holds a control id, its place, its navigation command, its normal and pressed picture
// numbers and its object name; the arrow ids and their commands run in the same order, which
// OnRepeat's offset arithmetic relies on.
struct NavControl { int id; QRect rect; int command; int normal; int pressed; const char* name; };

// Panel pixels (left, top, right, bottom as x, y, width, height); buttons 17 x 17.
const NavControl kControls[7] = {
    {8001, QRect(37, 8, 17, 17), 1001, 223, 224, "NavUpButton"},
    {8002, QRect(37, 42, 17, 17), 1002, 214, 215, "NavDownButton"},
    {8003, QRect(20, 25, 17, 17), 1003, 216, 217, "NavLeftButton"},
    {8004, QRect(54, 25, 17, 17), 1004, 218, 219, "NavRightButton"},
    {8005, QRect(37, 25, 17, 17), 1007, 212, 230, "NavCentreButton"},
    {8006, QRect(37, 59, 17, 17), 1005, 225, 226, "NavZoomInButton"},
    {8007, QRect(37, 198, 17, 17), 1006, 227, 211, "NavZoomOutButton"},
};
const QRect kSliderRect(37, 76, 17, 121);

} // namespace

CEmapNivagationWnd::CEmapNivagationWnd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EmapNivagationWnd"));
    setCursor(Qt::ArrowCursor);
    resize(84, 228);
    m_pTarget = parent;
    for (int i = 0; i < 7; ++i) {
        const NavControl& c = kControls[i];
        // Picture 2i is the normal face and 2i + 1 the pressed one; both are members, so the
        // addresses passed to SetSkin stay valid while the panel exists.
        m_pictures[2 * i] = CResourceLoader::Instance().LoadPng(c.normal);
        m_pictures[2 * i + 1] = CResourceLoader::Instance().LoadPng(c.pressed);
        auto* button = new CButtonST_PTZ(this);
        button->setObjectName(QString::fromLatin1(c.name));
        button->SetControlId(c.id);
        button->SetSkin(&m_pictures[2 * i], nullptr, &m_pictures[2 * i + 1], nullptr);
        button->setGeometry(c.rect);
        m_pButtons[i] = button;
    }
    m_pSlider = new QSlider(Qt::Vertical, this);
    m_pSlider->setObjectName(QStringLiteral("NavZoomSlider"));
    m_pSlider->setRange(0, 100);
    m_pSlider->setInvertedAppearance(true);  // position 0 at the top: the largest zoom
    m_pSlider->setValue(100);
    m_pSlider->setGeometry(kSliderRect);
    // The channel and the thumb are the library's own pictures, whatever the host's style.
    m_pSlider->setStyleSheet(QStringLiteral(
        "QSlider::groove:vertical { border-image: url(:/maplib/pictures/232.svg); width: 17px; }"
        "QSlider::handle:vertical { border-image: url(:/maplib/pictures/233.svg); height: 9px; margin: 0; }"));
    // Drag positions are posted to this panel, not the target; event() turns them into zoom
    // commands.
    connect(m_pSlider, &QSlider::sliderMoved, this,
            [this](int position) { PostMessage(this, WM_EMAP_SLIDER, kSliderId, position); });
    connect(m_pSlider, &QSlider::sliderReleased, this,
            [this] { PostMessage(this, WM_EMAP_SLIDER_END, kSliderId, m_pSlider->value()); });
    m_timer.setInterval(kRepeatMs);
    connect(&m_timer, &QTimer::timeout, this, &CEmapNivagationWnd::OnRepeat);
}

CEmapNivagationWnd::~CEmapNivagationWnd()
{
    try {
        m_timer.stop();
        m_pTarget = nullptr;
    } catch (...) {
        qDebug() << "CEmapNivagationWnd::~CEmapNivagationWnd  exception";
    }
}

CButtonST_PTZ* CEmapNivagationWnd::Button(int id) const
{
    for (int i = 0; i < 7; ++i) {
        if (kControls[i].id == id)
            return m_pButtons[i];
    }
    return nullptr;
}

bool CEmapNivagationWnd::SetZoomRange(float minimum, float maximum)
{
    if (minimum > maximum)
        return false;
    m_fMin = minimum;
    m_fMax = maximum;
    return true;
}

bool CEmapNivagationWnd::ShowZoom(float zoom)
{
    if (zoom < m_fMin || zoom > m_fMax || m_fMax <= m_fMin)
        return false;
    m_fZoom = zoom;
    const QSignalBlocker quiet(m_pSlider);
    // Position 0 is the largest zoom. Example: range 0.1 to 20 and zoom 10 give 100 - 49 = 51.
    m_pSlider->setValue(100 - static_cast<int>((zoom - m_fMin) * 100 / (m_fMax - m_fMin)));
    return true;
}

int CEmapNivagationWnd::SliderPosition() const
{
    return m_pSlider->value();
}

void CEmapNivagationWnd::Command(int command, int value)
{
    PostMessage(m_pTarget, WM_EMAPCTRL_NAVIGATE, static_cast<quintptr>(command), value);
}

bool CEmapNivagationWnd::event(QEvent* e)
{
    if (CWinMsgEvent* msg = CWinMsgEvent::From(e)) {
        // Every wrapped message is consumed with result 0, including any that neither branch
        // handles, such as the end-of-drag message.
        msg->result = 0;
        if (msg->msg.message == WM_EMAP_ELEMENT_CLICKED)
            OnButton(static_cast<int>(msg->msg.wParam), static_cast<int>(msg->msg.lParam));
        else if (msg->msg.message == WM_EMAP_SLIDER && msg->msg.wParam == kSliderId)
            OnSlider(static_cast<int>(msg->msg.lParam));
        return true;
    }
    return QWidget::event(e);
}

void CEmapNivagationWnd::OnButton(int id, int state)
{
    m_nPressedId = id;
    // State 0 starts repetition and any other state stops it; the first tick, and so the first
    // command, comes one interval after the timer starts.
    if (state == 0)
        m_timer.start();
    else
        m_timer.stop();
}

void CEmapNivagationWnd::OnRepeat()
{
    switch (m_nPressedId) {
    case 8001:
    case 8002:
    case 8003:
    // Ids 8001 to 8004 map onto commands 1001 to 1004 by offset.
    case 8004: Command(1001 + (m_nPressedId - 8001)); break;
    case 8005: Command(1007); break;
    case 8006:
        // Each tick moves the zoom one whole step, held at the range limit, moves the slider to
        // match and sends the zoom times ten.
        m_fZoom = qMin(m_fZoom + 1.0f, m_fMax);
        ShowZoom(m_fZoom);
        Command(1005, RoundToInt(m_fZoom * 10.0));
        break;
    case 8007:
        m_fZoom = qMax(m_fZoom - 1.0f, m_fMin);
        ShowZoom(m_fZoom);
        Command(1006, RoundToInt(m_fZoom * 10.0));
        break;
    default: break;
    }
}

void CEmapNivagationWnd::OnSlider(int position)
{
    // This inverts ShowZoom's mapping: with range 0.1 to 20, position 51 gives 19.9 / 100 x 49 +
    // 0.1 = 9.851, sent as RoundToInt of 98.51.
    m_fZoom = (m_fMax - m_fMin) / 100 * (100 - position) + m_fMin;
    Command(1008, RoundToInt(m_fZoom * 10.0));
}

void CEmapNivagationWnd::paintEvent(QPaintEvent* e)
{
    Q_UNUSED(e);
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

void CEmapNivagationWnd::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Controls go back to their fixed places whatever the new size.
    for (int i = 0; i < 7; ++i)
        m_pButtons[i]->setGeometry(kControls[i].rect);
    m_pSlider->setGeometry(kSliderRect);
}
