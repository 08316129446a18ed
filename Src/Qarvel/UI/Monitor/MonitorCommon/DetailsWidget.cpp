/*
 * Builds the details head in code. A CFancyTitle fills the outer grid and carries a vertical
 * stack: the title row, a centred pair of number blocks, and the stop row. The close and stop
 * buttons forward their clicks as the widget's own signals, and the stop row starts hidden.
 * SetTitleState swaps the style sheets of the title label and the state ring, and each slot
 * forwards its value to one child. CastDetailsShadows adds the two drop shadows a details dialog
 * wears.
 */
#include "Monitor/MonitorCommon/DetailsWidget.h"

#include "ControlCenter/Dashboard/DashboardBlocks.h"

#include "toolkit/Dialog/DropShadow.h"
#include "toolkit/Title/FancyTitle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace Qarvel {

CDetailsWidget::CDetailsWidget(QWidget* parent) : QWidget(parent)
{
    // The buttons are created in SetupUi, so the connections and the hiding of the stop row must
    // come after it.
    SetupUi();
    // Without this attribute a plain QWidget subclass does not paint a style-sheet background.
    setAttribute(Qt::WA_StyledBackground, true);
    connect(m_pBtnClose, &QPushButton::clicked, this, &CDetailsWidget::SignalCloseClicked);
    connect(m_pBtnStop, &QPushButton::clicked, this, &CDetailsWidget::SignalStopClicked);
    OnSetStopBtnVisible(false);
}

CDetailsWidget::~CDetailsWidget() = default;

