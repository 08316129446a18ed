// The map bar's element search and its two popups.
#include "MainWindow/Title/MapTitle/MapTitleWidget.h"

#include "MainWindow/Title/MapTitle/MapPopups.h"
#include "MapView/MapEventMrg.h"
#include "MapView/MapLibCalls.h"
#include "MapPanel/SelectRobotOnMap.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"

#include "toolkit/Core/TextCodec.h"
#include "toolkit/Dialog/WarnDialog.h"
#include "toolkit/Input/CoordinateEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace Qarvel {

using QarvelGUIToolKit::CWarnDialog;

namespace {

// Number of counted timer ticks OnSelectTry runs a pending selection before giving it up: at
// kSelectWaitMs of 100 that is 11 × 100 = 1100 ms of counted tries. Ticks skipped while a switch
// is still preparing are not counted.
constexpr int kSelectTries = 11;
constexpr int kSelectWaitMs = 100;

// True only for an existing, visible widget whose rect holds the global point after mapping it
// into the widget. A null or hidden widget never contains the point, so a click where a hidden
// popup would be counts as outside.
bool Contains(QWidget* widget, const QPoint& global)
{
    return widget && widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(global));
}

} // namespace

// The application-wide filter of the bar while a popup is open.
class CMapTitleAppFilter : public QObject
{
public:
    // Parented to the bar, so Qt deletes the filter with the bar. The handle is stored and called
    // for every event the application delivers while the filter is installed.
    CMapTitleAppFilter(CMapTitleWidget* bar, std::function<void(QObject*, QEvent*)> handle)
        : QObject(bar), m_handle(std::move(handle))
    {
    }
    // Forwards every event to the handle and then returns the base result, so events are only
    // observed and never consumed.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        m_handle(watched, event);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QObject*, QEvent*)> m_handle;
};

// Installs or removes the filter only when its state really changes, so it is never installed
// twice or removed while absent. Every call also clears m_bAppFilterSearched, so an Enter recorded
// before a popup opened or closed cannot stop the coordinate input's next search.
void CMapTitleWidget::SetAppFilter(bool on)
{
    if (on && !m_bAppFilterOn)
        qApp->installEventFilter(m_pAppFilter);
    else if (!on && m_bAppFilterOn)
        qApp->removeEventFilter(m_pAppFilter);
    m_bAppFilterOn = on;
    m_bAppFilterSearched = false;
}

// Needs BuildForm to have run first: it reads the search field's size and finds the title row by
// its object name. If the row is not found, the coordinate input is created but never laid out.
void CMapTitleWidget::BuildSearch()
{
    m_pCoordinateEdit = new QarvelGUIToolKit::CoordinateEdit(this);
    m_pCoordinateEdit->setObjectName(QStringLiteral("m_pCoordinateEdit"));
    // Index 3 follows the combo, the first spacer and the select button, which puts the coordinate
    // input just before the search field it replaces in coordinate mode.
    if (auto* row = findChild<QHBoxLayout*>(QStringLiteral("horizontalLayout_title")))
        row->insertWidget(3, m_pCoordinateEdit);
    m_pCoordinateEdit->setFixedSize(m_pEdtMapSearchInfo->frameSize());
    m_pCoordinateEdit->SetEditSize(48, 36);
    m_pCoordinateEdit->SetSkinShow(false);
    // The search field's own events, its Enter included, reach FilterEvent with appWide false.
    m_pEdtMapSearchInfo->installEventFilter(this);
    // Created here but not installed; SetAppFilter(true) installs it when a popup opens.
    m_pAppFilter = new CMapTitleAppFilter(this, [this](QObject* watched, QEvent* event) {
        FilterEvent(watched, event, true);
    });
    connect(m_pCoordinateEdit, &QarvelGUIToolKit::CoordinateEdit::SignalEnterPress, this,
            &CMapTitleWidget::OnCoordinateEnter);
    connect(m_pBtnMapSearchSelect, &QPushButton::toggled, this, &CMapTitleWidget::OnMapSearchSelectClicked);
    connect(m_pBtnMapOption, &QPushButton::toggled, this, &CMapTitleWidget::OnMapOptionClicked);
    connect(m_pBtnMapSearch, &QPushButton::clicked, this, &CMapTitleWidget::OnMapElemSearch);
    // Starts in device mode: the text field is shown and the coordinate input hidden.
    OnMapSearchSelect(0);

    // Not started here; SelectAfterSwitch starts it and OnSelectTry stops it.
    m_pSelectTimer = new QTimer(this);
    m_pSelectTimer->setObjectName(QStringLiteral("MapSelectAfterSwitchTimer"));
    m_pSelectTimer->setInterval(kSelectWaitMs);
    connect(m_pSelectTimer, &QTimer::timeout, this, &CMapTitleWidget::OnSelectTry);

    // Ticks each second until OnTimerFreshWidget has built the option popup under a popup parent.
    m_pPopupTimer = new QTimer(this);
    m_pPopupTimer->setInterval(1000);
    connect(m_pPopupTimer, &QTimer::timeout, this, &CMapTitleWidget::OnTimerFreshWidget);
    m_pPopupTimer->start();
}

