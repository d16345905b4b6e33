#pragma once
// An HTTP server on 127.0.0.1 that misbehaves on purpose, for the hardening tests: it floods,
// drips, resets the connection or redirects to itself. One background thread, a kernel-chosen
// port, one connection at a time. It stops by itself after `maxConnections` connections or
// `lifetimeMs`, whichever comes first, and the destructor stops and joins it at once.

#include <atomic>
#include <string>
#include <thread>

namespace sneak::test {

class HostileHttpServer {
public:
    enum class Mode {
        /// A 200 answer of `floodBytes` bytes starting with "off", sent as fast as the socket takes it.
        Flood,
        /// The same, chunked, without a Content-Length.
        FloodChunked,
        /// Headers promising 1000 bytes, then the body "off..." one byte every `dripIntervalMs`.
        DripBody,
        /// The status line and headers themselves, one byte every `dripIntervalMs`.
        DripHeaders,
        /// Headers promising 100 bytes, the body "off", then a TCP reset.
        ResetMidBody,
        /// A TCP reset as soon as the request has been read, before any answer.
        ResetAtOnce,
        /// Every request is answered 302 with a Location back to the same address.
        RedirectLoop,
    };

    struct Settings {
        Mode mode = Mode::Flood;
        /// Body size of the flood modes. [Units: bytes]
        size_t floodBytes = 10u << 20;
        /// Pause between two bytes of the drip modes. [Limit: > 0] [Units: ms]
        int dripIntervalMs = 1000;
        /// Connections served before the server stops by itself. [Limit: > 0]
        int maxConnections = 16;
        /// Time after which the server stops by itself. [Limit: > 0] [Units: ms]
        int lifetimeMs = 10000;
    };

    explicit HostileHttpServer(Settings settings);
    ~HostileHttpServer();
    HostileHttpServer(const HostileHttpServer&) = delete;
    HostileHttpServer& operator=(const HostileHttpServer&) = delete;

    /// "http://127.0.0.1:<port><path>".
    std::string url(const std::string& path = "/switch.txt") const;
    /// Connections accepted so far.
    int connections() const { return m_connections.load(); }
    /// Bytes of answer written to sockets so far.
    size_t bytesSent() const { return m_bytesSent.load(); }
    /// True once the server thread has ended (stopped by itself or by the destructor).
    bool stopped() const { return m_stopped.load(); }

private:
    void run();
    void serve(int fd);
    /// Sends all of `data`; false when the peer went away, the server must stop, or time is up.
    bool sendAll(int fd, const std::string& data);
    /// Waits up to `ms` for the stop signal; true when the server must stop.
    bool waitForStop(int ms);
    /// Milliseconds left of the lifetime (0 when over).
    int msLeft() const;

    Settings m_settings;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    long long m_deadlineMs = 0;
    std::atomic<int> m_connections{0};
    std::atomic<size_t> m_bytesSent{0};
    std::atomic<bool> m_stopped{false};
    std::thread m_thread;
};

} // namespace sneak::test
