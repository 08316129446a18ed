/*
 * Caches each pod's car number and refreshes it through a query that CWebServerCall::Run carries
 * out, with at most one query running per pod. A reply updates the entry and calls the latest
 * callback given. Clear increments m_generation, so that replies to earlier queries are dropped.
 */
#include "web/CarNumCache.h"

#include "web/WebServerCall.h"

#include "webservice/WebServer.h"

namespace Qarvel {

CCarNumCache::CCarNumCache(QObject* parent)
    : QObject(parent), m_query([](const std::string& pod, std::string& carNum) {
          return WS_GetCarNumUsingPodCode(pod, carNum);
      })
{
}

void CCarNumCache::SetQuery(Query query)
{
    m_query = std::move(query);
}

bool CCarNumCache::Lookup(const std::string& pod, std::string& carNum, Answer onAnswer)
{
    Entry& entry = m_entries[pod];
    const bool fresh =
        entry.bKnown && Clock::now() - entry.answered < std::chrono::milliseconds(kRefreshMs);
    if (entry.bKnown)
        carNum = entry.strCarNum;
    // A known entry fills carNum even when it is stale, so the caller shows the old value while
    // the refresh runs. False means nothing is known yet.
    if (fresh)
        return true;
    entry.onAnswer = std::move(onAnswer);
    if (!entry.bAsking) {
        entry.bAsking = true;
        struct Result
        {
            int code = -1;
            std::string carNum;
        };
        // Copied, so a SetQuery call during a running query does not change that query.
        const Query query = m_query;
        const unsigned generation = m_generation;
        CWebServerCall::Run(
            this,
            [query, pod] {
                Result result;
                result.code = query(pod, result.carNum);
                return result;
            },
            [this, pod, generation](Result result) {
                if (generation != m_generation)
                    return;
                Entry& asked = m_entries[pod];
                asked.bAsking = false;
                // On failure the old value and the stored callback are kept, and a later Lookup
                // starts a new query.
                if (result.code != 0)
                    return;
                asked.bKnown = true;
                asked.strCarNum = result.carNum;
                asked.answered = Clock::now();
                const Answer answer = std::move(asked.onAnswer);
                asked.onAnswer = nullptr;
                if (answer)
                    answer(pod, result.carNum);
            });
    }
    return entry.bKnown;
}

void CCarNumCache::Clear()
{
    m_entries.clear();
    ++m_generation;
}

} // namespace Qarvel