QWidget* CMapTitleWidget::PopupParent() const
{
    return m_pPopupParent;
}

// Types 0 to 2 index the two text tables and use the text field; 3 switches to the coordinate
// input. Any other value is stored but changes no widget, and OnMapElemSearch then runs no search
// for it.
void CMapTitleWidget::OnMapSearchSelect(int type)
{
    m_iSearchType = type;
    static const char* const kTexts[] = {QT_TR_NOOP("Device"), QT_TR_NOOP("Rack"), QT_TR_NOOP("Others")};
    static const char* const kHints[] = {QT_TR_NOOP("Please Input Device Id"), QT_TR_NOOP("Please Input Pod Id"),
                                         QT_TR_NOOP("Please Input Key Point Id")};
    if (type >= 0 && type <= 2) {
        m_pBtnMapSearchSelect->setText(tr(kTexts[type]));
        m_pEdtMapSearchInfo->setPlaceholderText(tr(kHints[type]));
        m_pEdtMapSearchInfo->show();
        m_pCoordinateEdit->hide();
    } else if (type == 3) {
        m_pBtnMapSearchSelect->setText(tr("Coordinate"));
        const QSize frame = m_pEdtMapSearchInfo->frameSize();
        m_pCoordinateEdit->setFixedSize(frame);
        // The frame is re-read each time because the row may have resized the field. For a 200×36
        // frame the edit size becomes (200−10)/2 = 95 by 36.
        m_pCoordinateEdit->SetEditSize((frame.width() - 10) / 2, frame.height());
        m_pEdtMapSearchInfo->hide();
        m_pCoordinateEdit->setText(QStringLiteral("x,y"), true);
        m_pCoordinateEdit->show();
    }
}

// Unchecking only hides the popup. Its Hide event then reaches FilterEvent, which removes the
// application-wide filter.
void CMapTitleWidget::OnMapSearchSelectClicked(bool checked)
{
    if (!checked) {
        if (m_pSearchWidget)
            m_pSearchWidget->hide();
        return;
    }
    // Without a popup parent the popup goes under the top-level window.
    QWidget* main = PopupParent();
    if (!main)
        main = window();
    // Built once and reused; its Hide events come to this widget's filter.
    if (!m_pSearchWidget) {
        m_pSearchWidget = new CMapSearchWidget(main);
        m_pSearchWidget->installEventFilter(this);
        connect(m_pSearchWidget, &CMapSearchWidget::SignalMapSearchSelect, this, &CMapTitleWidget::OnMapSearchSelect);
    }
    // Anchored 10 px below the bar, under the select button. The point is in this widget's
    // coordinates and is mapped into the parent only when the parent is a real ancestor.
    const QPoint at(m_pBtnMapSearchSelect->x(), height() + 10);
    m_pSearchWidget->move(main == this || !main->isAncestorOf(this) ? at : mapTo(main, at));
    // The application-wide filter goes in before the popup shows, so the next click outside it
    // closes it.
    SetAppFilter(true);
    m_pSearchWidget->show();
    m_pSearchWidget->raise();
}

