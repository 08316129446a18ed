#pragma once
// The drop-down panel under the title bar's menu button: who is logged in to which server,
// and the entries Help, About, Setup, System Lock, Maintenance Management and Record
// Playback. Every entry first hides the menu, then acts.

#include <QWidget>

#include <functional>
#include <map>
#include <string>

#include "webservice/WsRecords.h"

class QLabel;
class QPushButton;
class QUrl;

namespace Qarvel {

class CAboutWindow;
class CIconWidget;
class CParamSetup;

class CMenuWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CMenuWidget(QWidget* parent = nullptr);
    ~CMenuWidget() override;

    CParamSetup* Setup() const { return m_pParamSetup; }
    CAboutWindow* About() const { return m_pAboutWindow; }

    // Hands a URL to the desktop and starts a program (tests put their own).
    using UrlOpener = std::function<bool(const QUrl&)>;
    using ProgramStarter = std::function<bool(const QString& program)>;
    void SetUrlOpener(UrlOpener opener) { m_opener = std::move(opener); }
    void SetProgramStarter(ProgramStarter starter) { m_starter = std::move(starter); }

    // The server's maintenance page for the labels' address and port.
    static QString MaintenanceUrl(const QString& address, const QString& port, int platformType, bool ecsLogin,
                                  const std::map<std::string, _ECS_INFO_DEF>& ecsServers);

public slots:
    void OnBtnHelpClicked();
    void OnBtnAboutClicked();
    void OnBtnSetupClicked();
    void OnSystemLockClicked(int index);
    void OnMaintenanceClicked(int index);
    void OnPlaybackClicked(int index);
    void OnAutoLockInfo(bool on, int minutes);

private:
    void BuildForm();

    QLabel* m_pLabelUserName = nullptr;
    QLabel* m_pLabelIp = nullptr;
    QLabel* m_pLabelPort = nullptr;
    CIconWidget* m_pWidgetLock = nullptr;
    CIconWidget* m_pWidgetMaintenance = nullptr;
    CIconWidget* m_pWidgetPlayback = nullptr;
    QPushButton* m_pBtnHelp = nullptr;
    QPushButton* m_pBtnAbout = nullptr;
    QPushButton* m_pBtnSetup = nullptr;
    CParamSetup* m_pParamSetup = nullptr;
    CAboutWindow* m_pAboutWindow = nullptr;
    UrlOpener m_opener;
    ProgramStarter m_starter;
};

} // namespace Qarvel
