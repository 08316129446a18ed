#pragma once
// A unit-protocol server played by the test: ROUTER and PUB sockets bound to
// ephemeral ports on 127.0.0.1.

#include "UnitFrame.h"

#include <zmq.hpp>

#include <string>
#include <vector>

class ZmqTestServer
{
public:
    ZmqTestServer() : router(context, zmq::socket_type::router), pub(context, zmq::socket_type::pub)
    {
        router.set(zmq::sockopt::linger, 0);
        pub.set(zmq::sockopt::linger, 0);
        router.set(zmq::sockopt::rcvtimeo, 5000);
        // a unit that reconnects under its identity replaces its old connection
        router.set(zmq::sockopt::router_handover, 1);
        router.bind("tcp://127.0.0.1:*");
        pub.bind("tcp://127.0.0.1:*");
        ctrlPort = PortOf(router);
        pubPort = PortOf(pub);
    }

    static unsigned PortOf(zmq::socket_t& socket)
    {
        const std::string endpoint = socket.get(zmq::sockopt::last_endpoint);
        return static_cast<unsigned>(std::stoul(endpoint.substr(endpoint.rfind(':') + 1)));
    }

    // One message from a unit: its frames (identity first). Empty on time-out.
    std::vector<std::string> ReceiveFrames()
    {
        std::vector<std::string> frames;
        do {
            zmq::message_t frame;
            if (!router.recv(frame))
                return {};
            frames.push_back(frame.to_string());
        } while (router.get(zmq::sockopt::rcvmore));
        return frames;
    }

    // The next body of the given type from a unit, skipping others.
    std::string ReceiveBodyOfType(std::uint8_t type, std::string* identity = nullptr)
    {
        for (int i = 0; i < 20; ++i) {
            std::vector<std::string> frames = ReceiveFrames();
            if (frames.size() < 2)
                return {};
            if (!frames[1].empty() && static_cast<std::uint8_t>(frames[1][0]) == type) {
                if (identity)
                    *identity = frames[0];
                return frames[1];
            }
        }
        return {};
    }

    void SendControl(const std::string& identity, const std::string& body)
    {
        router.send(zmq::buffer(identity), zmq::send_flags::sndmore);
        router.send(zmq::buffer(body), zmq::send_flags::none);
    }

    void Publish(const std::string& body) { pub.send(zmq::buffer(body), zmq::send_flags::none); }

    static std::string Body(std::uint8_t type, const std::string& payload)
    {
        const std::vector<std::uint8_t> bytes = UnitFrame::EncodeBody(type, payload.data(), payload.size());
        return std::string(bytes.begin(), bytes.end());
    }

    zmq::context_t context;
    zmq::socket_t router;
    zmq::socket_t pub;
    unsigned ctrlPort = 0;
    unsigned pubPort = 0;
};
