#pragma once
// The bounds of an answer's head and trailers; its body is bounded by WS_MAX_DOCUMENT_BYTES.

#include <cstddef>

namespace WsTransport {

// Far above any real answer. A line: the status line, a header or trailer line, a chunk-size
// line with its extensions (without the line end). A head: its status line and header lines,
// with those of interim (1xx) answers before it; the trailers count as a head of their own.
constexpr std::size_t kMaxHttpLineBytes = 8 * 1024;
constexpr std::size_t kMaxHttpHeadLines = 100;
constexpr std::size_t kMaxHttpHeadBytes = 64 * 1024;
// The hex digits of a chunk size, leading zeros included: as many as libcurl reads.
constexpr std::size_t kMaxChunkSizeDigits = 16;

} // namespace WsTransport
