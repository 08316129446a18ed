/*
 * Builds the operate panel's widgets by hand. A title bar holds a go-back button and a title
 * label, and sits above a stacked widget with five pages: knock-off points, timed boot and
 * shut-down, picking-orifice switch, running parameters, and an empty camera page. The helpers in
 * the unnamed namespace create named widgets, margined rows, spacers and blank pages, and SetupUi
 * puts them together in page order, so stack indexes 0 to 4 follow that order. RetranslateUi
 * dereferences m_pLbTitle, so SetupUi must run before it; SetupUi calls it once itself.
 */
#include "ControlCenter/ControlOperate/ControlOperateForm.h"

#include "toolkit/Scroll/TableWidget.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace Qarvel {

namespace {

// Creates a T under the given parent and names it from a Latin-1 C string. With no parent, the
// widget has none until a setParent call or a layout adopts it.
template <typename T>
T* Named(const char* name, QWidget* parent = nullptr)
{
    T* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A spacing of -1, as most callers pass, leaves the row on its default spacing; 0 packs its items
// edge to edge.
QHBoxLayout* Row(int spacing, int left, int top, int right, int bottom)
{
    auto* row = new QHBoxLayout();
    row->setSpacing(spacing);
    row->setContentsMargins(left, top, right, bottom);
    return row;
}

// The horizontal spacer expands sideways to push its neighbours apart; the vertical one below
// expands downwards to push rows up.
QSpacerItem* HSpacer() { return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum); }
QSpacerItem* VSpacer() { return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding); }

void Expanding(QWidget* w) { w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding); }

// Returns the page and hands back, through the reference, a margin-free grid on it; the caller
// fills row 0 or 1 of that grid.
QWidget* NewPage(const char* name, QGridLayout*& grid)
{
    QWidget* page = Named<QWidget>(name);
    grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    return page;
}

// The label is built without a parent, so every caller follows with setParent to the page it
// belongs to.
QLabel* LeftLabel(const char* name)
{
    QLabel* l = Named<QLabel>(name);
    l->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    Expanding(l);
    return l;
}

} // namespace

