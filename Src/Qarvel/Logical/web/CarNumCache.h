#pragma once
// Car numbers of pods, as the web service tells them (WS_GetCarNumUsingPodCode), kept by pod
// code. The map bar reads them on its 200 ms refresh, so it never asks the web service
// itself: a pod it has no answer for, or an answer older than kRefreshMs, is asked on the
// queries' call thread and the answer is handed to the asker on the GUI thread. One question
// per pod is out at a time. A failed question keeps what was known and is asked again on the
// next look-up. GUI thread only.

#include <QObject>

#include <chrono>
#include <functional>
#include <map>
#include <string>

namespace Qarvel {

class CCarNumCache : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 60000;

    // The question to the web service: the result (0 success) and the car number (empty: the
    // pod has no car). Runs on the call thread; tests hand in their own.
    using Query = std::function<int(const std::string& pod, std::string& carNum)>;
    using Answer = std::function<void(const std::string& pod, const std::string& carNum)>;

    explicit CCarNumCache(QObject* parent = nullptr);

    void SetQuery(Query query);

    // True with the car number when an answer is known (a stale one included). Unless a fresh
    // answer is known, the pod is asked and onAnswer gets the new answer when it arrives
    // (not for a failed question); the latest onAnswer of a pod is the one called.
    bool Lookup(const std::string& pod, std::string& carNum, Answer onAnswer);
    // Forgets every answer; questions still out deliver nothing.
    void Clear();

private:
    using Clock = std::chrono::steady_clock;
    struct Entry
    {
        bool bKnown = false;
        std::string strCarNum;
        Clock::time_point answered;
        bool bAsking = false;
        Answer onAnswer;
    };

    Query m_query;
    std::map<std::string, Entry> m_entries;
    unsigned m_generation = 0;   // answers of an earlier generation are dropped
};

} // namespace Qarvel
