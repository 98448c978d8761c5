// A small HTTP server on 127.0.0.1 for tests, so that no test reaches the Internet.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rt::testing {

// Listens on 127.0.0.1, an ephemeral port, its own thread; stops in the destructor. Answers one connection at a
// time, each request with "Connection: close".
class LoopbackHttpServer {
public:
    struct Response {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;  // e.g. {"Location", "/next"}
        bool send_length = true;     // false: no Content-Length, the body ends when the connection closes
        size_t stall_after = 0;      // body bytes sent before the stall
        int stall_ms = 0;            // the pause after those bytes (ends early when the server stops)
        int drip_ms = 0;             // then one byte at a time, this pause after each
    };
    using Handler = std::function<Response(const std::string& path)>;

    explicit LoopbackHttpServer(Handler handler);
    // GET /x -> folder/x, 404 if missing; ".." in a path is refused.
    static LoopbackHttpServer serving_folder(const std::string& folder);
    LoopbackHttpServer(LoopbackHttpServer&&) noexcept;
    LoopbackHttpServer& operator=(LoopbackHttpServer&&) noexcept;
    ~LoopbackHttpServer();

    int port() const;
    std::string url(const std::string& path) const;  // "http://127.0.0.1:<port>" + path
    // Stops listening: a connection to port() is refused from now on.
    void refuse();
    // The paths asked for so far, in order.
    std::vector<std::string> requests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt::testing
