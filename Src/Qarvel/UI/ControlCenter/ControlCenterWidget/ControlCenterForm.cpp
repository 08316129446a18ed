// The Control tab page's widgets and layouts.
#include "ControlCenter/ControlCenterWidget/ControlCenterWidget.h"
#include "ControlCenter/ControlOperate/ControlOperateWidget.h"

#include "toolkit/Scroll/ScrollArea.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Qarvel {

namespace {

// Creates a T under parent and gives it an object name, which style sheets and findChild lookups
// can select on. With a null parent the widget stays unowned until a stack or scroll area takes
// it.
template <typename T>
T* Named(const char* name, QWidget* parent)
{
    T* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Horizontal spacer, 40 by 20 preferred, that expands into leftover width so the widgets before it
// keep to the left.
QSpacerItem* HSpacer() { return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum); }

// Puts a sunken horizontal line into a row with 12 px side margins, appends that row to the given
// column, and returns the line so a caller can keep it and hide it later.
QFrame* Separator(const char* name, QWidget* parent, QVBoxLayout* into)
{
    QFrame* line = Named<QFrame>(name, parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(12, 0, 12, 0);
    row->addWidget(line);
    into->addLayout(row);
    return line;
}

// A section title row with 20 px left and right margins; top and bottom set the space above and
// below the title.
QHBoxLayout* TitleRow(QLabel* label, int top, int bottom)
{
    auto* row = new QHBoxLayout();
    row->setContentsMargins(20, top, 20, bottom);
    row->addWidget(label);
    return row;
}

// Two command buttons and a spacer, stretched 136 : 136.
QHBoxLayout* PairRow(QWidget* first, QWidget* second, int spacing)
{
    auto* row = new QHBoxLayout();
    row->setSpacing(spacing);
    row->addWidget(first, 136);
    row->addWidget(second, 136);
    row->addItem(HSpacer());
    return row;
}

// One or two editor buttons at stretch 136 each, and a spacer in the second button's place when
// second is null; a trailing spacer follows in both cases. Margins 23, 8, 7, 18 indent the row and
// leave 18 px under it, the gap a section keeps above its separator.
QHBoxLayout* EditorRow(QWidget* first, QWidget* second)
{
    auto* row = new QHBoxLayout();
    row->setSpacing(14);
    row->setContentsMargins(23, 8, 7, 18);
    row->addWidget(first, 136);
    if (second)
        row->addWidget(second, 136);
    else
        row->addItem(HSpacer());
    row->addItem(HSpacer());
    return row;
}

// A setting's label and button sharing the width 262 : 24, so the label takes nearly all of it.
// With stretch false both get factor 0; the visit-mode row uses this with no button, and the
// constructor later inserts its switch at index 1. Margins 23, 6, 7, 6 give each setting 6 px
// above and below, which ApplyRightAndPlatform zeroes or restores on two rows.
QHBoxLayout* SettingRow(const char* layoutName, QLabel* label, QWidget* button, bool stretch = true)
{
    auto* row = new QHBoxLayout();
    row->setObjectName(QString::fromLatin1(layoutName));
    row->setSpacing(0);
    row->setContentsMargins(23, 6, 7, 6);
    row->addWidget(label, stretch ? 262 : 0);
    if (button)
        row->addWidget(button, stretch ? 24 : 0);
    return row;
}

} // namespace

// Builds a two-page stack. Page 0 is a scroll area holding four sections separated by lines:
// robots, charging piles, picking orifices and other settings. Page 1 is the operate panel.
// Widgets created with a null parent are reparented when the stack or the scroll area takes them.
void CControlCenterWidget::SetupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CControlCenterWidget"));
    resize(467, 826);
    // No margins or spacing, so the stack fills the whole widget.
    gridLayout = new QGridLayout(this);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    m_pStackedWidget = Named<QStackedWidget>("m_pStackedWidget", this);
    gridLayout->addWidget(m_pStackedWidget, 0, 0);

