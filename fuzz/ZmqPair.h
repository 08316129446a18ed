#pragma once
// Two connected in-process ZeroMQ sockets: the input's frames go in one end, the
// message container under test receives them at the other.

#include "FuzzSupport.h"

#include <zmq.hpp>

#include <string>
#include <vector>

namespace Fuzz {

class ZmqPair
{
public:
    ZmqPair() : m_in(m_context, zmq::socket_type::pair), m_out(m_context, zmq::socket_type::pair)
    {
        m_out.set(zmq::sockopt::linger, 0);
        m_in.set(zmq::sockopt::linger, 0);
        m_out.bind("inproc://fuzz");
        m_in.connect("inproc://fuzz");
    }

    // The frames described by the input: a count of 1..4, then each frame but the last
    // announced by a little-endian 16-bit length, the last one taking what is left.
    static std::vector<std::string> Frames(Reader& reader)
    {
        const int count = 1 + reader.Byte() % 4;
        std::vector<std::string> frames;
        for (int i = 0; i + 1 < count; ++i)
            frames.push_back(reader.Take(reader.Word()));
        frames.push_back(reader.Rest());
        return frames;
    }

    void Send(const std::vector<std::string>& frames)
    {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const auto more = i + 1 < frames.size() ? zmq::send_flags::sndmore : zmq::send_flags::none;
            FUZZ_CHECK(m_in.send(zmq::buffer(frames[i]), more | zmq::send_flags::dontwait));
        }
        zmq::pollitem_t item{static_cast<void*>(m_out), 0, ZMQ_POLLIN, 0};
        FUZZ_CHECK(zmq::poll(&item, 1, std::chrono::milliseconds(1000)) == 1);
    }

    // Whatever the receiver left behind, so every input starts with an empty queue.
    void Drain()
    {
        zmq::message_t scratch;
        while (m_out.recv(scratch, zmq::recv_flags::dontwait)) {
        }
    }

    zmq::socket_t& Receiver() { return m_out; }

private:
    zmq::context_t m_context;
    zmq::socket_t m_in;
    zmq::socket_t m_out;
};

} // namespace Fuzz
