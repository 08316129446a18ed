#pragma once
// Request documents as flattened lines (FlattenDoc), for the request tables of the
// generations that put no ReqCode on Message.

#include "ZorTestSupport.h"

#include <string>
#include <vector>

using DocLines = std::vector<std::string>;

inline DocLines operator+(DocLines head, const DocLines& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Type and MapCode of the envelope on map code.
inline DocLines EnvelopeLines(const std::string& type, const std::string& mapCode)
{
    return {"Message/Type=" + type, "Message/MapCode=" + mapCode};
}

// The values of every line starting with prefix, over all documents in order.
inline DocLines LineValues(const std::vector<std::string>& docs, const std::string& prefix)
{
    DocLines values;
    for (const std::string& doc : docs)
        for (const std::string& line : FlattenDoc(doc))
            if (line.rfind(prefix, 0) == 0)
                values.push_back(line.substr(prefix.size()));
    return values;
}
