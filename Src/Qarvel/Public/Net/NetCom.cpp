#include "Net/NetCom.h"

#include "Net/TpsFrame.h"
#include "base/Log.h"

#include <chrono>
#include <cstring>
#include <string>

namespace {

std::string ErrorText(int error)
{
    char buffer[128];
    // The GNU form: the text, in the buffer or a static one.
    return strerror_r(error, buffer, sizeof buffer);
}

} // namespace

CNetCom::CNetCom() = default;

CNetCom::~CNetCom()
{
    Close();
}

bool CNetCom::Connect(const char* address, int port)
{
    if (m_bConnected.load() || m_socket.load() != KRT_INVALID_SOCKET || m_recvThread)
        Close();
    m_failure.clear();
    KRT_SOCKADDR addr{};
    KRT_SOCKET sock = KRT_INVALID_SOCKET;
    if (KRT_MakeAddrByString(KRT_AF_INET, address, static_cast<unsigned short>(port), &addr) != 0) {
        m_failure = std::string("no IPv4 address in \"") + (address ? address : "") + "\"";
    } else if ((sock = KRT_CreateSocket(KRT_AF_INET, KRT_SOCK_STREAM, 0)) == KRT_INVALID_SOCKET) {
        m_failure = "no socket (" + ErrorText(KRT_GetLastError()) + ")";
    } else {
        m_socket = sock;
        if (KRT_Connect(sock, &addr, kConnectTimeoutMs) != 0) {
            m_failure = "cannot connect (" + ErrorText(KRT_GetLastError()) + ")";
        } else if (KRT_SetBlock(sock, 1) != 0) {
            m_failure = "cannot make the socket blocking (" + ErrorText(KRT_GetLastError()) + ")";
        } else {
            m_bConnected = true;
            m_recvThread = KRT_Thread_Create(&CNetCom::RecvThread, this);
            if (!m_recvThread)
                m_failure = "no thread to read the replies";
        }
    }
    if (m_failure.empty())
        return true;
    Close();
    return false;
}

bool CNetCom::Send(const char* data, unsigned length)
{
    if (!m_bConnected.load()) {
        m_failure = "not connected";
        return false;
    }
    KRT_Guard guard(m_sendLock);
    const int sent = KRT_SendN(m_socket.load(), data, static_cast<int>(length), kSendTimeoutMs);
    if (sent != static_cast<int>(length)) {
        const int error = KRT_GetLastError();
        m_failure = "only " + std::to_string(sent < 0 ? 0 : sent) + " of the request's " + std::to_string(length) +
                    " bytes went within " + std::to_string(kSendTimeoutMs) + " ms (" + ErrorText(error) + ")";
        return false;
    }
    m_failure.clear();
    return true;
}

bool CNetCom::Close()
{
    {
        std::lock_guard<std::mutex> lock(m_pauseMutex);
        m_bConnected = false;
    }
    m_pauseWake.notify_all();
    // The receive thread goes first: it must not wait on a descriptor number that a
    // later connection may get.
    if (m_recvThread) {
        KRT_Thread_Wait(m_recvThread);
        m_recvThread = nullptr;
    }
    const int sock = m_socket.exchange(KRT_INVALID_SOCKET);
    if (sock != KRT_INVALID_SOCKET)
        KRT_CloseSocket(sock);
    return true;
}

unsigned CNetCom::RecvThread(void* arg)
{
    static_cast<CNetCom*>(arg)->WaitRecv();
    return 0;
}

void CNetCom::Pause(unsigned ms)
{
    std::unique_lock<std::mutex> lock(m_pauseMutex);
    m_pauseWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_bConnected.load(); });
}

void CNetCom::WaitRecv()
{
    if (!m_recvBuffer)
        m_recvBuffer.reset(new char[kRecvBufferSize]);
    std::memset(m_recvBuffer.get(), 0, kRecvBufferSize);
    m_recvFill = 0;
    char* buffer = m_recvBuffer.get();

    while (m_bConnected.load()) {
        const int received =
            KRT_RecvTimeOut(m_socket.load(), buffer + m_recvFill, static_cast<int>(kRecvBufferSize - m_recvFill), 100);
        if (received < 0) {
            // The server closed or broke the connection. Replies have no consumer, so this
            // is nobody's concern: a send it cut short says so as the request's refusal.
            return;
        }
        m_recvFill += static_cast<std::size_t>(received);
        if (m_recvFill < TpsFrame::kHeaderSize) {
            Pause(1000);
            continue;
        }
        std::size_t start = 0;
        std::size_t end = 0;
        switch (TpsFrame::Scan(buffer, m_recvFill, kRecvBufferSize, start, end)) {
        case TpsFrame::ScanResult::NoMagic:
            // A full buffer without a frame goes, but for a marker cut off at its end.
            if (m_recvFill >= kRecvBufferSize) {
                const std::size_t keep = m_recvFill - start;
                std::memmove(buffer, buffer + start, keep);
                std::memset(buffer + keep, 0, kRecvBufferSize - keep);
                m_recvFill = keep;
            }
            Pause(5);
            continue;
        case TpsFrame::ScanResult::NeedMore:
            // Bytes before the frame's start go now, so a frame that fits always completes.
            if (start > 0) {
                std::memmove(buffer, buffer + start, m_recvFill - start);
                std::memset(buffer + (m_recvFill - start), 0, start);
                m_recvFill -= start;
            }
            Pause(1000);
            continue;
        case TpsFrame::ScanResult::TooLong:
            QLOG_ERROR("Qarvel", "TPS frame longer than the receive buffer dropped");
            break;
        case TpsFrame::ScanResult::Complete:
            // Replies have no consumer: the payload is dropped.
            ++m_droppedFrames;
            break;
        }
        // Everything up to the end of this frame (or the bad header) goes.
        std::memmove(buffer, buffer + end, m_recvFill - end);
        std::memset(buffer + (m_recvFill - end), 0, end);
        m_recvFill -= end;
    }
}
