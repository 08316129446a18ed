#pragma once
// An answer checked against its bounds as libcurl hands it over: the lines of its heads (the
// header callback), the bytes of a chunked body as they come on the wire, chunk framing and
// trailers included (the debug callback, before libcurl 7.88.1 takes the chunks apart), and the
// body's bytes as decoded (the write callback). The first refusal says why in a phrase; the
// transfer is then ended.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace WsTransport {

class CAnswerCheck
{
public:
    void Reset();

    // One line of a head with its line end. Interim (1xx) heads count towards the final one.
    bool HeadLine(const char* data, std::size_t size);
    // Bytes of the body as they came on the wire.
    bool WireBody(const char* data, std::size_t size);
    // Whether `more` decoded bytes may follow the `held` ones.
    bool Body(std::size_t held, std::size_t more);

    bool Refused() const { return !m_why.empty(); }
    const std::string& Why() const { return m_why; }
    // Lines of the current head handed over so far (0: its status line has not come).
    std::size_t HeadLines() const { return m_headLines; }
    bool HeadEnded() const { return m_bHeadEnded; }
    bool InTrailers() const { return m_chunk == Chunk::Trailers; }
    int Status() const { return m_status; }
    // The bytes the head declares when nothing re-codes them, else 0: room to reserve.
    std::uint64_t PlainLength() const;
    // The answer was framed by its length or chunks and the server keeps the connection.
    bool KeepsConnection() const;

private:
    enum class Chunk { None, SizeLine, Data, DataEnd, Trailers, Done };

    bool Refuse(std::string why);
    bool Field(const std::string& line, bool trailer);
    bool HeadEnd();
    // A line of the chunk framing is complete (without its line end).
    bool ChunkLine();

    std::string m_why;
    // The heads.
    std::size_t m_headLines = 0;
    std::size_t m_headBytes = 0;
    bool m_bNewHead = true;
    bool m_bHeadEnded = false;
    int m_status = 0;
    bool m_bHttp10 = false;
    bool m_bHasLength = false;
    bool m_bLengthOverflows = false;
    bool m_bTwoLengths = false;
    std::uint64_t m_length = 0;
    std::size_t m_lengthDigits = 0;
    std::vector<std::string> m_codings;   // Transfer-Encoding
    std::vector<std::string> m_contentCodings;
    std::vector<std::string> m_connection;
    // The chunk framing on the wire.
    Chunk m_chunk = Chunk::None;
    std::string m_line;   // a chunk-size or trailer line, up to its bound
    std::uint64_t m_chunkLeft = 0;
    std::uint64_t m_chunked = 0;   // the chunks' bytes so far
    std::size_t m_trailerLines = 0;
    std::size_t m_trailerBytes = 0;
};

} // namespace WsTransport
