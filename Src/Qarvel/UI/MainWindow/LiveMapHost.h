#pragma once
// The map area's host of the map library until the map panel takes its place: it binds
// the map library to its window, shows one grid map of the loaded base data, connects to
// that map's robot control server and keeps the robots of the robot store on the map.
// Every message the map library posts to it is relayed as SignalMapEvent.

#include <QTimer>
#include <QWidget>

#include <map>
#include <string>

namespace Qarvel {

class CLiveMapHost : public QWidget
{
    Q_OBJECT
public:
    explicit CLiveMapHost(QWidget* parent = nullptr);
    ~CLiveMapHost() override;

    // Shows the map (the first map of the list for an empty or unknown code), connects to
    // its robot control server and starts following its robots. False when there is no map.
    bool ShowMap(const std::string& mapCode);
    std::string MapCode() const { return m_strMapCode; }
    // Robots drawn now: robot id to the map library's element index.
    const std::map<int, int>& Elements() const { return m_elements; }

public slots:
    void OnExitMapFull();
    // One pass over the robot store: new robots are added, known ones moved.
    void RefreshRobots();

signals:
    void SignalMapEvent(const unsigned int uType, const unsigned int wParam, const long lParam);

protected:
    bool event(QEvent* event) override;

private:
    void Disconnect();

    bool m_bBound = false;
    std::string m_strMapCode;
    std::string m_strZorIp;
    int m_nPubPort = 0;
    int m_nLeftBottomX = 0;
    int m_nLeftBottomY = 0;
    std::map<int, int> m_elements;
    QTimer m_refresh;
};

} // namespace Qarvel
