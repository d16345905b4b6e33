#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests: a kernel-chosen port, one background thread,
// one connection at a time, stopped and joined by the destructor.

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace sneak::test {

class LocalHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        /// Extra header lines ("Location: /next").
        std::vector<std::string> headers;
        /// Send the body chunked, without a Content-Length.
        bool chunked = false;
        /// Read the request and never answer (the connection stays open until the server stops).
        bool silent = false;
    };
    /// Answers one request for `path`; runs on the server thread.
    using Handler = std::function<Reply(const std::string& path)>;

    explicit LocalHttpServer(Handler handler);
    /// Every request gets the same answer.
    explicit LocalHttpServer(Reply reply);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return m_port; }
    /// "http://127.0.0.1:<port><path>".
    std::string url(const std::string& path = "/") const;
    /// Requests read so far.
    int requests() const { return m_requests.load(); }

    /// A port on 127.0.0.1 with nothing listening (bound, then closed).
    static int closedPort();

private:
    void run();
    void serve(int fd);

    Handler m_handler;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::atomic<int> m_requests{0};
    std::vector<int> m_held;
    std::thread m_thread;
};

} // namespace sneak::test
