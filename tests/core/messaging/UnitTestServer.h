#pragma once
// A unit-protocol server for tests: a ROUTER and a PUB bound to ephemeral ports on
// 127.0.0.1, driven from the test thread.

#include "UnitFrame.h"

#include <zmq.hpp>

#include <chrono>
#include <string>
#include <vector>

class UnitTestServer
{
public:
    struct Received
    {
        std::vector<std::string> frames;   // identity, body
    };

    UnitTestServer() : router(context, zmq::socket_type::router), pub(context, zmq::socket_type::pub)
    {
        router.set(zmq::sockopt::linger, 0);
        pub.set(zmq::sockopt::linger, 0);
        router.bind("tcp://127.0.0.1:*");
        pub.bind("tcp://127.0.0.1:*");
        ctrlPort = PortOf(router);
        pubPort = PortOf(pub);
    }

    // One whole multipart message from the ROUTER, or none within timeoutMs.
    bool Receive(Received& out, int timeoutMs)
    {
        out.frames.clear();
        zmq::pollitem_t item{router.handle(), 0, ZMQ_POLLIN, 0};
        if (zmq::poll(&item, 1, std::chrono::milliseconds(timeoutMs)) <= 0)
            return false;
        bool more = true;
        while (more) {
            zmq::message_t part;
            if (!router.recv(part, zmq::recv_flags::dontwait))
                break;
            out.frames.push_back(part.to_string());
            more = router.get(zmq::sockopt::rcvmore) != 0;
        }
        return !out.frames.empty();
    }

    // Waits for a message of the given unit type; others are skipped.
    // How long a test waits for a frame that must come: far beyond the normal case, so that
    // a machine whose every core is busy passes too.
    static constexpr int kArrivesMs = 60000;

    bool ReceiveType(int type, Received& out, int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (!Receive(out, static_cast<int>(left.count()) + 1))
                continue;
            if (out.frames.size() == 2 && !out.frames[1].empty() && static_cast<unsigned char>(out.frames[1][0]) == type)
                return true;
        }
        return false;
    }

    void Reply(const std::string& identity, int type, const std::string& payload)
    {
        std::vector<std::uint8_t> body = UnitFrame::EncodeBody(static_cast<std::uint8_t>(type), payload.data(), payload.size());
        router.send(zmq::buffer(identity), zmq::send_flags::sndmore);
        router.send(zmq::buffer(body.data(), body.size()));
    }

    void Publish(int type, const std::string& payload)
    {
        std::vector<std::uint8_t> body = UnitFrame::EncodeBody(static_cast<std::uint8_t>(type), payload.data(), payload.size());
        pub.send(zmq::buffer(body.data(), body.size()));
    }

    void PublishRaw(const std::string& bytes) { pub.send(zmq::buffer(bytes)); }
    void ReplyRaw(const std::string& identity, const std::string& bytes)
    {
        router.send(zmq::buffer(identity), zmq::send_flags::sndmore);
        router.send(zmq::buffer(bytes));
    }

    static int PortOf(zmq::socket_t& socket)
    {
        const std::string endpoint = socket.get(zmq::sockopt::last_endpoint);
        return std::stoi(endpoint.substr(endpoint.rfind(':') + 1));
    }

    zmq::context_t context{1};
    zmq::socket_t router;
    zmq::socket_t pub;
    int ctrlPort = 0;
    int pubPort = 0;
};
