/*
 * Builds the splash form in code, labels in a central widget with a drop shadow. A 100 ms precise
 * timer turns the loading picture by a quarter turn on each tick. The press, move and release
 * handlers share m_dragAnchor so that the frameless window can be dragged with the left button.
 */
#include "Application/LoginSplaseWidget.h"

#include "toolkit/Core/ScreenUtil.h"
#include "toolkit/Dialog/DropShadow.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTransform>
#include <QVBoxLayout>

namespace Qarvel {

namespace {

// The translation context is the class's name, so these texts are looked up as that class's.
QString Tr(const char* text)
{
    return QCoreApplication::translate("Qarvel::CLoginSplaseWidget", text);
}

QLabel* NamedLabel(const char* name, QWidget* parent)
{
    QLabel* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

CLoginSplaseWidget::CLoginSplaseWidget(QWidget* parent)
    : QarvelGUIToolKit::CWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // The form.
    setObjectName(QStringLiteral("CLoginSplaseWidget"));
    resize(536, 482);
    QGridLayout* gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(10, 10, 10, 10);
    m_pWidgetCentral = new QWidget(this);
    m_pWidgetCentral->setObjectName(QStringLiteral("m_pWidgetCentral"));
    gridLayout->addWidget(m_pWidgetCentral, 0, 0);
    QVBoxLayout* verticalLayout = new QVBoxLayout(m_pWidgetCentral);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(8);
    verticalLayout->setContentsMargins(0, 30, 0, 0);
    m_pLabelLogo = NamedLabel("m_pLabelLogo", m_pWidgetCentral);
    m_pLabelLogo->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(m_pLabelLogo);
    m_pLabelRunText = NamedLabel("m_pLabelRunText", m_pWidgetCentral);
    m_pLabelRunText->setFrameShape(QFrame::NoFrame);
    m_pLabelRunText->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(m_pLabelRunText);
    QHBoxLayout* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(8);
    row->setContentsMargins(0, 0, 0, 0);
    // The expanding spacers on both sides keep the loading icon and the message centred in their
    // row.
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pLabelProgress = NamedLabel("m_pLabelProgress", m_pWidgetCentral);
    row->addWidget(m_pLabelProgress);
    m_pLabelRunMsg = NamedLabel("m_pLabelRunMsg", m_pWidgetCentral);
    row->addWidget(m_pLabelRunMsg);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(row);
    // This expanding spacer pushes m_pLabelLine to the bottom of the central widget.
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_pLabelLine = NamedLabel("m_pLabelLine", m_pWidgetCentral);
    verticalLayout->addWidget(m_pLabelLine);

    // Texts, picture and clock.
    m_pLabelRunMsg->setText(Tr("Qarvel client init..."));
    m_pLabelRunText->setText(Tr("Qarvel Client"));
    m_loadingTimer.setInterval(100);
    m_loadingTimer.setTimerType(Qt::PreciseTimer);
    // When this resource fails to load, the pixmap stays null and OnLoadingIconTimerOut does
    // nothing on each tick.
    m_loadingPixmap.load(QStringLiteral(":/Qarvel/GUIToolKit/Images/GUIToolKit/Dialog/dialog_ic_loading.svg"));
    m_pLabelProgress->setPixmap(m_loadingPixmap);
    connect(&m_loadingTimer, &QTimer::timeout, this, &CLoginSplaseWidget::OnLoadingIconTimerOut);
    m_loadingTimer.start();

    new QarvelGUIToolKit::CDropShadow(m_pWidgetCentral, {QPoint(0, 0), 20, QColor(40, 40, 43, 255)});

    setWindowModality(Qt::NonModal);
    setAttribute(Qt::WA_ShowModal);
    setAttribute(Qt::WA_TranslucentBackground);
    // This replaces the flags given to the base class, adding Qt::Tool; it runs before the window
    // is first shown.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
}

CLoginSplaseWidget::~CLoginSplaseWidget()
{
    m_loadingTimer.stop();
}

void CLoginSplaseWidget::OnLoadingIconTimerOut()
{
    // A null picture has nothing to turn, so it is left alone.
    if (m_loadingPixmap.isNull())
        return;
    QTransform turn;
    turn.rotate(90);
    // The picture turned on the last tick is turned again, so four ticks make a full turn every
    // 400 ms; turns of 90 degrees move whole pixels, so repeating them does not blur it.
    m_loadingPixmap = m_loadingPixmap.transformed(turn, Qt::FastTransformation);
    m_pLabelProgress->setPixmap(m_loadingPixmap);
}

void CLoginSplaseWidget::mousePressEvent(QMouseEvent* event)
{
    // The anchor is the press position inside the window.
    if (event->button() == Qt::LeftButton)
        m_dragAnchor = event->pos();
    QarvelGUIToolKit::CWidget::mousePressEvent(event);
}

void CLoginSplaseWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Any release sets (-1, -1), which ends the drag.
    m_dragAnchor = QPoint(-1, -1);
    QarvelGUIToolKit::CWidget::mouseReleaseEvent(event);
}

void CLoginSplaseWidget::mouseMoveEvent(QMouseEvent* event)
{
    // A drag happens only when both anchor coordinates are above 0, so a press in row 0 or column
    // 0 never moves the window, and neither does any move before the first press, since the anchor
    // starts at (0, 0). A press at (12, 5) puts the window's corner at the point GetAvailablePoint
    // returns, less (12, 5).
    if (m_dragAnchor.x() > 0 && m_dragAnchor.y() > 0)
        move(QarvelGUIToolKit::GetAvailablePoint(event->globalPos()) - m_dragAnchor);
    QarvelGUIToolKit::CWidget::mouseMoveEvent(event);
}

} // namespace Qarvel