void CControlOperateForm::SetupUi(QWidget* panel)
{
    // A name the caller has already given the panel is kept.
    if (panel->objectName().isEmpty())
        panel->setObjectName(QStringLiteral("CControlOperateWidget"));
    panel->resize(443, 694);
    gridLayout = new QGridLayout(panel);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(0, 0, 0, 0);

    m_pTitle = Named<QWidget>("m_pTitle", panel);
    m_pTitle->setMinimumSize(0, 50);
    gridLayout_7 = new QGridLayout(m_pTitle);
    gridLayout_7->setObjectName(QStringLiteral("gridLayout_7"));
    gridLayout_7->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_title = new QHBoxLayout();
    horizontalLayout_title->setObjectName(QStringLiteral("horizontalLayout_title"));
    horizontalLayout_title->setSpacing(0);
    {
        // Keeps the style's default margins on three sides and only zeroes the right one.
        int l, t, r, b;
        horizontalLayout_title->getContentsMargins(&l, &t, &r, &b);
        horizontalLayout_title->setContentsMargins(l, t, 0, b);
    }
    m_pBtnGoback = Named<QPushButton>("m_pBtnGoback", m_pTitle);
    m_pBtnGoback->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    horizontalLayout_title->addWidget(m_pBtnGoback);
    m_pLbTitle = Named<QLabel>("m_pLbTitle", m_pTitle);
    horizontalLayout_title->addWidget(m_pLbTitle);
    horizontalLayout_title->addItem(HSpacer());
    gridLayout_7->addLayout(horizontalLayout_title, 0, 0);
    gridLayout->addWidget(m_pTitle, 0, 0);

    m_pStaWgtControlOperate = Named<QStackedWidget>("m_pStaWgtControlOperate", panel);
    // The stack goes in grid row 2 under the title in row 0; row 1 holds nothing.
    gridLayout->addWidget(m_pStaWgtControlOperate, 2, 0);

    // Page 0: knock-off points.
    QGridLayout* grid = nullptr;
    // Grid row 0 gets an expanding spacer and row 1 the table with its buttons, so the list sits
    // below free space.
    m_pPageKnockOff = NewPage("m_pPageKnockOff", grid);
    {
        auto* top = new QVBoxLayout();
        top->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        grid->addLayout(top, 0, 0);
        auto* column = new QVBoxLayout();
        column->setObjectName(QStringLiteral("verticalLayout"));
        column->setContentsMargins(20, 6, 0, 6);
        m_pTbwKnockOffList = Named<QarvelGUIToolKit::CTableWidget>("m_pTbwKnockOffList", m_pPageKnockOff);
        m_pTbwKnockOffList->setFrameShape(QFrame::NoFrame);
        m_pTbwKnockOffList->setFrameShadow(QFrame::Plain);
        column->addWidget(m_pTbwKnockOffList, 1);
        QHBoxLayout* buttons = Row(-1, 0, 0, 20, 0);
        buttons->setObjectName(QStringLiteral("horizontalLayout"));
        buttons->addItem(HSpacer());
        m_pBtnKnockOffSave = Named<QPushButton>("m_pBtnKnockOffSave", m_pPageKnockOff);
        m_pBtnKnockOffClear = Named<QPushButton>("m_pBtnKnockOffClear", m_pPageKnockOff);
        m_pBtnKnockOffCancel = Named<QPushButton>("m_pBtnKnockOffCancel", m_pPageKnockOff);
        buttons->addWidget(m_pBtnKnockOffSave);
        buttons->addWidget(m_pBtnKnockOffClear);
        buttons->addWidget(m_pBtnKnockOffCancel);
        column->addLayout(buttons, 1);
        column->addItem(VSpacer());
        // Item 2 is the vertical spacer; with the table and button row at stretch 1 each, spare
        // height splits 1:1:4 among them.
        column->setStretch(2, 4);
        grid->addLayout(column, 1, 0);
    }
    m_pStaWgtControlOperate->addWidget(m_pPageKnockOff);

    // Page 1: timed boot and shut-down.
    m_pPageBookBootEdit = NewPage("m_pPageBookBootEdit", grid);
    {
        auto* outer = new QHBoxLayout();
        outer->setSpacing(0);
        auto* column = new QVBoxLayout();
        column->setObjectName(QStringLiteral("verticalLayout_4"));
        column->setSpacing(0);
        QWidget* p = m_pPageBookBootEdit;
        // The radio button takes stretch 1 and its time edit 2. Without a second widget, a spacer
        // at index 1 gets the stretch 2, so every radio button keeps one third of the row.
        auto radioRow = [&](QRadioButton* radio, QWidget* second) {
            QHBoxLayout* row = Row(-1, 20, 6, 20, 6);
            Expanding(radio);
            row->addWidget(radio, 1);
            if (second) {
                Expanding(second);
                row->addWidget(second, 2);
            } else {
                row->addItem(HSpacer());
                row->setStretch(1, 2);
            }
            return row;
        };
        m_pLbOrderShutDownTime = LeftLabel("m_pLbOrderShutDownTime");
        m_pLbOrderShutDownTime->setParent(p);
        // The label rows carry their own margins (20 at the sides), matching the radio rows built
        // by radioRow.
        QHBoxLayout* shutLabel = Row(-1, 20, 6, 20, 0);
        shutLabel->addWidget(m_pLbOrderShutDownTime);
        column->addLayout(shutLabel, 1);
        m_pRdbShutDownpCurTime = Named<QRadioButton>("m_pRdbShutDownpCurTime", p);
        column->addLayout(radioRow(m_pRdbShutDownpCurTime, nullptr), 0);
        m_pRdbShutDownTimeSet = Named<QRadioButton>("m_pRdbShutDownTimeSet", p);
        m_pTimeEdtShutDown = Named<QTimeEdit>("m_pTimeEdtShutDown", p);
        m_pTimeEdtShutDown->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        column->addLayout(radioRow(m_pRdbShutDownTimeSet, m_pTimeEdtShutDown), 0);
        m_pLbOrderBootStrapTime = LeftLabel("m_pLbOrderBootStrapTime");
        m_pLbOrderBootStrapTime->setParent(p);
        // A top margin of 12 instead of 6 sets the boot section apart from the shut-down rows
        // above.
        QHBoxLayout* bootLabel = Row(-1, 20, 12, 20, 6);
        bootLabel->addWidget(m_pLbOrderBootStrapTime);
        column->addLayout(bootLabel, 1);
        m_pRdbBootStrapCancel = Named<QRadioButton>("m_pRdbBootStrapCancel", p);
        column->addLayout(radioRow(m_pRdbBootStrapCancel, nullptr), 0);
        m_pRdbBootStrapTimeSet = Named<QRadioButton>("m_pRdbBootStrapTimeSet", p);
        m_pTimeEdtBootStrap = Named<QTimeEdit>("m_pTimeEdtBootStrap", p);
        m_pTimeEdtBootStrap->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        column->addLayout(radioRow(m_pRdbBootStrapTimeSet, m_pTimeEdtBootStrap), 0);
        QHBoxLayout* ok = Row(-1, 20, 16, 20, 6);
        ok->addItem(HSpacer());
        m_pBtnBookBootOk = Named<QPushButton>("m_pBtnBookBootOk", p);
        ok->addWidget(m_pBtnBookBootOk);
        column->addLayout(ok, 1);
        column->addItem(VSpacer());
        // Item 7 is the trailing spacer (labels, radio rows and the OK row fill indexes 0 to 6),
        // so with stretch 10 it takes most spare height and keeps the rows packed at the top.
        column->setStretch(7, 10);
        outer->addLayout(column);
        grid->addLayout(outer, 0, 0);
    }
    m_pStaWgtControlOperate->addWidget(m_pPageBookBootEdit);

    // Page 2: picking-orifice switch.
    m_pPagePickingOrificeSwitchEdit = NewPage("m_pPagePickingOrificeSwitchEdit", grid);
    {
        QWidget* p = m_pPagePickingOrificeSwitchEdit;
        auto* column = new QVBoxLayout();
        column->setSpacing(0);
        m_pLbPickingOrificeSwitchOn = Named<QLabel>("m_pLbPickingOrificeSwitchOn", p);
        m_pBtnPickingOrificeSwitchOn = Named<QPushButton>("m_pBtnPickingOrificeSwitchOn", p);
        QHBoxLayout* on = Row(0, 20, 14, 20, 6);
        on->addWidget(m_pLbPickingOrificeSwitchOn, 2);
        on->addWidget(m_pBtnPickingOrificeSwitchOn, 1);
        column->addLayout(on, 1);
        m_pLbPickingOrificeSwitchOff = Named<QLabel>("m_pLbPickingOrificeSwitchOff", p);
        m_pBtnPickingOrificeSwitchOff = Named<QPushButton>("m_pBtnPickingOrificeSwitchOff", p);
        QHBoxLayout* off = Row(0, 20, 6, 20, 6);
        off->addWidget(m_pLbPickingOrificeSwitchOff, 2);
        off->addWidget(m_pBtnPickingOrificeSwitchOff, 1);
        column->addLayout(off, 1);
        column->addItem(VSpacer());
        // Item 2 is the spacer after the on and off rows; its stretch 10 against their 1 each
        // keeps both rows near the top.
        column->setStretch(2, 10);
        grid->addLayout(column, 0, 0);
    }
    m_pStaWgtControlOperate->addWidget(m_pPagePickingOrificeSwitchEdit);

    // Page 3: running parameters.
    m_pPageRuningParamEdit = NewPage("m_pPageRuningParamEdit", grid);
    {
        QWidget* p = m_pPageRuningParamEdit;
        auto* column = new QVBoxLayout();
        column->setSpacing(0);
        auto* body = new QHBoxLayout();
        body->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        verticalLayout_RunParam = new QVBoxLayout();
        verticalLayout_RunParam->setObjectName(QStringLiteral("verticalLayout_RunParam"));
        verticalLayout_RunParam->setSpacing(0);
        {
            int l, t, r, b;
            verticalLayout_RunParam->getContentsMargins(&l, &t, &r, &b);
            // Zeroes only the side margins, so the rows line up with the spacers beside this
            // column.
            verticalLayout_RunParam->setContentsMargins(0, t, 0, b);
        }
        auto plainRow = [&](QLabel*& label, const char* labelName, QLineEdit*& edit, const char* editName) {
            label = LeftLabel(labelName);
            label->setParent(p);
            edit = Named<QLineEdit>(editName, p);
            Expanding(edit);
            QHBoxLayout* row = Row(0, 0, 0, 0, 0);
            // The label and edit share the row 211:80, a total of 291, which the special rows
            // below repeat so their edges line up.
            row->addWidget(label, 211);
            row->addWidget(edit, 80);
            verticalLayout_RunParam->addLayout(row, 2);
        };
        plainRow(m_pLbAutoChargeThreshold, "m_pLbAutoChargeThreshold", m_pEdtAutoChargeThreshold,
                 "m_pEdtAutoChargeThreshold");
        plainRow(m_pLbGoRestThreshold, "m_pLbGoRestThreshold", m_pEdtGoRestThreshold, "m_pEdtGoRestThreshold");
        plainRow(m_pLbElectricQuantity, "m_pLbElectricQuantity", m_pEdtElectricQuantity, "m_pEdtElectricQuantity");
        plainRow(m_pLbMaxSpeed, "m_pLbMaxSpeed", m_pEdtMaxSpeed, "m_pEdtMaxSpeed");

        horizontalLayout_ShutDownSwitch = Row(0, 0, 0, 0, 0);
        horizontalLayout_ShutDownSwitch->setObjectName(QStringLiteral("horizontalLayout_ShutDownSwitch"));
        m_pLbIfAutoShutDown = LeftLabel("m_pLbIfAutoShutDown");
        m_pLbIfAutoShutDown->setParent(p);
        horizontalLayout_ShutDownSwitch->addWidget(m_pLbIfAutoShutDown, 252);
        horizontalLayout_ShutDownSwitch->addItem(HSpacer());
        horizontalLayout_ShutDownSwitch->setStretch(1, 44);
        verticalLayout_RunParam->addLayout(horizontalLayout_ShutDownSwitch, 2);

        QHBoxLayout* hours = Row(0, 0, 0, 0, 0);
        m_pLbAutoShutDownTime = LeftLabel("m_pLbAutoShutDownTime");
        m_pLbAutoShutDownTime->setParent(p);
        m_pLbAutoShutDownTime->setLayoutDirection(Qt::LeftToRight);
        m_pEdtAutoShutDownTimeBegin = Named<QLineEdit>("m_pEdtAutoShutDownTimeBegin", p);
        m_pLbLine = Named<QLabel>("m_pLbLine", p);
        m_pEdtAutoShutDownTimeEnd = Named<QLineEdit>("m_pEdtAutoShutDownTimeEnd", p);
        // The casts give the initializer list one element type so the loop can walk the three
        // widgets.
        for (QWidget* w : {static_cast<QWidget*>(m_pEdtAutoShutDownTimeBegin), static_cast<QWidget*>(m_pLbLine),
                           static_cast<QWidget*>(m_pEdtAutoShutDownTimeEnd)})
            Expanding(w);
        // 170 + 54 + 13 + 54 = 291, the same total as plainRow, so the hours row spans the same
        // proportions as the rows around it.
        hours->addWidget(m_pLbAutoShutDownTime, 170);
        hours->addWidget(m_pEdtAutoShutDownTimeBegin, 54);
        hours->addWidget(m_pLbLine, 13);
        hours->addWidget(m_pEdtAutoShutDownTimeEnd, 54);
        verticalLayout_RunParam->addLayout(hours, 2);

        QHBoxLayout* boot = Row(0, 0, 0, 0, 0);
        m_pLbBootStrapTime = LeftLabel("m_pLbBootStrapTime");
        m_pLbBootStrapTime->setParent(p);
        m_pTimeEdtRunParamBootStrap = Named<QTimeEdit>("m_pTimeEdtRunParamBootStrap", p);
        m_pTimeEdtRunParamBootStrap->setDisplayFormat(QStringLiteral("HH:mm"));
        m_pTimeEdtRunParamBootStrap->setAlignment(Qt::AlignCenter);
        Expanding(m_pTimeEdtRunParamBootStrap);
        // 170 + 121 = 291 again, keeping the time edit's right edge in line with the other edits.
        boot->addWidget(m_pLbBootStrapTime, 170);
        boot->addWidget(m_pTimeEdtRunParamBootStrap, 121);
        verticalLayout_RunParam->addLayout(boot, 2);

        plainRow(m_pLbAutoShutDownThreshold, "m_pLbAutoShutDownThreshold", m_pEdtAutoShutDownThreshold,
                 "m_pEdtAutoShutDownThreshold");
        plainRow(m_pLbAbnormalShutDownTime, "m_pLbAbnormalShutDownTime", m_pEdtAbnormalShutDownTime,
                 "m_pEdtAbnormalShutDownTime");
        plainRow(m_pLbWeightThreshold, "m_pLbWeightThreshold", m_pEdtWeightThreshold, "m_pEdtWeightThreshold");
        plainRow(m_pLbParcelsOverTime, "m_pLbParcelsOverTime", m_pEdtParcelsOverTime, "m_pEdtParcelsOverTime");
        plainRow(m_pLbArmOverTime, "m_pLbArmOverTime", m_pEdtArmOverTime, "m_pEdtArmOverTime");
        verticalLayout_RunParam->addItem(VSpacer());
        // The spacer lands at index 12 (four plain rows, three special rows, five plain rows);
        // with stretch 4 against each row's 2, it soaks up spare height below the parameters.
        verticalLayout_RunParam->setStretch(12, 4);

        body->addLayout(verticalLayout_RunParam);
        body->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        column->addLayout(body, 20);
        m_pLineUpSaveBtn = Named<QFrame>("m_pLineUpSaveBtn", p);
        m_pLineUpSaveBtn->setFrameShape(QFrame::HLine);
        m_pLineUpSaveBtn->setFrameShadow(QFrame::Sunken);
        column->addWidget(m_pLineUpSaveBtn, 0);
        m_pBtnRunningParamSave = Named<QPushButton>("m_pBtnRunningParamSave", p);
        Expanding(m_pBtnRunningParamSave);
        column->addWidget(m_pBtnRunningParamSave, 1);
        grid->addLayout(column, 0, 0);
    }
    m_pStaWgtControlOperate->addWidget(m_pPageRuningParamEdit);

    // Page 4: cameras (a place holder until the camera page is put in).
    m_pPageCameraEdit = NewPage("m_pPageCameraEdit", grid);
    m_pStaWgtControlOperate->addWidget(m_pPageCameraEdit);

    RetranslateUi(panel);
    // Index 4 is the camera page, so the panel opens on the still-empty page until another page is
    // chosen.
    m_pStaWgtControlOperate->setCurrentIndex(4);
}

// Only the title is reset here, to an empty string; the panel argument is unused.
void CControlOperateForm::RetranslateUi(QWidget*)
{
    m_pLbTitle->setText(QString());
}

} // namespace Qarvel