    m_pPageContent = Named<QWidget>("m_pPageContent", nullptr);
    auto* contentGrid = new QGridLayout(m_pPageContent);
    contentGrid->setContentsMargins(0, 12, 0, 0);
    m_pScrollArea = Named<QarvelGUIToolKit::CScrollArea>("m_pScrollArea", m_pPageContent);
    m_pScrollArea->setFrameShape(QFrame::NoFrame);
    // With the horizontal bar off and a resizable widget, the contents follow the viewport's width
    // and scroll only vertically.
    m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScrollArea->setWidgetResizable(true);
    m_pScrollArea->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    m_pSAreaWidgetContents = Named<QWidget>("m_pSAreaWidgetContents", nullptr);
    verticalLayout_Content = new QVBoxLayout(m_pSAreaWidgetContents);
    verticalLayout_Content->setObjectName(QStringLiteral("verticalLayout_Content"));
    verticalLayout_Content->setSpacing(0);
    {
        // Keeps the style's default left, right and bottom margins and zeroes only the top,
        // because the content page's grid already leaves 12 px above the scroll area.
        int l, t, r, b;
        verticalLayout_Content->getContentsMargins(&l, &t, &r, &b);
        verticalLayout_Content->setContentsMargins(l, 0, r, b);
    }
    QWidget* c = m_pSAreaWidgetContents;

    // Robots.
    m_pWidgetDevice = Named<QWidget>("m_pWidgetDevice", c);
    {
        auto* grid = new QGridLayout(m_pWidgetDevice);
        grid->setSpacing(0);
        grid->setContentsMargins(0, 0, 0, 0);
        m_pLabelDevice = Named<QLabel>("m_pLabelDevice", m_pWidgetDevice);
        // The robot section's title has no margin above because it is the first section; the later
        // titles get 12 px above them.
        grid->addLayout(TitleRow(m_pLabelDevice, 0, 0), 0, 0);
        m_pBtnAllPause = Named<QToolButton>("m_pBtnAllPause", m_pWidgetDevice);
        // Only Pause and Continue put their text beside the icon; the other command buttons keep
        // the tool button's default style.
        m_pBtnAllPause->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_pBtnAllContinue = Named<QToolButton>("m_pBtnAllContinue", m_pWidgetDevice);
        m_pBtnAllContinue->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // Grid rows of the robot section: 0 title, 1 pause and continue, 2 knock-off and
        // shut-down, 3 the two editors.
        grid->addLayout(PairRow(m_pBtnAllPause, m_pBtnAllContinue, 14), 1, 0);
        m_pBtnAllKnockOff = Named<QToolButton>("m_pBtnAllKnockOff", m_pWidgetDevice);
        m_pBtnAllShutDown = Named<QToolButton>("m_pBtnAllShutDown", m_pWidgetDevice);
        grid->addLayout(PairRow(m_pBtnAllKnockOff, m_pBtnAllShutDown, 14), 2, 0);
        m_pBtnKnockOffEdit = Named<QPushButton>("m_pBtnKnockOffEdit", m_pWidgetDevice);
        m_pBtnBookBootEdit = Named<QPushButton>("m_pBtnBookBootEdit", m_pWidgetDevice);
        grid->addLayout(EditorRow(m_pBtnKnockOffEdit, m_pBtnBookBootEdit), 3, 0);
    }
    verticalLayout_Content->addWidget(m_pWidgetDevice);
    // The separators are kept as members so each section's bottom line can be hidden with the
    // content it closes.
    m_pLineRobotBottom = Separator("m_pLineRobotBottom", c, verticalLayout_Content);

    // Charging piles.
    m_pWidgetChargingPile = Named<QWidget>("m_pWidgetChargingPile", c);
    {
        auto* grid = new QGridLayout(m_pWidgetChargingPile);
        grid->setSpacing(0);
        grid->setContentsMargins(0, 0, 0, 0);
        m_pLabelChargingPile = Named<QLabel>("m_pLabelChargingPile", m_pWidgetChargingPile);
        grid->addLayout(TitleRow(m_pLabelChargingPile, 12, 0), 0, 0);
        m_pBtnAllDisable = Named<QToolButton>("m_pBtnAllDisable", m_pWidgetChargingPile);
        m_pBtnAllEnable = Named<QToolButton>("m_pBtnAllEnable", m_pWidgetChargingPile);
        // The section ends on its commands: they keep the gap the other sections keep above
        // their separators.
        QHBoxLayout* commands = PairRow(m_pBtnAllDisable, m_pBtnAllEnable, 14);
        commands->setContentsMargins(0, 0, 0, 18);
        grid->addLayout(commands, 1, 0);
    }
    verticalLayout_Content->addWidget(m_pWidgetChargingPile);
    // ApplyRightAndPlatform hides this line together with the picking-orifice section on platforms
    // other than type 3. Only the picking section's own line then stays between charging piles and
    // the other settings.
    m_pLineChargeBottom = Separator("m_pLineChargeBottom", c, verticalLayout_Content);

