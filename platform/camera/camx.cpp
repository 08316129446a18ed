// The library's handle tables and entry points; the video itself is the backend's.
#include "camera/camx.h"

#include "camera/CamxStreamBackend.h"
#include "camera/CamxTestPattern.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// These are the library's handle tables. A handle sits in logins or plays only while the backend
// in place holds it open. Every check and change happens under lock, and every backend call runs
// after the lock is released.
struct State
{
    std::mutex lock;   // guards what follows
    bool initialized = false;
    // True only when CAMX_Init picked the backend. CAMX_Cleanup then drops that backend but keeps
    // one put in place by SetBackend.
    bool chosenByInit = false;
    std::shared_ptr<Camx::Backend> backend;
    // Shared by logins and plays and never reset, so handles keep counting up across cleanups:
    // after logins 0 and 1, a play gets 2.
    int nextHandle = 0;
    std::set<int> logins;
    std::map<int, int> plays;   // real-play handle -> login handle
};

State& TheState()
{
    static State* state = new State;   // lives until the process ends: threads may call late
    return *state;
}

// Kept per thread, so a failure on one thread never overwrites the code another thread is about to
// read.
thread_local std::uint32_t t_lastError = CAMX_ERR_NONE;

bool Fail(std::uint32_t code)
{
    t_lastError = code;
    return false;
}

int FailHandle(std::uint32_t code)
{
    t_lastError = code;
    return -1;
}

// Closes every handle of the backend; the caller holds nothing.
void CloseAll(const std::shared_ptr<Camx::Backend>& backend, const std::map<int, int>& plays,
              const std::set<int>& logins)
{
    if (!backend)
        return;
    // Plays are stopped first and logins ended after, so no play outlives the login it ran under.
    for (const auto& play : plays)
        backend->StopRealPlay(play.first);
    for (int login : logins)
        backend->Logout(login);
}

std::shared_ptr<Camx::Backend> ChooseBackend()
{
    const char* name = std::getenv("QARVEL_CAMERA_BACKEND");
    if (name != nullptr && std::strcmp(name, "testpattern") == 0)
        return std::make_shared<Camx::CTestPatternBackend>();
    // Any other value, unset included, gives the stream backend.
    return std::make_shared<Camx::CStreamBackend>();
}

} // namespace

bool CAMX_Init()
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    // A backend put in place by SetBackend is kept. Calling CAMX_Init again changes nothing but
    // the error code.
    if (!state.backend) {
        state.backend = ChooseBackend();
        state.chosenByInit = true;
    }
    state.initialized = true;
    t_lastError = CAMX_ERR_NONE;
    return true;
}

bool CAMX_Cleanup()
{
    State& state = TheState();
    std::shared_ptr<Camx::Backend> backend;
    std::map<int, int> plays;
    std::set<int> logins;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        if (!state.initialized)
            return Fail(CAMX_ERR_NOT_INIT);
        state.initialized = false;
        // The tables are taken out under the lock and closed after it is released, so the
        // backend's Logout and StopRealPlay run with the lock free.
        backend = state.backend;
        plays.swap(state.plays);
        logins.swap(state.logins);
        if (state.chosenByInit) {
            state.backend.reset();
            state.chosenByInit = false;
        }
    }
    CloseAll(backend, plays, logins);
    t_lastError = CAMX_ERR_NONE;
    return true;
}

int CAMX_Login_V30(const char* address, std::uint16_t port, const char* user, const char* password,
                   CAMX_DEVICE_INFO* deviceInfo)
{
    State& state = TheState();
    if (address == nullptr || user == nullptr || password == nullptr || deviceInfo == nullptr)
        return FailHandle(CAMX_ERR_PARAMETER);
    std::shared_ptr<Camx::Backend> backend;
    int handle = -1;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        if (!state.initialized || !state.backend)
            return FailHandle(CAMX_ERR_NOT_INIT);
        backend = state.backend;
        // The handle is reserved before the backend is asked. The slow login then runs without the
        // lock, and two logins never share a handle.
        handle = state.nextHandle++;
    }
    const Camx::DeviceLogin login{address, port, user, password};
    const std::uint32_t code = backend->Login(handle, login, deviceInfo);
    if (code != CAMX_ERR_NONE)
        return FailHandle(code);
    {
        std::lock_guard<std::mutex> guard(state.lock);
        // A cleanup or another backend in the meantime: the login belongs to nobody.
        if (state.initialized && state.backend == backend) {
            state.logins.insert(handle);
            t_lastError = CAMX_ERR_NONE;
            return handle;
        }
    }
    // Example: if CAMX_Cleanup ran while the backend logged in, the device is logged out again and
    // the caller gets CAMX_ERR_NOT_INIT.
    backend->Logout(handle);
    return FailHandle(CAMX_ERR_NOT_INIT);
}

