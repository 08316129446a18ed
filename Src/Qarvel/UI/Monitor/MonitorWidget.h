#pragma once
// The Monitor tab: one object list at a time (robots, tasks, charging piles, workbenches or
// key points), each with the status filter bar it brings, under a top bar with the list's
// title, the "List Switch" menu and, for the robot list only, the export button. Which lists
// exist follows the platform type of the login. GUI thread only.

#include "Monitor/MonitorCommon/AbstractList.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QAction;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;

namespace Qarvel {

class CDeviceExportWidget;

class CMonitorWidget : public QWidget
{
    Q_OBJECT
public:
    // One kind of list the tab can hold: its menu entry, whether the platform type offers
    // it, and how it is made (with the Monitor widget as parent). A maker that returns null
    // leaves the kind out.
    struct ListKind
    {
        CAbstractList::enumMonitorType eType;
        const char* pMenuText;   // translated in the context CMonitorWidget
        std::function<bool(int iPlatformType)> offered;
        std::function<CAbstractList*(QWidget* parent, int iPlatformType)> make;
    };
    // The kinds in menu order.
    static const std::vector<ListKind>& ListKinds();

    explicit CMonitorWidget(QWidget* parent = nullptr);
    ~CMonitorWidget() override;

    // The list of a type, null when the tab has none.
    CAbstractList* GetList(CAbstractList::enumMonitorType eType) const;
    const std::map<CAbstractList::enumMonitorType, CAbstractList*>& Lists() const { return m_mapList; }
    // The "List Switch" menu as OnBtnSelect shows it; the caller owns it.
    QMenu* CreateSelectMenu();

public slots:
    void OnBtnSelect();
    void OnBtnExport();
    void OnSelectedType(CAbstractList::enumMonitorType eType);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildForm();
    void CreateLists();

    // form
    QGridLayout* gridLayout_2 = nullptr;
    QWidget* m_pWidgetTop = nullptr;
    QGridLayout* gridLayout = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* m_pLabelListName = nullptr;
    QPushButton* m_pBtnSelect = nullptr;
    QPushButton* m_pBtnDeviceListExport = nullptr;
    QStackedWidget* m_pStackedWidgetHead = nullptr;
    QStackedWidget* m_pStackedWidgetList = nullptr;

    std::map<CAbstractList::enumMonitorType, CAbstractList*> m_mapList;
    CDeviceExportWidget* m_pDeviceExportWidget = nullptr;
    QString m_strShadowImage;
};

} // namespace Qarvel
