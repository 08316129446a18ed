#pragma once
// The camera network library: log in to a camera device, play one of its channels live into
// a window, stop, log out. The video is drawn into the given window by the library itself
// and goes on after the call that started it has returned.
//
// Which source plays the video is a backend: the stream backend (Qt Multimedia, the default)
// or the test-pattern backend, chosen by CAMX_Init from QARVEL_CAMERA_BACKEND ("stream" or
// "testpattern") or put in place with CAMX_SetBackend.
//
// Handles are checked: a handle the library did not hand out, or one already closed, gives
// false and the error CAMX_ERR_INVALID_HANDLE. Every function may be called from any thread;
// the error code of a failed call is kept per thread (CAMX_GetLastError). Windows are drawn
// on the GUI thread: the play call only posts the work there, it never waits for it.

#include <cstddef>
#include <cstdint>
#include <memory>

// Error codes (CAMX_GetLastError).
enum : std::uint32_t {
    CAMX_ERR_NONE = 0,
    CAMX_ERR_PASSWORD = 1,          // user or password refused by the device
    CAMX_ERR_NOT_INIT = 3,          // CAMX_Init not called, or CAMX_Cleanup called since
    CAMX_ERR_CHANNEL = 4,           // no such channel on the device
    CAMX_ERR_CONNECT = 7,           // the device could not be reached
    CAMX_ERR_PARAMETER = 17,        // a missing or malformed argument
    CAMX_ERR_INVALID_HANDLE = 18,   // a handle the library does not hold
    CAMX_ERR_NO_WINDOW = 19,        // the play window does not exist (any more)
};

#pragma pack(push, 1)
// Device information, filled by a successful login; callers pass it zeroed.
struct CAMX_DEVICE_INFO
{
    std::uint8_t sSerialNumber[48];
    std::uint8_t byChanNum;        // channels of the device
    std::uint8_t byStartChan;      // number of the first channel
    std::uint8_t byRes[30];
};

// What to play: little-endian, every byte not named here stays 0.
struct CAMX_PREVIEW_INFO
{
    std::int32_t lChannel;            // 0-3: channel on the device
    std::uint32_t dwStreamType;       // 4-7: 0 main stream
    std::uint32_t dwLinkMode;         // 8-11: 0 TCP
    std::int32_t hPlayWnd;            // 12-15: native id of the window drawn into
    std::uint32_t bBlocked;           // 16-19: 1 blocking connect
    std::uint32_t bPassbackRecord;    // 20-23
    std::uint8_t byPreviewMode;       // 24: 0 normal
    std::uint8_t byStreamID[32];      // 25-56
    std::uint8_t byProtoType;         // 57: 0 private protocol
    std::uint8_t byRes1[2];           // 58-59
    std::uint32_t dwDisplayBufNum;    // 60-63: frames buffered before display
    std::uint8_t byRes[216];          // 64-279
};
#pragma pack(pop)

static_assert(sizeof(CAMX_DEVICE_INFO) == 80, "device information is 80 bytes");
static_assert(sizeof(CAMX_PREVIEW_INFO) == 280, "preview information is 280 bytes");
static_assert(offsetof(CAMX_PREVIEW_INFO, hPlayWnd) == 12, "play window at byte 12");
static_assert(offsetof(CAMX_PREVIEW_INFO, byPreviewMode) == 24, "preview mode at byte 24");
static_assert(offsetof(CAMX_PREVIEW_INFO, byProtoType) == 57, "protocol at byte 57");
static_assert(offsetof(CAMX_PREVIEW_INFO, dwDisplayBufNum) == 60, "display buffers at byte 60");

// Receives the raw stream; the library calls it on a thread of its own.
using CAMX_REALDATA_CALLBACK = void (*)(int realHandle, std::uint32_t dataType, std::uint8_t* buffer,
                                        std::uint32_t size, void* user);

// Starts the library (choosing the backend when none was set). True when it runs.
bool CAMX_Init();
// Stops every play, logs every device out and drops the backend chosen by CAMX_Init.
bool CAMX_Cleanup();
// Login handle (0, 1, ...), -1 on failure.
int CAMX_Login_V30(const char* address, std::uint16_t port, const char* user, const char* password,
                   CAMX_DEVICE_INFO* deviceInfo);
bool CAMX_Logout_V30(int loginHandle);
// Real-play handle (0, 1, ...), -1 on failure.
int CAMX_RealPlay_V40(int loginHandle, const CAMX_PREVIEW_INFO* previewInfo, CAMX_REALDATA_CALLBACK callback,
                      void* user);
bool CAMX_StopRealPlay(int realHandle);
// Code of the calling thread's last failure (CAMX_ERR_NONE after a success).
std::uint32_t CAMX_GetLastError();

namespace Camx {

struct DeviceLogin
{
    const char* address;
    std::uint16_t port;
    const char* user;
    const char* password;   // never logged
};

// A source of video. The library holds the handles; a backend gets each handle once when it
// opens and once when it closes. Open calls run on the caller's thread (often not the GUI
// thread) and must not wait for the GUI thread.
class Backend
{
public:
    virtual ~Backend() = default;
    // CAMX_ERR_NONE, or the code of the failure.
    virtual std::uint32_t Login(int loginHandle, const DeviceLogin& login, CAMX_DEVICE_INFO* info) = 0;
    virtual void Logout(int loginHandle) = 0;
    virtual std::uint32_t RealPlay(int realHandle, int loginHandle, const CAMX_PREVIEW_INFO& preview) = 0;
    virtual void StopRealPlay(int realHandle) = 0;
};

// Puts a backend in place (null: none, until CAMX_Init chooses one). Plays and logins of
// the previous backend are closed first.
void SetBackend(std::shared_ptr<Backend> backend);
std::shared_ptr<Backend> CurrentBackend();

// Open handles, for checks.
int OpenLogins();
int OpenPlays();

} // namespace Camx
