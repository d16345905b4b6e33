/*
 * Serves canned or computed HTTP replies to the tests from a background thread. The constructor
 * opens the listening socket and a wake pipe before starting the thread; run() then polls both and
 * hands each accepted connection to serve(), which reads the request head, asks the handler for a
 * Reply and writes it out. The destructor writes to the pipe to end the loop and joins the thread
 * before closing any descriptor.
 */
#include "tests/engine/net/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace sneak::test {

namespace {

const char* reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// send() may take only part of the data, so the loop continues from where it stopped. MSG_NOSIGNAL
// matters because a client may hang up early, for instance on an oversized body: that returns
// false here instead of killing the test process with SIGPIPE.
bool sendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

int bindLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname reads back below.
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) throw std::runtime_error("bind failed");
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

} // namespace

LocalHttpServer::LocalHttpServer(Reply reply) : LocalHttpServer([reply](const std::string&) { return reply; }) {}

LocalHttpServer::LocalHttpServer(Handler handler) : m_handler(std::move(handler)) {
    m_listen = bindLoopback(m_port);
    if (::listen(m_listen, 8) != 0) throw std::runtime_error("listen failed");
    if (::pipe(m_wake) != 0) throw std::runtime_error("pipe failed");
    // Started last, because run() uses the sockets and the handler at once. Connections made
    // before its first accept wait in the listen queue.
    m_thread = std::thread([this] { run(); });
}

LocalHttpServer::~LocalHttpServer() {
    char c = 'x';
    (void)!::write(m_wake[1], &c, 1);
    // After the join no other thread touches `m_held` or the descriptors, so they can be closed
    // without a lock.
    m_thread.join();
    for (int fd : m_held) ::close(fd);
    ::close(m_listen);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

int LocalHttpServer::closedPort() {
    int port = 0;
    int fd = bindLoopback(port);
    ::close(fd);
    return port;
}

void LocalHttpServer::run() {
    for (;;) {
        // The poll has no timeout, so the pipe is what gets the thread out of it at shutdown. It
        // is checked first, so stopping wins over a waiting connection.
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) serve(fd);
    }
}

void LocalHttpServer::serve(int fd) {
    // Two seconds per blocking receive or send, so a stalled client cannot block this single
    // thread, and with it the destructor's join, forever.
    timeval limit{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    std::string request;
    char buf[4096];
    // Reads up to the blank line that ends the head, with a cap of 64 KiB; a request body is not
    // waited for.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
    }
    ++m_requests;
    std::string path = "/";
    if (auto sp = request.find(' '); sp != std::string::npos) {
        auto end = request.find(' ', sp + 1);
        // For "GET /hop/3 HTTP/1.1" the spaces are at 3 and 10, which gives six characters from
        // index 4: "/hop/3". Without two spaces the path stays "/".
        if (end != std::string::npos) path = request.substr(sp + 1, end - sp - 1);
    }
    Reply reply = m_handler(path);
    if (reply.silent) {
        // Keeping the descriptor open leaves the client waiting rather than seeing a closed
        // connection, while the thread goes on to the next one.
        m_held.push_back(fd);
        return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
    head += "Connection: close\r\nContent-Type: text/plain\r\n";
    for (const std::string& h : reply.headers) head += h + "\r\n";
    if (reply.chunked) {
        head += "Transfer-Encoding: chunked\r\n\r\n";
        bool ok = sendAll(fd, head);
        for (size_t at = 0; ok && at < reply.body.size(); at += 16384) {
            std::string part = reply.body.substr(at, 16384);
            char size[32];
            // Chunk sizes are written in hex: a 17-byte body is announced as "11", a full
            // 16384-byte part as "4000".
            std::snprintf(size, sizeof size, "%zx\r\n", part.size());
            ok = sendAll(fd, size + part + "\r\n");
        }
        // The zero-size chunk marks the end of the body. An empty body skips the loop and sends
        // only this.
        if (ok) sendAll(fd, "0\r\n\r\n");
    } else {
        head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n";
        sendAll(fd, head + reply.body);
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

} // namespace sneak::test
