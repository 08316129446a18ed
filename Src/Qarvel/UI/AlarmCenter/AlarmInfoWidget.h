#pragma once
// The alarm strip under the map: a 40 px bar with two views, "New alarm" (the newest
// ongoing alarm of the current map) and "Current Selected" (the robot last selected on the
// map or in the alarm centre, with its device and server alarms), the count of ongoing
// serious alarms on the alarm-centre button, and handling-tip buttons. It owns the alarm
// centre window and the announcer, and hands every new alarm it accepts to the announcer.
// The AlarmTip setting decides what it takes: 0 nothing, 1 every alarm, 2 serious ones.
//
// Texts from the alarm servers are shown as plain text only.

#include "AlarmManager/AlarmManager.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <string>

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace Qarvel {

class CAlarmCenterWindow;

class CAlarmInfoWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CAlarmInfoWidget(QWidget* parent = nullptr);
    ~CAlarmInfoWidget() override;

    CAlarmCenterWindow* AlarmCenter() const { return m_pAlarmCenterWindow; }
    QListWidget* TypeList() const { return m_pListWidget; }
    int AlarmTipMode() const { return m_iAlarmTipMode; }
    // The view the strip shows: true for "Current Selected".
    bool IsSelectedView() const;

    // Where the platform type and the main window come from; the login state and the
    // application object unless a test replaces them.
    static void SetPlatformTypeSource(std::function<int()> source);

signals:
    void SignalAlarmSpeech(const QString& strAlarm);

public slots:
    void OnBtnTip();
    void OnShowTypeList();
    void OnShowAlarmCenter();
    void OnSelectedDevice(int iRobotId);
    void OnAlarmTip(bool bOpen, bool bAllAlarm);
    void OnClickedListWidget(QListWidgetItem* item);
    void OnAlarmInfo(const AlarmInfo& struAlarmInfo);
    void OnClearAlarmInfoByChangeMap(const std::string& strMapCode);
    void OnMapEvent(const quint32 uType, const quintptr wParam, const qintptr lParam);
    void OnSelectMapEle(int iRobotId);
    void OnAlarmNumber();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void BuildForm();
    void ClearAlarmInfo();
    static void MergeAlarmInfo(AlarmInfo& slot, const AlarmInfo& info);
    void DealAlarmInfo(const AlarmInfo& info);
    void PlayAlarmSpeech(const AlarmInfo& info);
    void ShowNewAlarm();
    void ShowSelectedAlarm();
    void ShowDeviceAlarm(const AlarmInfo& info);
    void ShowServerAlarm(const AlarmInfo& info);
    void ShowAlarm(const AlarmInfo& info, const QString& robot, QLabel* prefix, QLabel* text, QString& key,
                   QString& tips);
    void UpdateVisible();
    void UpdateStyle();
    void SetNormalStyle();
    void SetNoAlarmStyle();
    void SetAlarmStyle();
    void SetHoverStyle();
    void SetTypeListVisible(bool show);
    bool MouseOverRobotArea() const;
    QString AlarmDetail(const AlarmInfo& info) const;
    static QString PodOfRobot(const QString& robotText);
    static int PlatformType();
    static void Rename(QWidget* widget, const char* name);

    // the form
    QWidget* m_pTitleWidget = nullptr;
    QPushButton* m_pBtnShowType = nullptr;
    QLabel* m_pLabelNotSelectedDeviceTip = nullptr;
    QLabel* m_pLabelDevice = nullptr;
    QLabel* m_pLabelDeviceNum = nullptr;
    QLabel* m_pLabelPod = nullptr;
    QLabel* m_pLabelPodNum = nullptr;
    QFrame* m_pFrameAlarmVLine = nullptr;
    QWidget* m_pWidgetDeviceAlarm = nullptr;
    QLabel* m_pLabelDeviceWarn = nullptr;
    QLabel* m_pLabelDeviceWarnInfo = nullptr;
    QPushButton* m_pBtnDeviceAlarmTip = nullptr;
    QWidget* m_pWidgetServiceAlarm = nullptr;
    QLabel* m_pLabelServiceWarn = nullptr;
    QLabel* m_pLabelServiceWarnInfo = nullptr;
    QPushButton* m_pBtnServiceAlarmTip = nullptr;
    QFrame* m_pFrameVLine = nullptr;
    QPushButton* m_pBtnShowAlarmCenter = nullptr;
    QLabel* m_pLabelTotalNum = nullptr;

    int m_iAlarmTipMode = 0;
    AlarmInfo m_struNewAlarm;
    AlarmInfo m_struDeviceAlarm;
    AlarmInfo m_struServerAlarm;
    QString m_strDeviceTips;
    QString m_strServerTips;
    QString m_strDeviceAlarmKey;
    QString m_strServerAlarmKey;
    QListWidget* m_pListWidget = nullptr;
    CAlarmCenterWindow* m_pAlarmCenterWindow = nullptr;
};

} // namespace Qarvel
