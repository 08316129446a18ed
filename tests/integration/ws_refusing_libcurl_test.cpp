// A libcurl that refuses an option the layer's safety rests on, as one too old for it or built
// without it does: this program's own curl_easy_setopt and curl_multi_setopt stand in front
// of libcurl's and refuse the option a row names (CURLE_UNKNOWN_OPTION), passing every other
// one on. The layer then refuses to start, loudly, and no call reaches the server.
#include "LogCapture.h"
#include "WaitUntil.h"

#include "webservice/WebServer.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <string>
#include <thread>

namespace {

constexpr int kNone = -1;
std::atomic<int> g_refusedOption{kNone};
std::atomic<int> g_refusedMultiOption{kNone};

template <typename Real, typename Handle, typename Option>
auto PassOn(Real real, Handle handle, Option option, va_list args)
{
    // The option's number says the type of its value.
    if (option < CURLOPTTYPE_OBJECTPOINT)
        return real(handle, option, va_arg(args, long));
    if (option < CURLOPTTYPE_FUNCTIONPOINT)
        return real(handle, option, va_arg(args, void*));
    if (option < CURLOPTTYPE_OFF_T)
        return real(handle, option, va_arg(args, void (*)()));
    if (option < CURLOPTTYPE_BLOB)
        return real(handle, option, va_arg(args, curl_off_t));
    return real(handle, option, va_arg(args, void*));
}

// libcurl's own setter `name` (one per signature), or `refusal` for the option refused now.
template <typename Code, typename Handle, typename Option>
Code Interposed(const char* name, const std::atomic<int>& refused, Code refusal, Handle handle, Option option,
                va_list args)
{
    using Real = Code (*)(Handle, Option, ...);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, name));
    if (option == refused)
        return refusal;
    return PassOn(real, handle, option, args);
}

} // namespace

// libcurl's own signatures, whose last named parameter is an enum.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif

extern "C" CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...)
{
    va_list args;
    va_start(args, option);
    const CURLcode code = Interposed("curl_easy_setopt", g_refusedOption, CURLE_UNKNOWN_OPTION, handle, option, args);
    va_end(args);
    return code;
}

extern "C" CURLMcode curl_multi_setopt(CURLM* handle, CURLMoption option, ...)
{
    va_list args;
    va_start(args, option);
    const CURLMcode code =
        Interposed("curl_multi_setopt", g_refusedMultiOption, CURLM_UNKNOWN_OPTION, handle, option, args);
    va_end(args);
    return code;
}

#if defined(__clang__)
#pragma clang diagnostic pop
#endif

namespace {

class WsRefusingLibcurl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_server.Post("/ws/Login_Wms", [this](const httplib::Request&, httplib::Response& res) {
            ++m_requests;
            res.set_content(R"({"code":0,"msg":"","data":{"token":"t"}})", "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(m_port, 0);
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        ASSERT_TRUE(WaitUntil([this] { return m_server.is_running(); }, 60000));
    }
    void TearDown() override
    {
        g_refusedOption = kNone;
        g_refusedMultiOption = kNone;
        WS_Fini();
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<int> m_requests{0};
};

// Each option whose refusal would lift a bound: the layer's start says which, at ERROR, and
// returns -1000; a call fails with the same reason and never reaches the server. Once
// libcurl takes them all again, the layer starts and the call goes.
TEST_F(WsRefusingLibcurl, TheLayerRefusesToStartWhenLibcurlRefusesAnOptionItRestsOn)
{
    struct Row
    {
        const char* name;
        int option;
        bool multi;
    };
    const Row rows[] = {
        {"CURLOPT_PROTOCOLS_STR", CURLOPT_PROTOCOLS_STR, false},
        {"CURLOPT_QUICK_EXIT", CURLOPT_QUICK_EXIT, false},
        {"CURLOPT_NOSIGNAL", CURLOPT_NOSIGNAL, false},
        {"CURLOPT_PROXY", CURLOPT_PROXY, false},
        {"CURLOPT_DEBUGFUNCTION", CURLOPT_DEBUGFUNCTION, false},
        {"CURLOPT_WRITEFUNCTION", CURLOPT_WRITEFUNCTION, false},
        {"CURLOPT_XFERINFOFUNCTION", CURLOPT_XFERINFOFUNCTION, false},
        {"CURLOPT_TIMEOUT_MS", CURLOPT_TIMEOUT_MS, false},
        {"CURLMOPT_MAXCONNECTS", CURLMOPT_MAXCONNECTS, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        (row.multi ? g_refusedMultiOption : g_refusedOption) = row.option;
        LogCapture log;
        EXPECT_EQ(-1000, WS_Init(1));
        const std::string refused = std::string("libcurl refused ") + row.name + ":";
        EXPECT_EQ("ERROR", log.LevelOf("Web service layer cannot start: " + refused));
        std::string error = "untouched";
        EXPECT_EQ(-1000, WS_Login_Wms("op", "x", Address(), &error));
        EXPECT_EQ("ERROR", log.LevelOf("Web service Login_Wms: network request failed (" + refused));
        EXPECT_EQ("untouched", error);
        EXPECT_EQ(0, m_requests.load());
        g_refusedOption = kNone;
        g_refusedMultiOption = kNone;
        WS_Fini();
    }
    LogCapture log;
    EXPECT_EQ(0, WS_Init(1));
    EXPECT_FALSE(log.Contains("cannot start"));
    std::string error;
    EXPECT_EQ(0, WS_Login_Wms("op", "x", Address(), &error));
    EXPECT_EQ(1, m_requests.load());
}

} // namespace