void CDetailsWidget::SetupUi()
{
    // A name that is already set is kept; the default is applied only when there is none.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CDetailsWidget"));
    resize(509, 206);

    gridLayout_2 = new QGridLayout(this);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    widget = new QarvelGUIToolKit::CFancyTitle(this);
    widget->setObjectName(QStringLiteral("widget"));
    widget->SetOpenWidgetMoveEnable(true);
    // With double-click off, the title only drags the dialog.
    widget->SetOpenDoubleClickEnable(false);
    gridLayout_2->addWidget(widget, 0, 0);

    verticalLayout = new QVBoxLayout(widget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    // The current margins are read first so the right and bottom ones keep their defaults, while
    // left and top are forced to 18 and 12.
    int left = 0, top = 0, right = 0, bottom = 0;
    horizontalLayout->getContentsMargins(&left, &top, &right, &bottom);
    horizontalLayout->setContentsMargins(18, 12, right, bottom);
    verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    // The 4 px fixed spacer lowers the 7 x 7 ring so that it sits in line with the title text
    // rather than at the top of the row.
    verticalLayout_2->addItem(new QSpacerItem(1, 4, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_pBtnTitle = new QToolButton(widget);
    m_pBtnTitle->setObjectName(QStringLiteral("m_pBtnTitle"));
    m_pBtnTitle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pBtnTitle->setMinimumSize(7, 7);
    m_pBtnTitle->setMaximumSize(7, 7);
    verticalLayout_2->addWidget(m_pBtnTitle);
    horizontalLayout->addLayout(verticalLayout_2);
    horizontalLayout->addItem(new QSpacerItem(7, 7, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_pLabel = new QLabel(widget);
    m_pLabel->setObjectName(QStringLiteral("m_pLabel"));
    horizontalLayout->addWidget(m_pLabel);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnClose = new QPushButton(widget);
    m_pBtnClose->setObjectName(QStringLiteral("m_pBtnClose"));
    m_pBtnClose->setMinimumSize(30, 30);
    horizontalLayout->addWidget(m_pBtnClose);
    horizontalLayout->addItem(new QSpacerItem(13, 13, QSizePolicy::Fixed, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout);

    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(0);
    // The expanding spacers on both sides centre the two number blocks, which keep 100 px between
    // them.
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(100);
    m_pWidgetObject = new CDashboardNumWidget(widget);
    m_pWidgetObject->setObjectName(QStringLiteral("m_pWidgetObject"));
    m_pWidgetObject->setMinimumSize(0, 70);
    horizontalLayout_2->addWidget(m_pWidgetObject);
    m_pWidgetEnergy = new CDashboardNumWidget(widget);
    m_pWidgetEnergy->setObjectName(QStringLiteral("m_pWidgetEnergy"));
    m_pWidgetEnergy->setMinimumSize(0, 70);
    horizontalLayout_2->addWidget(m_pWidgetEnergy);
    horizontalLayout_3->addLayout(horizontalLayout_2);
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout_3);

    m_pWidgetStop = new QWidget(widget);
    m_pWidgetStop->setObjectName(QStringLiteral("m_pWidgetStop"));
    gridLayout = new QGridLayout(m_pWidgetStop);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // Only the bottom margin is changed, to 28; the other three keep their defaults.
    gridLayout->getContentsMargins(&left, &top, &right, &bottom);
    gridLayout->setContentsMargins(left, top, right, 28);
    // Matching expanding spacers keep the stop button centred in its row.
    gridLayout->addItem(new QSpacerItem(157, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    m_pBtnStop = new QPushButton(m_pWidgetStop);
    m_pBtnStop->setObjectName(QStringLiteral("m_pBtnStop"));
    gridLayout->addWidget(m_pBtnStop, 0, 1);
    gridLayout->addItem(new QSpacerItem(157, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    verticalLayout->addWidget(m_pWidgetStop);
}

void CDetailsWidget::SetTitleState(int iState)
{
    // Without this attribute the ring's border-image style sheet is not painted on the tool
    // button.
    m_pBtnTitle->setAttribute(Qt::WA_StyledBackground, true);
    // The state is stored before the lookup, so for an unknown value GetTitleState reports that
    // value while the previous styling stays on screen.
    m_iTitleState = iState;
    const char* label = nullptr;
    const char* ring = nullptr;
    switch (iState) {
    case 1:
    case 5:
        label = "color: rgb(242,242,242); font:50 14px Microsoft YaHei;";
        ring = "border-image:url(:/Qarvel/Monitor/Images/Qarvel/Monitor/model_circle_on line.svg);";
        break;
    case 2:
        label = "color: rgb(136,137,137); font:50 14px Microsoft YaHei;";
        ring = "border-image:url(:/Qarvel/Monitor/Images/Qarvel/Monitor/model_circle_off-line.svg);";
        break;
    case 3:
        label = "color: rgb(234,31,31); font:50 14px Microsoft YaHei;";
        ring = "border-image:url(:/Qarvel/Monitor/Images/Qarvel/Monitor/model_circle_unusual.svg);";
        break;
    case 4:
        label = "color: rgb(242,242,242); font:50 14px Microsoft YaHei;";
        ring = "border-image:url(:/Qarvel/Monitor/Images/Qarvel/Monitor/model_circle_service.svg);";
        break;
    default:
        return;
    }
    // The literal strings are plain ASCII, so reading them as Latin-1 gives the same text.
    m_pLabel->setStyleSheet(QString::fromLatin1(label));
    m_pBtnTitle->setStyleSheet(QString::fromLatin1(ring));
}

QString CDetailsWidget::GetStopBtnText() const
{
    return m_pBtnStop->text();
}

// The container of the stop row is what gets hidden, which also removes its spacers and its 28 px
// bottom margin from the layout.
void CDetailsWidget::OnSetStopBtnVisible(bool bShow) { m_pWidgetStop->setVisible(bShow); }
void CDetailsWidget::OnSetStopBtnText(QString strText) { m_pBtnStop->setText(strText); }
// Sets the name and the value of the object block in one call.
void CDetailsWidget::OnSetObject(QString strName, QString strValue) { m_pWidgetObject->OnSetNum(strName, strValue); }
void CDetailsWidget::OnSetObjectName(QString strName) { m_pWidgetObject->OnSetName(strName); }
void CDetailsWidget::OnSetObjectValue(QString strValue) { m_pWidgetObject->OnSetValue(strValue); }
void CDetailsWidget::OnSetObjectIcon(QPixmap pixmap) { m_pWidgetObject->OnSetIcon(pixmap); }
void CDetailsWidget::OnSetEnergyVisible(bool bShow) { m_pWidgetEnergy->setVisible(bShow); }
void CDetailsWidget::OnSetEnergy(QString strName, QString strValue) { m_pWidgetEnergy->OnSetNum(strName, strValue); }
void CDetailsWidget::OnSetEnergyIcon(QPixmap pixmap) { m_pWidgetEnergy->OnSetIcon(pixmap); }
void CDetailsWidget::OnSetTitleIconVisible(bool bShow) { m_pBtnTitle->setVisible(bShow); }
void CDetailsWidget::OnSetTitleName(QString strName) { m_pLabel->setText(strName); }
void CDetailsWidget::OnSetTitleIcon(QPixmap pixmap) { m_pBtnTitle->setIcon(QIcon(pixmap)); }

// Each call creates two new shadow objects. The title gets an offset of (6, 6) and parameter 20 in
// a translucent blue-grey. The central panel gets no offset and parameter 30 in a fainter
// near-black.
void CastDetailsShadows(QWidget* title, QWidget* central)
{
    new QarvelGUIToolKit::CDropShadow(title, {QPoint(6, 6), 20, QColor(29, 41, 67, 97)});
    new QarvelGUIToolKit::CDropShadow(central, {QPoint(0, 0), 30, QColor(5, 5, 5, 47)});
}

} // namespace Qarvel
