/*
 * Shows the recording indicator as a frameless, always-on-top strip: a dot button, four number
 * labels each followed by its unit label, and a stop button. StartTime runs a one-second timer;
 * each tick, TimeSlot advances the day/hour/minute/second count with carries and toggles the red
 * dot. ResetTime stops the timer and zeroes the count. The stop button tells the database module
 * to stop recording, resets the count, shows a confirmation and hides the strip.
 */
#include "MainWindow/VideoRecordWidget.h"

#include "DbModule/DbModule.h"

#include "toolkit/Dialog/HoverDialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace Qarvel {

namespace {

// Every text translated through this helper shares the "Qarvel::CVideoRecordWidget" context; the
// window title below uses the context "CVideoRecordWidget" instead.
QString Tr(const char* text)
{
    return QCoreApplication::translate("Qarvel::CVideoRecordWidget", text);
}

// The two style sheets TimeSlot swaps on the dot button: the red circle image, then an empty
// background.
const char kRedDot[] = "background: url(:/Qarvel/Monitor/Images/Qarvel/Monitor/red_circle.svg) center "
                       "no-repeat;background-color:transparent;";
const char kNoDot[] = "background: url();";

// The object name lets style sheets and findChild address each label.
QLabel* NamedLabel(const char* name, QWidget* parent)
{
    QLabel* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

CVideoRecordWidget::CVideoRecordWidget(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("CVideoRecordWidget"));
    setWindowTitle(QCoreApplication::translate("CVideoRecordWidget", "VideoRecord"));
    QGridLayout* gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // Keeps the layout's side margins but drops the top and bottom ones, so the row fits the fixed
    // 40-pixel height set below.
    const QMargins margins = gridLayout->contentsMargins();
    gridLayout->setContentsMargins(margins.left(), 0, margins.right(), 0);
    m_pBtnShowIco = new QPushButton(this);
    m_pBtnShowIco->setObjectName(QStringLiteral("m_pBtnShowIco"));
    m_pBtnShowIco->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    gridLayout->addWidget(m_pBtnShowIco, 0, 0);
    QHBoxLayout* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    m_pWidgetShowDay = NamedLabel("m_pWidgetShowDay", this);
    m_pLbDay = NamedLabel("m_pLbDay", this);
    m_pWidgetShowHour = NamedLabel("m_pWidgetShowHour", this);
    m_pLbHour = NamedLabel("m_pLbHour", this);
    m_pWidgetShowMinute = NamedLabel("m_pWidgetShowMinute", this);
    m_pLbMinute = NamedLabel("m_pLbMinute", this);
    m_pWidgetShowSecond = NamedLabel("m_pWidgetShowSecond", this);
    m_pLbSecond = NamedLabel("m_pLbSecond", this);
    // Each number label comes before its unit label. The whole row sits in column 1, between the
    // dot button and the 15-pixel spacer ahead of the stop button.
    for (QLabel* label : {m_pWidgetShowDay, m_pLbDay, m_pWidgetShowHour, m_pLbHour, m_pWidgetShowMinute, m_pLbMinute,
                          m_pWidgetShowSecond, m_pLbSecond})
        row->addWidget(label);
    gridLayout->addLayout(row, 0, 1);
    gridLayout->addItem(new QSpacerItem(15, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 2);
    m_pBtnEndVideo = new QToolButton(this);
    m_pBtnEndVideo->setObjectName(QStringLiteral("m_pBtnEndVideo"));
    gridLayout->addWidget(m_pBtnEndVideo, 0, 3);

    setFixedSize(336, 40);
    // WA_StyledBackground lets a style-sheet background paint on this plain QWidget.
    setAttribute(Qt::WA_StyledBackground);
    setWindowOpacity(0.85);

    m_pTimer = new QTimer(this);
    SetTimeText(QStringLiteral("000"), QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("00"));
    m_pBtnShowIco->setText(QString());
    m_pBtnEndVideo->setText(Tr("Stop Record"));
    m_pBtnEndVideo->setToolTip(Tr("Stop Record"));
    m_pLbDay->setText(Tr("Day"));
    m_pLbHour->setText(Tr("Hour"));
    m_pLbMinute->setText(Tr("Minute"));
    m_pLbSecond->setText(Tr("Second"));

    connect(m_pBtnShowIco, &QPushButton::clicked, this, &CVideoRecordWidget::OnBtnClicked);
    connect(m_pBtnEndVideo, &QToolButton::clicked, this, &CVideoRecordWidget::OnEndVideo);
    connect(m_pTimer, &QTimer::timeout, this, &CVideoRecordWidget::TimeSlot);
}

void CVideoRecordWidget::ResetTime()
{
    m_pTimer->stop();
    m_nDay = m_nHour = m_nMinute = m_nSecond = 0;
    // True means the next tick puts up the red dot; DotShown reports the opposite.
    m_bShowIco = true;
    // Unlike the constructor's first text, these values carry the trailing space that TimeSlot's
    // format adds.
    SetTimeText(QStringLiteral("000 "), QStringLiteral("00 "), QStringLiteral("00 "), QStringLiteral("00 "));
}

void CVideoRecordWidget::StartTime()
{
    // PreciseTimer keeps the 1000 ms tick accurate to the millisecond, so the count follows real
    // seconds.
    m_pTimer->setTimerType(Qt::PreciseTimer);
    m_pTimer->start(1000);
}

bool CVideoRecordWidget::IsCounting() const
{
    return m_pTimer->isActive();
}

void CVideoRecordWidget::SetTimeText(const QString& days, const QString& hours, const QString& minutes,
                                     const QString& seconds)
{
    m_pWidgetShowDay->setText(days);
    m_pWidgetShowHour->setText(hours);
    m_pWidgetShowMinute->setText(minutes);
    m_pWidgetShowSecond->setText(seconds);
}

void CVideoRecordWidget::TimeSlot()
{
    // Carries cascade upward: 0 days 23:59:59 becomes 1 day 00:00:00 after one tick. The day count
    // wraps from 364 back to 0.
    if (++m_nSecond == 60) {
        m_nSecond = 0;
        if (++m_nMinute == 60) {
            m_nMinute = 0;
            if (++m_nHour == 24) {
                m_nHour = 0;
                if (++m_nDay == 365)
                    m_nDay = 0;
            }
        }
    }
    // %.3d and %.2d pad with zeros: day 7 and hour 5 show as "007 " and "05 ".
    SetTimeText(QString::asprintf("%.3d ", m_nDay), QString::asprintf("%.2d ", m_nHour),
                QString::asprintf("%.2d ", m_nMinute), QString::asprintf("%.2d ", m_nSecond));
    // The dot flips on every tick, so it shows for one second and hides for the next.
    if (m_bShowIco) {
        m_bShowIco = false;
        m_pBtnShowIco->setStyleSheet(QString::fromLatin1(kRedDot));
    } else {
        m_bShowIco = true;
        m_pBtnShowIco->setStyleSheet(QString::fromLatin1(kNoDot));
    }
}

void CVideoRecordWidget::OnBtnClicked() {}

void CVideoRecordWidget::OnEndVideo()
{
    // Passing false asks the database module to stop recording; the confirmation is shown on this
    // widget just before it hides.
    CDbModule::Instance().StartOrStopVedio(false);
    ResetTime();
    QarvelGUIToolKit::CHoverDialog::ShowInfo(Tr("Stop Record Video success."), true, this);
    hide();
}

} // namespace Qarvel