// Builds the option popup at most once. Both the one-second timer and the first toggle call it, so
// whichever comes first creates it.
void CMapTitleWidget::CreateOptionPopup()
{
    if (m_pOptionWidget)
        return;
    QWidget* main = PopupParent();
    if (!main)
        main = window();
    m_pOptionWidget = new CMapOptionWidget(main);
    m_pOptionWidget->installEventFilter(this);
}

void CMapTitleWidget::OnMapOptionClicked(bool checked)
{
    if (!checked) {
        if (m_pOptionWidget) {
            m_pOptionWidget->hide();
            m_pOptionWidget->SetGlobalInfoChecked(false);
        }
        return;
    }
    CreateOptionPopup();
    QWidget* main = m_pOptionWidget->parentWidget();
    const QPoint at(m_pBtnMapOption->x(), m_pBtnMapOption->height() + 13);
    m_pOptionWidget->move(main && main != this && main->isAncestorOf(this) ? mapTo(main, at) : at);
    // Refreshed on every opening, not only when the popup is built.
    m_pOptionWidget->UpdateRecordEnabled();
    SetAppFilter(true);
    m_pOptionWidget->show();
    m_pOptionWidget->raise();
}

// Returns at once while the popup already exists or no popup parent is set yet. The timer stops
// only after this method builds the popup itself.
void CMapTitleWidget::OnTimerFreshWidget()
{
    if (m_pOptionWidget || !PopupParent())
        return;
    CreateOptionPopup();
    m_pPopupTimer->stop();
}

// Reads and clears the flag, so each Enter press is counted once. If the application-wide filter
// already started the search for this press, the click is skipped and no second search runs.
void CMapTitleWidget::OnCoordinateEnter()
{
    const bool started = m_bAppFilterSearched;
    m_bAppFilterSearched = false;
    if (!started)   // else the application-wide filter has started the search for this press
        m_pBtnMapSearch->click();
}

// Observes only: the base result is returned, so the search field and popups still receive all
// their events.
bool CMapTitleWidget::eventFilter(QObject* watched, QEvent* event)
{
    FilterEvent(watched, event, false);
    return QObject::eventFilter(watched, event);
}

// Shared by this widget's own filter (the search field and both popups) and the application-wide
// filter; appWide tells which one called.
void CMapTitleWidget::FilterEvent(QObject* watched, QEvent* event, bool appWide)
{
    switch (event->type()) {
    // Whatever hid a popup, the filter is removed and its button unchecked. When the button is
    // already unchecked, setChecked(false) emits no toggled, so nothing loops.
    case QEvent::Hide:
        if (m_pOptionWidget && watched == m_pOptionWidget) {
            SetAppFilter(false);
            m_pBtnMapOption->setChecked(false);
        } else if (m_pSearchWidget && watched == m_pSearchWidget) {
            SetAppFilter(false);
            m_pBtnMapSearchSelect->setChecked(false);
        }
        break;
    // Clicks count only when the application-wide filter is installed, that is, while a popup is
    // open. A press on a popup's own button is left to the button's toggle.
    case QEvent::MouseButtonPress: {
        if (!appWide)
            break;
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPos();
        if (m_pOptionWidget && m_pOptionWidget->isVisible() && !Contains(m_pOptionWidget, global)
            && !Contains(m_pBtnMapOption, global)) {
            // The option popup's global-info widget can lie outside the popup's rect, so a press
            // on it keeps the popup open too.
            CMapGlobalInfoWidget* info = m_pOptionWidget->GlobalInfo();
            if (!(info && Contains(info, global)))
                m_pBtnMapOption->setChecked(false);
        }
        if (m_pSearchWidget && m_pSearchWidget->isVisible() && !Contains(m_pSearchWidget, global)
            && !Contains(m_pBtnMapSearchSelect, global))
            m_pBtnMapSearchSelect->setChecked(false);
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Enter && key != Qt::Key_Return)
            break;
        // The search field's own filter answers its presses; the application-wide filter
        // answers any other press where it first arrives, not again on its way up to the
        // parents, and the coordinate input's Enter signal then starts no second search.
        const bool first = appWide ? watched != m_pEdtMapSearchInfo && watched == QApplication::focusWidget()
                                   : watched == m_pEdtMapSearchInfo;
        // Set on every Enter the application-wide filter sees, false included, so the flag always
        // reflects the latest press when OnCoordinateEnter reads it.
        if (appWide)
            m_bAppFilterSearched = first;
        if (first)
            emit m_pBtnMapSearch->clicked();
        break;
    }
    default:
        break;
    }
}

