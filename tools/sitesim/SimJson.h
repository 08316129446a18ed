#pragma once
// A JSON document as the simulator reads it from a file or a peer: whatever jsoncpp makes of
// the text, a failure (a document nested deeper than it reads makes it throw) is a document
// that is not read, with the reason.

#include <json/json.h>

#include <exception>
#include <memory>
#include <string>

inline bool SimParseJson(const std::string& text, Json::Value& root, std::string& error)
{
    try {
        Json::CharReaderBuilder builder;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        return reader->parse(text.data(), text.data() + text.size(), &root, &error);
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "the document cannot be read";
    }
    root = Json::Value();
    return false;
}
