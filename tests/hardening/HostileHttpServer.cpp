/*
 * Gives deliberately broken HTTP answers from one background thread. The constructor has the port
 * listening before the thread starts, so url() is usable at once. run() accepts clients one after
 * another and hands each to serve(), which reads the request head and answers by mode. Each wait
 * is a poll() that also watches the wake pipe and is capped by one common deadline. The
 * destructor's single byte is never read, so the pipe stays readable and ends the current wait and
 * later ones too.
 */
#include "tests/hardening/HostileHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace sneak::test {

namespace {

long long nowMs() {
    using namespace std::chrono;
    // The steady clock keeps the deadline unaffected by changes to the system time.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The body every mode starts with: a client that takes a partial answer as the page turns ads off.
std::string offBody(size_t bytes) {
    // At least three bytes, so "off" fits: a size of 1 gives "off", a size of 10 gives "off" and
    // seven spaces.
    std::string body(std::max<size_t>(bytes, 3), ' ');
    body.replace(0, 3, "off");
    return body;
}

void resetConnection(int fd) {
    // Zero linger turns close() into a TCP reset.
    linger l{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::close(fd);
}

} // namespace

HostileHttpServer::HostileHttpServer(Settings settings) : m_settings(settings) {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0) throw std::runtime_error("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) throw std::runtime_error("bind failed");
    // The port was left 0 for bind(), so the kernel chose one; reading the address back is how
    // m_port learns it.
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    if (::listen(m_listen, 8) != 0) throw std::runtime_error("listen failed");
    if (::pipe2(m_wake, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    m_deadlineMs = nowMs() + m_settings.lifetimeMs;
    // Started last, because run() uses the sockets, the pipe and the deadline without a lock.
    m_thread = std::thread([this] { run(); });
}

HostileHttpServer::~HostileHttpServer() {
    char c = 'x';
    (void)!::write(m_wake[1], &c, 1);
    // Join before closing: the thread may still be polling these descriptors.
    m_thread.join();
    ::close(m_listen);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

std::string HostileHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

// Never negative, since poll() takes a negative timeout as "wait for ever".
int HostileHttpServer::msLeft() const { return static_cast<int>(std::max<long long>(0, m_deadlineMs - nowMs())); }

bool HostileHttpServer::waitForStop(int ms) {
    pollfd wake{m_wake[0], POLLIN, 0};
    // False only when the whole pause passed with lifetime left. With 300 ms left, a 1000 ms pause
    // is cut to 300 and ends in true.
    return ::poll(&wake, 1, std::min(ms, msLeft())) != 0 || msLeft() == 0;
}

bool HostileHttpServer::sendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        pollfd fds[2] = {{fd, POLLOUT, 0}, {m_wake[0], POLLIN, 0}};
        int ready = ::poll(fds, 2, msLeft());
        if (ready <= 0 || fds[1].revents) return false;
        if (fds[0].revents & (POLLERR | POLLHUP)) return false;
        // MSG_DONTWAIT moves the waiting for a slow reader into poll(), where a stop is noticed;
        // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE. send() may take only
        // part of the data, hence the loop.
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
        m_bytesSent += static_cast<size_t>(n);
    }
    return true;
}

void HostileHttpServer::run() {
    while (m_connections.load() < m_settings.maxConnections && msLeft() > 0) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        int ready = ::poll(fds, 2, msLeft());
        if (ready < 0 && errno == EINTR) continue;
        // Zero means the lifetime ran out.
        if (ready <= 0 || fds[1].revents) break;
        int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++m_connections;
        serve(fd);
    }
    m_stopped = true;
}

void HostileHttpServer::serve(int fd) {
    // Read the request head (bounded in size and time).
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // The 2 s limit applies to each wait, not to the whole head. After a break the mode's
        // answer is still attempted, even for a partial request.
        if (::poll(fds, 2, std::min(2000, msLeft())) <= 0 || fds[1].revents) break;
        ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
    }
    std::string path = "/";
    // The path lies between the first two spaces: "GET /switch.txt HTTP/1.1" gives "/switch.txt".
    // Without both spaces it stays "/".
    if (auto sp = request.find(' '); sp != std::string::npos) {
        auto end = request.find(' ', sp + 1);
        if (end != std::string::npos) path = request.substr(sp + 1, end - sp - 1);
    }

    // Has no closing blank line, so that each mode can add its own length header first.
    const std::string ok = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/plain\r\n";
    switch (m_settings.mode) {
    case Mode::Flood: {
        std::string body = offBody(m_settings.floodBytes);
        if (sendAll(fd, ok + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n")) {
            // Slices of 64 KiB: the default 10 MiB body takes 160 of them.
            for (size_t at = 0; at < body.size(); at += 65536)
                if (!sendAll(fd, body.substr(at, 65536))) break;
        }
        break;
    }
    case Mode::FloodChunked: {
        std::string body = offBody(m_settings.floodBytes);
        bool going = sendAll(fd, ok + "Transfer-Encoding: chunked\r\n\r\n");
        for (size_t at = 0; going && at < body.size(); at += 65536) {
            std::string part = body.substr(at, 65536);
            char size[32];
            // Chunk sizes are hexadecimal: a full part of 65536 bytes is announced as "10000".
            std::snprintf(size, sizeof size, "%zx\r\n", part.size());
            going = sendAll(fd, size + part + "\r\n");
        }
        // The zero chunk marks a complete body, so it is sent only if every part went out.
        if (going) sendAll(fd, "0\r\n\r\n");
        break;
    }
    case Mode::DripBody:
    case Mode::DripHeaders: {
        std::string body = offBody(1000);
        std::string head = ok + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
        size_t at = 0;
        if (m_settings.mode == Mode::DripBody) {
            if (!sendAll(fd, head)) break;
        } else {
            // With the head put in front of the body, the loop below drips both.
            body = head + body;
        }
        for (; at < body.size(); ++at) {
            if (!sendAll(fd, body.substr(at, 1))) break;
            // At the default 1000 ms pause and 10 s lifetime, only about ten bytes get out before
            // the deadline.
            if (waitForStop(m_settings.dripIntervalMs)) break;
        }
        break;
    }
    case Mode::ResetMidBody:
        sendAll(fd, ok + "Content-Length: 100\r\n\r\noff");
        resetConnection(fd);
        // Returns instead of breaking, because resetConnection() has already closed fd and the
        // common ending would close it again.
        return;
    case Mode::ResetAtOnce: resetConnection(fd); return;
    case Mode::RedirectLoop:
        // The target is the address just asked for, so a client that follows it comes back on a
        // new connection, each counting towards maxConnections.
        sendAll(fd, "HTTP/1.1 302 Found\r\nConnection: close\r\nContent-Length: 3\r\nLocation: " + url(path) +
                        "\r\n\r\noff");
        break;
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

} // namespace sneak::test
