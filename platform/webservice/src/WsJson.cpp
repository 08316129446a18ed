/*
 * Helpers between jsoncpp values and the records. Text crosses the code page in both directions:
 * local to UTF-8 on the way out, UTF-8 to local on the way in. Each reader first checks that the
 * holder is an object and that the field has the expected type, and falls back to empty text, 0 or
 * an empty array. Write and Parse give every message one compact form.
 */
#include "WsJson.h"

#include "base/Base64.h"
#include "base/CodePage.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace WsJson {

Json::Value Text(const std::string& local)
{
    return Json::Value(Base::mb2u8(local));
}

std::string GetText(const Json::Value& object, const char* key)
{
    if (!object.isObject())
        return std::string();
    const Json::Value& v = object[key];
    return v.isString() ? Base::u82mb(v.asString()) : std::string();
}

int GetInt(const Json::Value& object, const char* key)
{
    if (!object.isObject())
        return 0;
    // A missing key on a const object reads as a null value, and a null value fails every type
    // check below.
    const Json::Value& v = object[key];
    if (v.isInt())
        return v.asInt();
    // A double within int range is truncated toward zero, so 7.9 reads 7. A value of 3e10 is out
    // of range and reads 0, and so does NaN, which fails both comparisons.
    if (v.isDouble()) {
        const double d = v.asDouble();
        if (d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())
            return static_cast<int>(d);
    }
    return 0;
}

double GetDouble(const Json::Value& object, const char* key)
{
    if (!object.isObject())
        return 0.0;
    const Json::Value& v = object[key];
    return v.isNumeric() ? v.asDouble() : 0.0;
}

const Json::Value& GetArray(const Json::Value& object, const char* key)
{
    // A static array is returned by reference, so callers can loop over the result without a copy
    // and without a null check.
    static const Json::Value empty(Json::arrayValue);
    if (!object.isObject())
        return empty;
    const Json::Value& v = object[key];
    return v.isArray() ? v : empty;
}

std::vector<std::int32_t> DecodeGrid(const std::string& base64, std::size_t limit)
{
    const std::string bytes = Base::base64_decode(base64);
    // Bytes short of a whole int32 are dropped: 10 bytes give 2 cells. The limit then caps the
    // count.
    const std::size_t count = std::min(bytes.size() / 4, limit);
    std::vector<std::int32_t> cells(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data()) + i * 4;
        // b[3] is widened to uint32 before the shift by 24, so bit 31 never shifts into a signed
        // int. Bytes 01 00 00 00 give 1, and FF FF FF FF give -1.
        const std::uint32_t u = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
        cells[i] = static_cast<std::int32_t>(u);
    }
    return cells;
}

std::string Write(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

bool Parse(const std::string& text, Json::Value& value)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        // The error text is collected but not used; malformed text only makes parse return false.
        return reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    } catch (const Json::Exception&) {
        return false;   // nested deeper than the reader goes: not an answer we read
    }
}

} // namespace WsJson
