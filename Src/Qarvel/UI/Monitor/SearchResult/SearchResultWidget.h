#pragma once
// The search result page of the main window's right-hand panel: a robot search shows the
// card of the robot with the searched number, a task search one card per task of the
// current map whose rack code contains the searched text. The cards follow the live data
// while the search stays current; the bottom area describes the map element associated
// with the selected card and opens its details. A change of the shown map resets the search
// and closes the page. GUI thread only.

#include "Monitor/SearchResult/SearchResultSources.h"

#include <QMap>
#include <QString>
#include <QWidget>

#include <string>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace QarvelGUIToolKit {
class CBtn01;
class CLabel;
class CScrollArea;
}

namespace Qarvel {

class CSearchResultWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CSearchResultWidget(QWidget* parent = nullptr);
    CSearchResultWidget(QWidget* parent, CSearchResultSources sources);
    ~CSearchResultWidget() override;

    // iType 0 robot number, 1 rack code. Repeating the current search does nothing.
    void SetSearchParam(int iType, const QString& strParam);

    int GetSearchType() const { return m_iType; }
    QString GetSearchText() const { return m_strParam; }
    int GetAssociatedType() const { return m_iAssociatedType; }
    // The cards in their order on the page.
    QList<QWidget*> Cards() const { return m_mapInfoWidget.values(); }
    QStringList CardKeys() const { return m_mapInfoWidget.keys(); }

signals:
    void SignalClose();

private slots:
    void OnMapChanged(const std::string& strMapCode);
    void OnTaskInfo();
    void OnRobotInfo();
    void OnSelected(const QString& strParam);
    void OnAssociatedInfo(int iType, const QString& strTmpTitle, int iX, int iY, const QString& strNo);
    void OnTaskDetails();
    void OnCopy();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void SetupUi();
    void DropCard(const QString& key);
    void DropAllCards();
    void LayoutCards();
    void ConnectRobots(bool on);
    void ConnectTasks(bool on);
    template <typename Card>
    void Attach(Card* card);

    CSearchResultSources m_sources;
    QMap<QString, QWidget*> m_mapInfoWidget;
    int m_iType = 0;
    QString m_strParam;
    int m_iAssociatedType = -1;

    QGridLayout* gridLayout_5 = nullptr;
    QWidget* m_pWidgetTop = nullptr;
    QLabel* m_pLabelTitle = nullptr;
    QLabel* m_pLabelNo = nullptr;
    QarvelGUIToolKit::CLabel* m_pLabelClose = nullptr;
    QarvelGUIToolKit::CScrollArea* m_pScrollArea = nullptr;
    QWidget* m_pScrollAreaWidgetContents = nullptr;
    QWidget* m_pWidgetBottom = nullptr;
    QWidget* m_pWidgetTop_2 = nullptr;
    QLabel* m_pLabelBottomTitle = nullptr;
    QLabel* m_pLabelCoordinate = nullptr;
    QLabel* m_pLabelCoordinateValue = nullptr;
    QLabel* m_pLabelTextNo = nullptr;
    QLabel* m_pLabelTextValue = nullptr;
    QPushButton* m_pBtnCopy = nullptr;
    QarvelGUIToolKit::CBtn01* m_pBtnTaskDetails = nullptr;
};

} // namespace Qarvel
