/*
 * Finds the part of a monitor that sway's bar leaves free, and moves an X window by sway's own
 * command. Each query opens a fresh connection to the socket named in SWAYSOCK and sends framed
 * requests through SwayIpc. workAreaFromSway then matches the monitor to an active output by its
 * rect and crops that output's visible workspace to the monitor. Builds without Unix sockets
 * always get nothing or false.
 */
#include "platform/qt/sway_work_area.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#endif

namespace platform {

namespace {

// A missing field reads as 0.
QRect rectOf(const QJsonValue& value)
{
    const QJsonObject rect = value.toObject();
    return {rect.value("x").toInt(), rect.value("y").toInt(), rect.value("width").toInt(),
            rect.value("height").toInt()};
}

} // namespace

std::optional<QRect> workAreaFromSway(const QByteArray& outputs, const QByteArray& workspaces,
                                      const QRect& monitor)
{
    QString output;
    // An unparsable or empty answer parses as an empty array, so no output is named and the result
    // is nothing. An output without "active" counts as active, and if several outputs match the
    // monitor, the last one wins.
    for (const QJsonValue& value : QJsonDocument::fromJson(outputs).array()) {
        const QJsonObject entry = value.toObject();
        if (entry.value("active").toBool(true) && rectOf(entry.value("rect")) == monitor)
            output = entry.value("name").toString();
    }
    if (output.isEmpty())
        return std::nullopt;
    // Only the first visible workspace found on that output is used.
    for (const QJsonValue& value : QJsonDocument::fromJson(workspaces).array()) {
        const QJsonObject entry = value.toObject();
        if (entry.value("output").toString() != output || !entry.value("visible").toBool())
            continue;
        // Cropped to the monitor: a monitor at 0,0 of 1920x1080 with a workspace at 0,30 of
        // 1920x1050 gives 0,30 of 1920x1050.
        const QRect free = rectOf(entry.value("rect")) & monitor;
        if (free.isEmpty())
            return std::nullopt;
        return free;
    }
    return std::nullopt;
}

#ifdef Q_OS_UNIX
namespace {

// One of sway's messages ("i3-ipc", the payload's length and the message's type, in the
// machine's byte order) and its answer's payload; empty if it does not come.
class SwayIpc {
public:
    // Any failure leaves fd_ at -1, and then every ask returns an empty answer.
    explicit SwayIpc(const QByteArray& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path must leave room for the terminating zero, which the zero-initialised address
        // supplies.
        if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path))
            return;
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0)
            return;
        // The game must never wait long on a compositor that does not answer.
        const timeval wait{0, 500'000};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~SwayIpc()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    SwayIpc(const SwayIpc&) = delete;
    SwayIpc& operator=(const SwayIpc&) = delete;

    QByteArray ask(std::uint32_t type, const QByteArray& payload = {})
    {
        if (fd_ < 0)
            return {};
        // The 14-byte header holds the six magic bytes, then the payload length at offset 6 and
        // the type at offset 10, each four bytes. The answer's header is read back into the same
        // buffer, and its magic is checked before its length is used.
        std::array<char, headerSize> header{};
        std::memcpy(header.data(), magic, sizeof magic - 1);
        const auto length = static_cast<std::uint32_t>(payload.size());
        std::memcpy(header.data() + 6, &length, 4);
        std::memcpy(header.data() + 10, &type, 4);
        if (!sendAll(header.data(), header.size()) ||
            !sendAll(payload.constData(), static_cast<std::size_t>(payload.size())) ||
            !receiveAll(header.data(), header.size()) ||
            std::memcmp(header.data(), magic, sizeof magic - 1) != 0)
            return {};
        std::uint32_t size = 0;
        std::memcpy(&size, header.data() + 6, 4);
        // Answers longer than 16 MiB are refused rather than allocated.
        if (size > maxAnswer)
            return {};
        QByteArray answer(static_cast<qsizetype>(size), '\0');
        if (!receiveAll(answer.data(), answer.size()))
            return {};
        return answer;
    }

private:
    static constexpr char magic[] = "i3-ipc";
    static constexpr std::size_t headerSize = 14;
    static constexpr std::uint32_t maxAnswer = 16u << 20;

    bool sendAll(const char* data, std::size_t size)
    {
        while (size > 0) {
            // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE, and a timeout or error gives
            // false.
            const ssize_t sent = ::send(fd_, data, size, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            data += sent;
            size -= static_cast<std::size_t>(sent);
        }
        return true;
    }
    bool receiveAll(char* data, qsizetype size)
    {
        while (size > 0) {
            const ssize_t got = ::recv(fd_, data, static_cast<std::size_t>(size), 0);
            // A return of 0 means sway closed the connection before the full count arrived, and -1
            // means a timeout or error; both give false.
            if (got <= 0)
                return false;
            data += got;
            size -= got;
        }
        return true;
    }

    int fd_ = -1;
};

// Message types of the i3 IPC protocol that sway speaks.
constexpr std::uint32_t runCommand = 0;
constexpr std::uint32_t getWorkspaces = 1;
constexpr std::uint32_t getOutputs = 3;

} // namespace

std::optional<QRect> swayWorkArea(const QRect& monitor)
{
    const QByteArray path = qgetenv("SWAYSOCK");
    if (path.isEmpty())
        return std::nullopt;
    SwayIpc sway(path);
    // Both requests go over the one connection, in order. An empty answer to either leaves
    // workAreaFromSway with nothing to match.
    const QByteArray outputs = sway.ask(getOutputs);
    const QByteArray workspaces = sway.ask(getWorkspaces);
    return workAreaFromSway(outputs, workspaces, monitor);
}
bool swayMoveWindow(unsigned long x11Window, QPoint at)
{
    const QByteArray path = qgetenv("SWAYSOCK");
    if (path.isEmpty())
        return false;
    SwayIpc sway(path);
    // The criteria pick the window by its X11 id.
    const QByteArray answer =
        sway.ask(runCommand, QStringLiteral("[id=%1] move absolute position %2 %3")
                                 .arg(x11Window)
                                 .arg(at.x())
                                 .arg(at.y())
                                 .toUtf8());
    // The reply is searched as text for a success flag, with or without a space after the colon,
    // rather than parsed as JSON.
    return answer.contains("\"success\": true") || answer.contains("\"success\":true");
}
#else
std::optional<QRect> swayWorkArea(const QRect&) { return std::nullopt; }
bool swayMoveWindow(unsigned long, QPoint) { return false; }
#endif

} // namespace platform
