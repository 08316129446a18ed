#pragma once
// The about window: the client's name, version and build, the version of the server
// platform of the login, a legal notice and the maker's line, with buttons to the maker's
// web site, support mail, technical support and the licence beside the program. The
// platform version is asked on a worker thread each time the window shows, so a slow or
// dead server never holds the GUI up; the row shows once the answer is 0.

#include <QFutureWatcher>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace Qarvel {

class CAboutWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CAboutWindow(QWidget* parent = nullptr);
    ~CAboutWindow() override;

    // The platform-version question (the web service's call unless a test puts its own).
    using VersionQuery = std::function<int(std::string& name, std::string& version)>;
    void SetVersionQuery(VersionQuery query) { m_query = std::move(query); }
    // True while a question is under way.
    bool IsAsking() const { return m_watcher.isRunning(); }
    // Opens a URL (the desktop services unless a test puts its own).
    using UrlOpener = std::function<bool(const QUrl&)>;
    void SetUrlOpener(UrlOpener opener) { m_opener = std::move(opener); }

public slots:
    void OnXovrobotWeb();
    void OnContactUs();
    void OnTechSupport();
    void OnLicenseInfo();
    void OnClose();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Answer
    {
        int result = -1;
        std::string version;
    };
    void BuildForm();
    void AskPlatformVersion();
    void OnAnswer();

    QPoint m_pressCursor;
    QPoint m_pressCorner;
    VersionQuery m_query;
    UrlOpener m_opener;
    QFutureWatcher<Answer> m_watcher;
    QLabel* m_pLbPlatformVersion = nullptr;
    QWidget* m_pWidgetPlatformVersion = nullptr;
};

} // namespace Qarvel