    // Picking orifices.
    m_pWidgetPickingOrifice = Named<QWidget>("m_pWidgetPickingOrifice", c);
    {
        auto* grid = new QGridLayout(m_pWidgetPickingOrifice);
        grid->setSpacing(0);
        grid->setContentsMargins(0, 0, 0, 0);
        m_pLabelPickingOrifice = Named<QLabel>("m_pLabelPickingOrifice", m_pWidgetPickingOrifice);
        grid->addLayout(TitleRow(m_pLabelPickingOrifice, 12, 0), 0, 0);
        m_pBtnAllClose = Named<QToolButton>("m_pBtnAllClose", m_pWidgetPickingOrifice);
        m_pBtnAllOpen = Named<QToolButton>("m_pBtnAllOpen", m_pWidgetPickingOrifice);
        grid->addLayout(PairRow(m_pBtnAllClose, m_pBtnAllOpen, 16), 1, 0);
        m_pBtnPickingOrificeSwitchEdit = Named<QPushButton>("m_pBtnPickingOrificeSwitchEdit", m_pWidgetPickingOrifice);
        // Only one editor in this section, so EditorRow fills the second place with a spacer.
        grid->addLayout(EditorRow(m_pBtnPickingOrificeSwitchEdit, nullptr), 2, 0);
    }
    verticalLayout_Content->addWidget(m_pWidgetPickingOrifice);
    m_pLinePickBottom = Separator("m_pLinePickBottom", c, verticalLayout_Content);

    // Other settings.
    m_pWidgetOther = Named<QWidget>("m_pWidgetOther", c);
    {
        // This section is a plain column: a title with 12 px above and 3 px below, then one
        // SettingRow per setting.
        auto* column = new QVBoxLayout(m_pWidgetOther);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_pLabelOtherSet = Named<QLabel>("m_pLabelOtherSet", m_pWidgetOther);
        column->addLayout(TitleRow(m_pLabelOtherSet, 12, 3));
        QWidget* o = m_pWidgetOther;
        m_pLabelBackGroundEdit = Named<QLabel>("m_pLabelBackGroundEdit", o);
        m_pBtnBackGroundEdit = Named<QPushButton>("m_pBtnBackGroundEdit", o);
        m_pHLayoutBackGroundEdit = SettingRow("m_pHLayoutBackGroundEdit", m_pLabelBackGroundEdit, m_pBtnBackGroundEdit);
        column->addLayout(m_pHLayoutBackGroundEdit);
        m_pLabelUpdateBackGround = Named<QLabel>("m_pLabelUpdateBackGround", o);
        m_pBtnUpdateBackGround = Named<QPushButton>("m_pBtnUpdateBackGround", o);
        column->addLayout(SettingRow("horizontalLayout", m_pLabelUpdateBackGround, m_pBtnUpdateBackGround));
        m_pLabelRuningParamSet = Named<QLabel>("m_pLabelRuningParamSet", o);
        m_pBtnRuningParamEdit = Named<QPushButton>("m_pBtnRuningParamEdit", o);
        // Kept as a member so ApplyRightAndPlatform can zero its margins when the row is hidden,
        // removing its 6 + 6 = 12 px of empty height.
        m_pHLayoutRuningParamEdit =
            SettingRow("m_pHLayoutRuningParamEdit", m_pLabelRuningParamSet, m_pBtnRuningParamEdit);
        column->addLayout(m_pHLayoutRuningParamEdit);
        m_pLabelEditCamera = Named<QLabel>("m_pLabelEditCamera", o);
        m_pBtnCameraEdit = Named<QPushButton>("m_pBtnCameraEdit", o);
        column->addLayout(SettingRow("horizontalLayout_35", m_pLabelEditCamera, m_pBtnCameraEdit));
        m_pLabelUpdateCamera = Named<QLabel>("m_pLabelUpdateCamera", o);
        m_pBtnUpdateCamera = Named<QPushButton>("m_pBtnUpdateCamera", o);
        column->addLayout(SettingRow("horizontalLayout_32", m_pLabelUpdateCamera, m_pBtnUpdateCamera));
        m_pLabelUpdatePickingOrifice = Named<QLabel>("m_pLabelUpdatePickingOrifice", o);
        m_pLabelUpdatePickingOrifice->setMaximumSize(398, 23);
        m_pBtnUpdatePickingOrifice = Named<QPushButton>("m_pBtnUpdatePickingOrifice", o);
        // Kept for the same reason as the running-parameter row: on platforms where the row is
        // hidden its 12 px of margin is zeroed.
        m_pHLayoutUpdatePickingOrifice =
            SettingRow("m_pHLayoutUpdatePickingOrifice", m_pLabelUpdatePickingOrifice, m_pBtnUpdatePickingOrifice);
        column->addLayout(m_pHLayoutUpdatePickingOrifice);
        m_pLabelSynchronizeDeviceNum = Named<QLabel>("m_pLabelSynchronizeDeviceNum", o);
        m_pBtnSynchronize = Named<QPushButton>("m_pBtnSynchronize", o);
        column->addLayout(SettingRow("horizontalLayout_38", m_pLabelSynchronizeDeviceNum, m_pBtnSynchronize));
        m_pLabelVisitMode = Named<QLabel>("m_pLabelVisitMode", o);
        // The visit-mode row is built without its switch and without stretch; the constructor
        // inserts the SwitchButton after the label.
        horizontalLayout_36 = SettingRow("horizontalLayout_36", m_pLabelVisitMode, nullptr, false);
        column->addLayout(horizontalLayout_36);
    }
    verticalLayout_Content->addWidget(m_pWidgetOther);
    // The closing spacer takes the height only: a 348 px minimum width would make the page
    // wider than the side panel leaves it, and the rows' right-hand buttons would lie under the map.
    verticalLayout_Content->addItem(new QSpacerItem(348, 20, QSizePolicy::Ignored, QSizePolicy::Expanding));

