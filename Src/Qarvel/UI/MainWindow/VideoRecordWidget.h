#pragma once
// The recording indicator over the top-left corner of the map area: a blinking red dot, the
// time recorded so far (days, hours, minutes, seconds) and a stop button.

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

namespace Qarvel {

class CVideoRecordWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CVideoRecordWidget(QWidget* parent = nullptr);

    void ResetTime();
    void StartTime();
    void SetTimeText(const QString& days, const QString& hours, const QString& minutes, const QString& seconds);

    bool IsCounting() const;
    bool DotShown() const { return !m_bShowIco; }

private slots:
    void TimeSlot();
    void OnBtnClicked();
    void OnEndVideo();

private:
    QPushButton* m_pBtnShowIco = nullptr;
    QLabel* m_pWidgetShowDay = nullptr;
    QLabel* m_pLbDay = nullptr;
    QLabel* m_pWidgetShowHour = nullptr;
    QLabel* m_pLbHour = nullptr;
    QLabel* m_pWidgetShowMinute = nullptr;
    QLabel* m_pLbMinute = nullptr;
    QLabel* m_pWidgetShowSecond = nullptr;
    QLabel* m_pLbSecond = nullptr;
    QToolButton* m_pBtnEndVideo = nullptr;

    int m_nDay = 0;
    int m_nHour = 0;
    int m_nMinute = 0;
    int m_nSecond = 0;
    bool m_bShowIco = true;
    QTimer* m_pTimer = nullptr;
};

} // namespace Qarvel
