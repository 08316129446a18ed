#pragma once
// A camera library backend for the tests: every call is written down as one line ("Login
// 10.1.1.7:8000 admin", "RealPlay 3 on 2", "StopRealPlay 3", "Logout 2"; never a password)
// together with the byte images of the records it was given, and then passed on to a real
// test-pattern backend. A login may be slowed down to look at a stop during a start.

#include "camera/CamxTestPattern.h"
#include "camera/camx.h"

#include "WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CamxRecorder : public Camx::Backend
{
public:
    CamxRecorder() : pattern(std::make_shared<Camx::CTestPatternBackend>()) {}

    std::shared_ptr<Camx::CTestPatternBackend> pattern;
    std::atomic<int> loginDelayMs{0};

    std::vector<std::string> Calls() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_calls;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_calls.clear();
    }
    std::vector<unsigned char> LastPreview() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_preview;
    }
    std::vector<unsigned char> LastDeviceInfoIn() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_deviceIn;
    }

    std::uint32_t Login(int handle, const Camx::DeviceLogin& login, CAMX_DEVICE_INFO* info) override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_deviceIn.assign(reinterpret_cast<unsigned char*>(info), reinterpret_cast<unsigned char*>(info) + 80);
        }
        if (loginDelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(loginDelayMs.load()));
        const std::uint32_t code = pattern->Login(handle, login, info);
        Note("Login " + std::string(login.address) + ":" + std::to_string(login.port) + " " + login.user
             + (code == CAMX_ERR_NONE ? " -> " + std::to_string(handle) : " failed " + std::to_string(code)));
        return code;
    }
    void Logout(int handle) override
    {
        Note("Logout " + std::to_string(handle));
        pattern->Logout(handle);
    }
    std::uint32_t RealPlay(int handle, int login, const CAMX_PREVIEW_INFO& preview) override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            const auto* bytes = reinterpret_cast<const unsigned char*>(&preview);
            m_preview.assign(bytes, bytes + sizeof(preview));
        }
        const std::uint32_t code = pattern->RealPlay(handle, login, preview);
        Note("RealPlay ch" + std::to_string(preview.lChannel) + " on " + std::to_string(login)
             + (code == CAMX_ERR_NONE ? " -> " + std::to_string(handle) : " failed " + std::to_string(code)));
        return code;
    }
    void StopRealPlay(int handle) override
    {
        Note("StopRealPlay " + std::to_string(handle));
        pattern->StopRealPlay(handle);
    }

private:
    void Note(const std::string& line)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_calls.push_back(line);
    }

    mutable std::mutex m_lock;
    std::vector<std::string> m_calls;
    std::vector<unsigned char> m_preview;
    std::vector<unsigned char> m_deviceIn;
};

// Puts a recorder in place for one test and starts the library; undoes both at the end.
class CamxScope
{
public:
    CamxScope() : recorder(std::make_shared<CamxRecorder>())
    {
        Camx::SetBackend(recorder);
        CAMX_Init();
    }
    ~CamxScope()
    {
        CAMX_Cleanup();
        Camx::SetBackend(nullptr);
        // Drawing work the plays posted to the GUI thread.
        QCoreApplication::processEvents();
    }
    std::shared_ptr<CamxRecorder> recorder;
};

