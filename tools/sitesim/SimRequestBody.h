#pragma once
// The request bodies the simulator's HTTP side takes: each route a bound, a body never held
// past it. cpp-httplib 0.11 bounds only a declared length (and reads that much to skip it),
// never a chunked body, and goes on reading a connection whose body a handler left unread:
// the routes read their bodies themselves, and a refused request is answered and its
// connection closed, the rest of its body unread.

#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace SimRequestBody {

enum class Outcome { Read, TooLong, Broken };

// The body whole into `body` when it has at most `bound` bytes; TooLong as soon as its
// declared length or what came passes the bound.
inline Outcome Read(const httplib::Request& req, const httplib::ContentReader& reader, std::size_t bound,
                    std::string& body)
{
    body.clear();
    if (req.has_header("Content-Length")) {
        const std::uint64_t declared = req.get_header_value<std::uint64_t>("Content-Length");
        if (declared > bound)
            return Outcome::TooLong;
        body.reserve(static_cast<std::size_t>(declared));
    }
    bool tooLong = false;
    const bool read = reader([&](const char* data, std::size_t length) {
        if (length > bound - body.size()) {
            tooLong = true;
            return false;
        }
        body.append(data, length);
        return true;
    });
    if (tooLong)
        return Outcome::TooLong;
    return read ? Outcome::Read : Outcome::Broken;
}

// Answers `status` with `text`, then closes the connection: the answer's writer reports the
// connection unusable once the text is out, which is how cpp-httplib 0.11 lets a handler end
// a connection.
inline void RefuseAndClose(httplib::Response& res, int status, const std::string& text)
{
    res.status = status;
    res.set_header("Connection", "close");
    res.set_content_provider(text.size(), "text/plain;charset=utf-8",
                             [text](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (offset < text.size())
                                     sink.write(text.data() + offset, text.size() - offset);
                                 return false;
                             });
}

} // namespace SimRequestBody