bool CAMX_Logout_V30(int loginHandle)
{
    State& state = TheState();
    std::shared_ptr<Camx::Backend> backend;
    std::map<int, int> plays;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        if (!state.initialized)
            return Fail(CAMX_ERR_NOT_INIT);
        if (state.logins.erase(loginHandle) == 0)
            return Fail(CAMX_ERR_INVALID_HANDLE);
        backend = state.backend;
        // Plays of the device end with its login.
        for (auto it = state.plays.begin(); it != state.plays.end();) {
            if (it->second == loginHandle) {
                plays.insert(*it);
                it = state.plays.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The login's plays are stopped before the login itself ends, all outside the lock.
    CloseAll(backend, plays, {loginHandle});
    t_lastError = CAMX_ERR_NONE;
    return true;
}

// The raw-data callback and its user pointer are not used; video reaches the window through the
// backend alone.
int CAMX_RealPlay_V40(int loginHandle, const CAMX_PREVIEW_INFO* previewInfo, CAMX_REALDATA_CALLBACK /*callback*/,
                      void* /*user*/)
{
    State& state = TheState();
    if (previewInfo == nullptr)
        return FailHandle(CAMX_ERR_PARAMETER);
    std::shared_ptr<Camx::Backend> backend;
    int handle = -1;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        if (!state.initialized || !state.backend)
            return FailHandle(CAMX_ERR_NOT_INIT);
        if (state.logins.count(loginHandle) == 0)
            return FailHandle(CAMX_ERR_INVALID_HANDLE);
        backend = state.backend;
        handle = state.nextHandle++;
    }
    const std::uint32_t code = backend->RealPlay(handle, loginHandle, *previewInfo);
    if (code != CAMX_ERR_NONE)
        return FailHandle(code);
    {
        std::lock_guard<std::mutex> guard(state.lock);
        // The login may have ended while the play opened.
        if (state.initialized && state.backend == backend && state.logins.count(loginHandle) != 0) {
            state.plays.emplace(handle, loginHandle);
            t_lastError = CAMX_ERR_NONE;
            return handle;
        }
    }
    // The play opened, but meanwhile its login ended or a cleanup or new backend came in. The play
    // is stopped and the caller gets CAMX_ERR_INVALID_HANDLE, even when the cause was a cleanup.
    backend->StopRealPlay(handle);
    return FailHandle(CAMX_ERR_INVALID_HANDLE);
}

bool CAMX_StopRealPlay(int realHandle)
{
    State& state = TheState();
    std::shared_ptr<Camx::Backend> backend;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        if (!state.initialized)
            return Fail(CAMX_ERR_NOT_INIT);
        if (state.plays.erase(realHandle) == 0)
            return Fail(CAMX_ERR_INVALID_HANDLE);
        backend = state.backend;
    }
    // The handle was erased from the table first, so a second stop of it fails with
    // CAMX_ERR_INVALID_HANDLE instead of reaching the backend twice.
    backend->StopRealPlay(realHandle);
    t_lastError = CAMX_ERR_NONE;
    return true;
}

std::uint32_t CAMX_GetLastError()
{
    return t_lastError;
}

namespace Camx {

void SetBackend(std::shared_ptr<Backend> backend)
{
    State& state = TheState();
    std::shared_ptr<Backend> old;
    std::map<int, int> plays;
    std::set<int> logins;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        old = state.backend;
        plays.swap(state.plays);
        logins.swap(state.logins);
        state.backend = std::move(backend);
        // A backend set here survives CAMX_Cleanup. initialized is left as it was, so CAMX_Init is
        // still needed before logins after a cleanup.
        state.chosenByInit = false;
    }
    CloseAll(old, plays, logins);
}

std::shared_ptr<Backend> CurrentBackend()
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.backend;
}

int OpenLogins()
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    // These count handles the library holds, not whatever the backend keeps itself.
    return static_cast<int>(state.logins.size());
}

int OpenPlays()
{
    State& state = TheState();
    std::lock_guard<std::mutex> guard(state.lock);
    return static_cast<int>(state.plays.size());
}

} // namespace Camx
