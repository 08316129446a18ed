#pragma once
// Reading and writing the JSON of the wire. Texts cross the code page here: UTF-8 on the
// wire, the local code page in the records. Readers never throw: a missing or mistyped
// field reads as empty text or 0.

#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

namespace WsJson {

Json::Value Text(const std::string& local);
std::string GetText(const Json::Value& object, const char* key);
int GetInt(const Json::Value& object, const char* key);
double GetDouble(const Json::Value& object, const char* key);
// The items of an array field; empty when the field is not an array.
const Json::Value& GetArray(const Json::Value& object, const char* key);

// A grid: base64 of little-endian int32 values. At most `limit` values are taken.
std::vector<std::int32_t> DecodeGrid(const std::string& base64, std::size_t limit);

std::string Write(const Json::Value& value);
// False for text that is not JSON, or nested deeper than the reader goes.
bool Parse(const std::string& text, Json::Value& value);

} // namespace WsJson