    // The contents are set into the scroll area only after every section has been added to them.
    m_pScrollArea->setWidget(m_pSAreaWidgetContents);
    contentGrid->addWidget(m_pScrollArea, 0, 0);
    m_pStackedWidget->addWidget(m_pPageContent);

    // The operate panel is page 1: OnOperate switches to it and OnGoback switches back to the
    // content page.
    m_pPageOperate = new CControlOperateWidget(nullptr);
    m_pPageOperate->setObjectName(QStringLiteral("m_pPageOperate"));
    m_pStackedWidget->addWidget(m_pPageOperate);
    // Starts on the content page.
    m_pStackedWidget->setCurrentIndex(0);
}

// Sets texts and tooltips through tr so they follow the loaded translation. m_pBtnAllShutDown is
// left out because the constructor picks its text by platform type. Most settings buttons get only
// a tooltip, since the label beside each names the action and forwards presses to it.
void CControlCenterWidget::RetranslateUi()
{
    m_pLabelDevice->setText(tr("Device"));
    m_pBtnAllPause->setText(tr("All Pause"));
    m_pBtnAllContinue->setText(tr("All Continue"));
    m_pBtnAllKnockOff->setText(tr("All KnockOff"));
    m_pBtnKnockOffEdit->setText(tr("Edit KnockOff"));
    m_pBtnBookBootEdit->setText(tr("Book Boot"));
    m_pLabelChargingPile->setText(tr("Charging Pile"));
    m_pBtnAllDisable->setText(tr("All Disable"));
    m_pBtnAllEnable->setText(tr("All Enable"));
    m_pLabelPickingOrifice->setText(tr("Picking Orifice"));
    // The picking-orifice close and open buttons reuse the charging piles' "All Disable" and "All
    // Enable" strings.
    m_pBtnAllClose->setText(tr("All Disable"));
    m_pBtnAllOpen->setText(tr("All Enable"));
    m_pBtnPickingOrificeSwitchEdit->setText(tr("Set PickingOrifice Switch"));
    m_pLabelOtherSet->setText(tr("Other Settings"));
    m_pLabelBackGroundEdit->setText(tr("Edit Map Background"));
    m_pLabelBackGroundEdit->setToolTip(tr("Edit Map Background"));
    m_pLabelUpdateBackGround->setText(tr("Update Map Background"));
    m_pLabelUpdateBackGround->setToolTip(tr("Update Map Background"));
    m_pBtnUpdateBackGround->setToolTip(tr("Update Map Background"));
    m_pLabelRuningParamSet->setText(tr("RuningParam Set"));
    m_pBtnRuningParamEdit->setToolTip(tr("RuningParam Set"));
    m_pLabelEditCamera->setText(tr("Edit Camera"));
    m_pBtnCameraEdit->setToolTip(tr("Edit Camera"));
    m_pLabelUpdateCamera->setText(tr("Update camera info"));
    m_pBtnUpdateCamera->setToolTip(tr("Update camera info"));
    m_pLabelUpdatePickingOrifice->setText(tr("Update picking orifice info"));
    m_pBtnUpdatePickingOrifice->setToolTip(tr("Update picking orifice info"));
    m_pLabelSynchronizeDeviceNum->setText(tr("Synchronize DeviceNum"));
    m_pBtnSynchronize->setToolTip(tr("Synchronize DeviceNum"));
    m_pLabelVisitMode->setText(tr("Visit Mode"));
    m_pLabelVisitMode->setToolTip(tr("Visit Mode"));
}

} // namespace Qarvel