// Goes from code to name to combo entry by exact, case-sensitive text. Returns −1 when the name is
// empty or no entry has that text.
int CMapTitleWidget::MapChoiceOf(const std::string& mapCode) const
{
    const std::string name = CMapInfoMgr::Instance().GetMapNameByCode(mapCode);
    const QString text = QarvelGUIToolKit::ConvertToUnicode(name.c_str());
    if (text.isEmpty())
        return -1;
    return m_pComboBoxMap->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// Returns false only when the robot is on neither the shown map nor another map, so the caller's
// "not exist" prompt shows only then. Text that is not a number gives id 0 through toInt.
bool CMapTitleWidget::SearchRobot(const QString& text, const std::string& mapCode)
{
    const int id = text.toInt();
    // An element other than −1 means the robot is drawn on the shown map.
    if (CElementManage::Instance().GetRobotMapEle(id) != -1) {
        if (SelectRobotOnMap(id))
            emit SignalCurrentRobotId(id);
        emit SignalSearchParam(0, text);
        return true;
    }
    std::string robotMap;
    if (!CElementManage::Instance().FindRobotMapCode(robotMap, id) || robotMap.empty() || robotMap == mapCode)
        return false;
    const QString name = QarvelGUIToolKit::ConvertToUnicode(CMapInfoMgr::Instance().GetMapNameByCode(robotMap).c_str());
    const int index = MapChoiceOf(robotMap);
    // An unnamed map, or one missing from the combo, ends the search with true, so no prompt is
    // shown.
    if (name.isEmpty() || index < 0)
        return true;   // ends silently
    const QString question = tr("Device id belong to [") + name + "]" + "," + tr("ake sure change map?");
    if (CWarnDialog::ShowInquiryInfo(question, QString(), this) != 1)
        return true;
    // Emitting activated runs OnActivated and starts the switch. The robot gets its element only
    // from live updates on the new map, so it is selected later by the timer tries.
    emit m_pComboBoxMap->activated(index);
    SelectAfterSwitch([this, id] {
        if (!SelectRobotOnMap(id))
            return false;
        emit SignalCurrentRobotId(id);
        return true;
    });
    return true;
}

// Looks in order for a robot carrying the pod, then a shelf position on the shown map, then a
// shelf on another map.
bool CMapTitleWidget::SearchPod(const QString& text, const std::string& mapCode)
{
    const std::string pod = QarvelGUIToolKit::ConvertFromUnicode(text).toStdString();
    CElementManage& elements = CElementManage::Instance();
    int robotId = 0;
    // A result of 0 means a robot carries the pod. If that robot is not drawn here, this method
    // shows its own prompt and returns true, so the caller adds no second one.
    if (elements.FindRobotByPod(pod, robotId) == 0) {
        if (elements.GetRobotMapEle(robotId) == -1) {
            CWarnDialog::ShowPromptInfo(tr("pod is not exsist."), QString(), this);
            return true;
        }
        if (SelectRobotOnMap(robotId))
            emit SignalCurrentRobotId(robotId);
        emit SignalSearchParam(1, text);
        return true;
    }
    int x = 0;
    int y = 0;
    if (elements.GetShelfPos(mapCode, pod, x, y) == 0) {
        MapLib().SetSelPos(static_cast<float>(x), static_cast<float>(y), true);
        emit SignalSearchParam(1, text);
        return true;
    }
    std::string podMap;
    if (!elements.FindShelfMapCode(podMap, pod) || podMap.empty() || podMap == mapCode)
        return false;
    const QString name = QarvelGUIToolKit::ConvertToUnicode(CMapInfoMgr::Instance().GetMapNameByCode(podMap).c_str());
    const int index = MapChoiceOf(podMap);
    if (name.isEmpty() || index < 0)
        return true;
    const QString question = tr("Pod belong to [") + name + "]" + "," + tr("ake sure change map?");
    if (CWarnDialog::ShowInquiryInfo(question, QString(), this) != 1)
        return true;
    emit m_pComboBoxMap->activated(index);
    // Map code and pod are captured by value because the tries run on timer ticks after this
    // method has returned.
    SelectAfterSwitch([podMap, pod] {
        int atX = 0;
        int atY = 0;
        if (CElementManage::Instance().GetShelfPos(podMap, pod, atX, atY) != 0)
            return false;
        MapLib().SetSelPos(static_cast<float>(atX), static_cast<float>(atY), true);
        return true;
    });
    return true;
}

// Replaces any pending selection and restarts its count at zero.
void CMapTitleWidget::SelectAfterSwitch(std::function<bool()> select)
{
    // The live updates, connected again by the switch, run between the tries and give the
    // new map's robots their elements; the tries are timer ticks, not a wait.
    m_selectAfterSwitch = std::move(select);
    m_iSelectTries = 0;
    m_pSelectTimer->start();
}

// If the selection succeeds on the third counted tick, it is dropped and the timer stops. If it
// never succeeds, the eleventh counted tick ends it.
void CMapTitleWidget::OnSelectTry()
{
    if (!m_selectAfterSwitch || m_bSwitching) {
        if (!m_selectAfterSwitch)
            m_pSelectTimer->stop();
        return;   // a switch still preparing the map does not use up the tries
    }
    ++m_iSelectTries;
    if (m_selectAfterSwitch() || m_iSelectTries >= kSelectTries) {
        m_selectAfterSwitch = nullptr;
        m_pSelectTimer->stop();
    }
}

void CMapTitleWidget::OnMapElemSearch()
{
    // A new search ends the tries of the last one.
    m_selectAfterSwitch = nullptr;
    m_pSelectTimer->stop();
    const QString text = m_pEdtMapSearchInfo->text();
    // Read once, so every branch searches the map shown when the search started.
    const std::string mapCode = CMapInfoMgr::Instance().GetCurMapCode();
    auto prompt = [this](const QString& message) { CWarnDialog::ShowPromptInfo(message, QString(), this); };
    switch (m_iSearchType) {
    case 0:
        if (text.isEmpty())
            prompt(tr("input is empty."));
        else if (!SearchRobot(text, mapCode))
            prompt(tr("device is not exsist."));
        break;
    case 1:
        if (text.isEmpty())
            prompt(tr("input is empty."));
        else if (!SearchPod(text, mapCode))
            prompt(tr("pod is not bin or not exsist."));
        break;
    case 2: {
        if (text.isEmpty()) {
            prompt(tr("input is empty."));
            break;
        }
        int x = 0;
        int y = 0;
        // A result of 0 means the named point was found on the shown map.
        if (CElementManage::Instance().FindPointByName(mapCode, QarvelGUIToolKit::ConvertFromUnicode(text).toStdString(),
                                                       x, y) == 0)
            MapLib().SetSelPos(static_cast<float>(x), static_cast<float>(y), true);
        else
            prompt(tr("Query Condition is not exsist."));
        break;
    }
    case 3: {
        if (m_pCoordinateEdit->IsNull()) {
            prompt(tr("input is empty."));
            break;
        }
        int x = 0;
        int y = 0;
        m_pCoordinateEdit->GetCoordinate(x, y);
        // A non-zero result from the map library counts as not found.
        if (MapLib().SetSelPos(static_cast<float>(x), static_cast<float>(y), true) != 0)
            prompt(tr("Coordinateis not exsist."));
        break;
    }
    default:
        break;
    }
}

} // namespace Qarvel
