#pragma once
// Shapes shared by many functions: a call whose data holds a list of records, keyed into
// a map or appended to a vector, and a call that only reports the server's message.

#include "WsJson.h"
#include "WsRecordCodec.h"
#include "WsTransport.h"

#include <exception>
#include <map>
#include <string>
#include <vector>

namespace WsCall {

// Runs a call body; an exception (a bug, or memory exhausted by a huge answer) is a bad
// answer, never a crash of the caller's thread.
template <typename Body>
int Guarded(const char* function, Body body)
{
    try {
        return body();
    } catch (const std::exception&) {
        return WsTransport::kBadAnswer;
    }
}

inline Json::Value MapCodeArgs(const std::string& mapCode)
{
    Json::Value args(Json::objectValue);
    args["mapCode"] = WsJson::Text(mapCode);
    return args;
}

// data[listName] is an array of records; take(item, record) files each one read.
template <typename Record, typename Take>
int ReadRecords(const char* function, const Json::Value& args, const char* listName, Take take)
{
    return Guarded(function, [&] {
        Json::Value data;
        std::string msg;
        const int code = WsTransport::Call(function, args, data, msg);
        for (const Json::Value& item : WsJson::GetArray(data, listName)) {
            Record r;
            WsCodec::Read(item, r);
            take(item, r);
        }
        return code;
    });
}

// Each record goes into out[its "key" text].
template <typename Record>
int ReadTextKeyed(const char* function, const Json::Value& args, const char* listName,
                  std::map<std::string, Record>& out)
{
    return ReadRecords<Record>(function, args, listName, [&out](const Json::Value& item, const Record& r) {
        out[WsJson::GetText(item, "key")] = r;
    });
}

// Each record goes into out[its keyName integer].
template <typename Record>
int ReadIntKeyed(const char* function, const Json::Value& args, const char* listName, const char* keyName,
                 std::map<int, Record>& out)
{
    return ReadRecords<Record>(function, args, listName, [&out, keyName](const Json::Value& item, const Record& r) {
        out[WsJson::GetInt(item, keyName)] = r;
    });
}

template <typename Record>
int ReadList(const char* function, const Json::Value& args, const char* listName, std::vector<Record>& out)
{
    return ReadRecords<Record>(function, args, listName,
                               [&out](const Json::Value&, const Record& r) { out.push_back(r); });
}

// One text field of data into out.
inline int ReadText(const char* function, const Json::Value& args, const char* field, std::string& out)
{
    return Guarded(function, [&] {
        Json::Value data;
        std::string msg;
        const int code = WsTransport::Call(function, args, data, msg);
        if (data.isObject())
            out = WsJson::GetText(data, field);
        return code;
    });
}

// A request whose answer is only a code and the server's message.
inline int Command(const char* function, const Json::Value& args, std::string& message)
{
    return Guarded(function, [&] {
        Json::Value data;
        std::string msg;
        const int code = WsTransport::Call(function, args, data, msg);
        if (WsTransport::Answered(code))
            message = msg;
        return code;
    });
}

} // namespace WsCall
