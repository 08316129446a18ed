#include "Net/NetCom.h"

#include "Net/TpsFrame.h"
#include "base/Log.h"

#include <chrono>
#include <cstring>

CNetCom::CNetCom() = default;

CNetCom::~CNetCom()
{
    Close();
}

bool CNetCom::Connect(const char* address, int port)
{
    if (m_bConnected.load() || m_socket.load() != KRT_INVALID_SOCKET || m_recvThread)
        Close();
    bool success = false;
    const bool noAddress = !address || !*address;
    KRT_SOCKADDR addr{};
    KRT_SOCKET sock = KRT_INVALID_SOCKET;
    if (KRT_MakeAddrByString(KRT_AF_INET, address, static_cast<unsigned short>(port), &addr) == 0)
        sock = KRT_CreateSocket(KRT_AF_INET, KRT_SOCK_STREAM, 0);
    if (sock == KRT_INVALID_SOCKET) {
        if (noAddress)
            QLOG_ERROR("Qarvel", "Error: [%s] creat socket fail, ip is null:%d", "CNetCom::Connect", port);
        else
            QLOG_ERROR("Qarvel", "Error: [%s] creat socket fail, %s:%d", "CNetCom::Connect", address, port);
    } else {
        m_socket = sock;
        if (KRT_Connect(sock, &addr, kConnectTimeoutMs) != 0) {
            const int error = KRT_GetLastError();
            if (noAddress)
                QLOG_ERROR("Qarvel", "Error: [%s] connect ip is null:%d timeout,errcode is %d", "CNetCom::Connect",
                           port, error);
            else
                QLOG_ERROR("Qarvel", "Error: [%s] connect %s:%d timeout,errcode is %d", "CNetCom::Connect", address,
                           port, error);
        } else if (KRT_SetBlock(sock, 1) != 0) {
            QLOG_ERROR("Qarvel", "Error: [%s] set socket block fail", "CNetCom::Connect");
        } else {
            m_bConnected = true;
            m_recvThread = KRT_Thread_Create(&CNetCom::RecvThread, this);
            success = m_recvThread != nullptr;
        }
    }
    if (!success)
        Close();
    return success;
}

bool CNetCom::Send(const char* data, unsigned length)
{
    if (!m_bConnected.load())
        return false;
    KRT_Guard guard(m_sendLock);
    const int sent = KRT_SendN(m_socket.load(), data, static_cast<int>(length), kSendTimeoutMs);
    if (sent != static_cast<int>(length)) {
        QLOG_ERROR("Qarvel", "send data fail");
        return false;
    }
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
            if (m_bConnected.load())
                QLOG_ERROR("Qarvel", "TPS Servicer socket error.");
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
