/*
 * Makes the single "Param SetUp" pop-up: three option rows with a separator line under each,
 * stacked in one column. Ticking a row first writes the option to CPlayParamOperate's stored
 * settings, then applies it through Calls(). Calls() returns the calls given to SetMapCalls, or
 * CPlayerMapCalls::Library() when none were given. LoadOptions ticks the rows from the stored
 * settings and also applies each option itself. It has to, because SetChecked emits a signal only
 * when the tick actually changes, so an option already matching the box would otherwise never
 * reach the map.
 */
#include "Tovrel/UI/MainWindow/ParamSetUpWidget.h"

#include "Tovrel/Logical/Param/PlayParamOperate.h"
#include "Tovrel/UI/MainWindow/OptionWidget.h"
#include "Tovrel/UI/MainWindow/PlayerMapRobots.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>

namespace Tovrel {

namespace {
// Null until SetMapCalls is called; while null, Calls() falls back to the library.
CPlayerMapCalls* g_calls = nullptr;

QFrame* Separator(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}
} // namespace

CParamSetUpWidget* CParamSetUpWidget::Instance()
{
    // A function-local static, so the panel is built on the first call only and the same pointer
    // is returned after that. It has no parent, so nothing deletes it.
    static CParamSetUpWidget* panel = new CParamSetUpWidget(nullptr);
    return panel;
}

void CParamSetUpWidget::SetMapCalls(CPlayerMapCalls* calls)
{
    g_calls = calls;
}

CPlayerMapCalls& CParamSetUpWidget::Calls()
{
    return g_calls ? *g_calls : CPlayerMapCalls::Library();
}

// As a Qt::Popup window the panel closes by itself when the user clicks outside it.
CParamSetUpWidget::CParamSetUpWidget(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CParamSetUpWidget"));
    resize(235, 195);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_pWidgetShowMapGrid = new COptionWidget(this);
    m_pWidgetShowMapGrid->setObjectName(QStringLiteral("m_pWidgetShowMapGrid"));
    line_2 = Separator(this, "line_2");
    m_pWidgetShowMapPath = new COptionWidget(this);
    m_pWidgetShowMapPath->setObjectName(QStringLiteral("m_pWidgetShowMapPath"));
    line_3 = Separator(this, "line_3");
    m_pWidgetEnableSimpleness = new COptionWidget(this);
    m_pWidgetEnableSimpleness->setObjectName(QStringLiteral("m_pWidgetEnableSimpleness"));
    line_5 = Separator(this, "line_5");
    int row = 0;
    // Rows 0 to 5 in column 0, each option followed by its separator.
    for (QWidget* w : std::initializer_list<QWidget*>{m_pWidgetShowMapGrid, line_2, m_pWidgetShowMapPath, line_3,
                                                      m_pWidgetEnableSimpleness, line_5})
        gridLayout->addWidget(w, row++, 0, 1, 1);
    setWindowTitle(QCoreApplication::translate("CParamSetUpWidget", "Param SetUp"));

    // Replaces the 235x195 default above: the panel cannot be resized.
    setFixedSize(160, 180);
    setAttribute(Qt::WA_StyledBackground);
    setWindowOpacity(0.8);
    InitText();
    connect(m_pWidgetShowMapGrid, &COptionWidget::SignalCheckedState, this, &CParamSetUpWidget::OnCheckedMapGrid);
    connect(m_pWidgetShowMapPath, &COptionWidget::SignalCheckedState, this, &CParamSetUpWidget::OnCheckedMapPath);
    connect(m_pWidgetEnableSimpleness, &COptionWidget::SignalCheckedState, this,
            &CParamSetUpWidget::OnCheckedSimpleness);
}

void CParamSetUpWidget::InitText()
{
    m_pWidgetShowMapGrid->SetText(QCoreApplication::translate("CParamSetUpWidget", "Show MapGrid"));
    m_pWidgetShowMapPath->SetText(QCoreApplication::translate("CParamSetUpWidget", "Show MapPath"));
    m_pWidgetEnableSimpleness->SetText(QCoreApplication::translate("CParamSetUpWidget", "Enable Simpleness"));
}

void CParamSetUpWidget::LoadOptions()
{
    CPlayParamOperate& options = CPlayParamOperate::Instance();
    // Each option is read, shown on its row and applied before the next one is read.
    const bool grid = options.GetMapOption(CPlayParamOperate::ShowMapGrid);
    m_pWidgetShowMapGrid->SetChecked(grid);
    // The grid mark is cleared only when the option is on. When the stored option is off, this
    // step calls nothing.
    if (grid)
        Calls().ClearMapBlckCoor(0);
    const bool path = options.GetMapOption(CPlayParamOperate::ShowMapPath);
    m_pWidgetShowMapPath->SetChecked(path);
    Calls().ShowMapDir(path);
    const bool simple = options.GetMapOption(CPlayParamOperate::EnableSimpleness);
    m_pWidgetEnableSimpleness->SetChecked(simple);
    // The boolean is mapped to the library's mode number: on is 1, off is 0.
    Calls().SetMapMode(simple ? 1 : 0);
}

void CParamSetUpWidget::OnCheckedMapGrid(bool on)
{
    // The setting is stored before the map is touched, whichever way the box went.
    CPlayParamOperate::Instance().SetMapOption(CPlayParamOperate::ShowMapGrid, on);
    // Called for both on and off; the flag itself is not passed to the map call.
    Calls().ClearMapBlckCoor(0);
}

void CParamSetUpWidget::OnCheckedMapPath(bool on)
{
    CPlayParamOperate::Instance().SetMapOption(CPlayParamOperate::ShowMapPath, on);
    Calls().ShowMapDir(on);
}

void CParamSetUpWidget::OnCheckedSimpleness(bool on)
{
    CPlayParamOperate::Instance().SetMapOption(CPlayParamOperate::EnableSimpleness, on);
    // Same 1/0 mapping as in LoadOptions, so loading and ticking give the map the same mode.
    Calls().SetMapMode(on ? 1 : 0);
}

} // namespace Tovrel
