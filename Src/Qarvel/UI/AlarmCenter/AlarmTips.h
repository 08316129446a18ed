#pragma once
// Handling tips of device alarms: a table of numbered steps by main type and sub type
// (motor alarms by their motor word), and the small modal box that shows one tip.

#include "toolkit/Window/Dialog.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <utility>

class QLabel;
class QPushButton;

namespace QarvelGUIToolKit { class CTextEdit; }

namespace Qarvel {

class CAlarmTipsXML : public QObject
{
    Q_OBJECT

public:
    static CAlarmTipsXML& Instance();

    // Empty when the alarm has no tip; server alarms (module 2) never have one.
    QString GetTips(int iModule, int iMainType, int iSubType) const;
    QString GetTipsBySubType(int iMainType, int iSubType) const;
    QString GetTipsByMotor(int iMainType, const std::string& strMotor) const;

    std::size_t TipCount() const { return m_mapTips.size(); }

private:
    CAlarmTipsXML();
    void InitTips();

    std::map<std::pair<int, int>, QString> m_mapTips;
    std::map<std::pair<int, std::string>, QString> m_mapMotorTips;
};

class CAlarmTipsDialog : public QarvelGUIToolKit::CDialog
{
    Q_OBJECT

public:
    explicit CAlarmTipsDialog(QWidget* parent = nullptr);
    ~CAlarmTipsDialog() override;

    // Shows the tip modally until the operator confirms or closes the box.
    static void ShowTips(const QString& strTips, QWidget* parent);

    // Tests answer the box: while a hook is set, ShowTips shows the box, hands it to the
    // hook and closes it instead of running its modal loop.
    using ShowHook = std::function<void(CAlarmTipsDialog*)>;
    static void SetShowHook(ShowHook hook);

    QString TipText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void BuildForm();

    QWidget* m_pWidgetContent = nullptr;
    QLabel* m_pLabelTips = nullptr;
    QarvelGUIToolKit::CTextEdit* m_pLabelText = nullptr;
    QPushButton* m_pBtnConfirm = nullptr;
    QPoint m_ptPress{0, 0};
};

} // namespace Qarvel
