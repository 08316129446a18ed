#pragma once
// Shared set-up of the adapter tests: a current map in the map information, a clean robot
// store, the platform type, and a recorder in place of the control connection.

#include "SmallMap.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "robot/robot_hash/RobotHash.h"
#include "zor/ZorFactory.h"
#include "zor/ZorSendPath.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Adds (or replaces) a small map and makes it the current one.
inline void UseMap(const std::string& code, int typeCode = MapTypeGrid, const std::string& zorIp = "127.0.0.1",
                   int ctrlPort = 0, int pubPort = 0)
{
    WsMapInfo info;
    info.strZorIp = zorIp;
    info.iCtrlPort = ctrlPort;
    info.iPubPort = pubPort;
    UseSmallMap(info, code, typeCode);
}

// Records every request document instead of sending it; results are taken in turn
// (0 once the list is used up).
class SentDocs
{
public:
    explicit SentDocs(std::deque<int> results = {}) : m_results(std::move(results))
    {
        Qarvel::SetZorSendFunction([this](std::string& doc, const std::string& address, int port) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_docs.push_back(doc);
            m_endpoints.push_back(address + ":" + std::to_string(port));
            if (m_results.empty())
                return 0;
            const int result = m_results.front();
            m_results.pop_front();
            return result;
        });
    }
    ~SentDocs() { Qarvel::SetZorSendFunction(nullptr); }

    std::vector<std::string> Docs()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_docs;
    }
    std::vector<std::string> Endpoints()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_endpoints;
    }

private:
    std::mutex m_mutex;
    std::deque<int> m_results;
    std::vector<std::string> m_docs;
    std::vector<std::string> m_endpoints;
};

// A document as lines "path=text" and "path@attribute=value" in document order; every
// distinct identifier of the {XXXXXXXX-...} or xxxxxxxx-... form becomes U1, U2, ...
inline std::vector<std::string> FlattenDoc(const std::string& doc)
{
    std::vector<std::string> lines;
    std::map<std::string, std::string> ids;
    auto symbol = [&ids](const QString& value) {
        const std::string text = value.toStdString();
        const bool isId = text.size() >= 36 && std::count(text.begin(), text.end(), '-') == 4;
        if (!isId)
            return text;
        auto found = ids.find(text);
        if (found == ids.end())
            found = ids.emplace(text, "U" + std::to_string(ids.size() + 1)).first;
        return found->second;
    };
    QXmlStreamReader reader(QByteArray::fromStdString(doc));
    std::vector<std::string> path;
    auto joined = [&path] {
        std::string text;
        for (const std::string& part : path)
            text += (text.empty() ? "" : "/") + part;
        return text;
    };
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            path.push_back(reader.name().toString().toStdString());
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                lines.push_back(joined() + "@" + attribute.name().toString().toStdString() + "="
                                + symbol(attribute.value().toString()));
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            lines.push_back(joined() + "=" + symbol(reader.text().toString()));
        } else if (reader.isEndElement()) {
            path.pop_back();
        }
    }
    if (reader.hasError())
        lines.push_back("XML ERROR: " + reader.errorString().toStdString());
    return lines;
}

// Platform type for the factory; the adapter is dropped before and after.
class ScopedPlatform
{
public:
    explicit ScopedPlatform(int type)
    {
        Qarvel::DestroyZorObject();
        CLoginManage::Instance().SetPlatformType(type);
    }
    ~ScopedPlatform() { Qarvel::DestroyZorObject(); }
};
