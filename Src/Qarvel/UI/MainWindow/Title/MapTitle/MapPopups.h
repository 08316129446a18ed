#pragma once
// The map bar's popups: the search chooser, the map option popup with its option rows, and
// the global information popup beside it. Each writes what it switches into the settings at
// once and applies it to the map library.

#include <QWidget>

#include <string>

class QFrame;
class QPushButton;

namespace QarvelGUIToolKit {
class CCheckBox;
}

namespace Qarvel {

// One checkable row of a popup.
class COptionWidget : public QWidget
{
    Q_OBJECT
public:
    explicit COptionWidget(QWidget* parent = nullptr);
    ~COptionWidget() override;

    void SetText(const QString& text);
    void SetCheckState(bool checked);
    bool IsChecked() const;
    QarvelGUIToolKit::CCheckBox* CheckBox() const { return m_pCheckBox; }

signals:
    void SignalCheckedState(bool checked);
    void SignalMouseClicked();

public slots:
    void OnCheckedStateChanged(int state);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QarvelGUIToolKit::CCheckBox* m_pCheckBox = nullptr;
};

// Overlays of the whole map: element details, cell details, key point names.
class CMapGlobalInfoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CMapGlobalInfoWidget(QWidget* parent = nullptr);
    ~CMapGlobalInfoWidget() override;

    void LoadMapOption();

public slots:
    void OnCheckedDeviceInfo(bool checked);
    void OnCheckedTaskInfo(bool checked);
    void OnCheckedKeyPointInfo(bool checked);
    void OnMapChanged(const std::string& strMapCode);

private:
    COptionWidget* m_pWidgetShowDeviceInfo = nullptr;
    COptionWidget* m_pWidgetShowTaskInfo = nullptr;
    COptionWidget* m_pWidgetShowKeyPointInfo = nullptr;
};

class CMapOptionWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CMapOptionWidget(QWidget* parent = nullptr);
    ~CMapOptionWidget() override;

    void LoadMapOption();
    void SetGlobalInfoChecked(bool checked);
    void UpdateRecordEnabled();
    CMapGlobalInfoWidget* GlobalInfo() const { return m_pGlobalInfo; }

signals:
    void SignalStartRecord(bool bRecord);

public slots:
    void OnCheckedCamera(bool checked);
    void OnCheckedMapGrid(bool checked);
    void OnCheckedMapPath(bool checked);
    void OnCheckedSimpleness(bool checked);
    void OnClickedMapRoad();
    void OnClickedMapRecord();
    void OnClickedMapGlobalInfo(bool checked);
    void OnMapChanged(const std::string& strMapCode);

private:
    // Cameras of the current map put on the map (or taken off); the table is handed back.
    void ApplyCameras(bool show, bool keepUndeletable);

    COptionWidget* m_pWidgetShowCamera = nullptr;
    COptionWidget* m_pWidgetShowMapGrid = nullptr;
    COptionWidget* m_pWidgetShowMapPath = nullptr;
    COptionWidget* m_pWidgetEnableSimpleness = nullptr;
    QPushButton* m_pBtnMapGlobalInfo = nullptr;
    QPushButton* m_pBtnEditMapRoad = nullptr;
    QPushButton* m_pBtnMapRecord = nullptr;
    CMapGlobalInfoWidget* m_pGlobalInfo = nullptr;
};

// The list under the search-kind button.
class CMapSearchWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CMapSearchWidget(QWidget* parent = nullptr);
    ~CMapSearchWidget() override;

signals:
    void SignalMapSearchSelect(int type);

public slots:
    void OnSearchRobotClicked();
    void OnSearchPodClicked();
    void OnSearchOthersClicked();
    void OnSearchCoordinateClicked();

private:
    QPushButton* m_pBtnSearchRobot = nullptr;
    QPushButton* m_pBtnSearchPod = nullptr;
    QPushButton* m_pBtnSearchOthers = nullptr;
    QPushButton* m_pBtnSearchCoordinate = nullptr;
    QFrame* m_pLineSearchPod = nullptr;
};

} // namespace Qarvel
