/*
 * Runs a one-thread HTTP responder on the loopback interface: the constructor binds an ephemeral
 * port and starts run(), which accepts connections one at a time and hands each to serve().
 * serve() reads the request line, records the path under the mutex, asks the handler for a
 * Response and writes it, optionally pausing mid-body or sending it one byte at a time. A wake
 * pipe breaks the accept loop's poll, and the stopping flag cuts sends and pauses short, so stop()
 * can join the thread promptly.
 */
#include "platform/testing/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace rt::testing {

struct LoopbackHttpServer::Impl {
    Handler handler;
    int listen_fd = -1;
    // stop() writes a byte into wake[1], and run() polls wake[0] next to the listening socket, so
    // that a poll with no timeout still ends.
    int wake[2] = {-1, -1};
    int port = 0;
    std::thread thread;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::vector<std::string> paths;

    void run();
    void serve(int fd);
    bool send_all(int fd, const char* data, size_t len);
    void stop();
};

namespace {

// Codes outside this list still get a well-formed status line, with a placeholder phrase.
const char* reason_phrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// The request line's target; "" when the request is not a readable GET.
std::string read_request_path(int fd) {
    std::string head;
    char buf[4096];
    // Reads until the blank line that ends the headers or until 64 KiB has come in; each wait for
    // data gives up after 5 seconds, and a closed or failed connection yields "".
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) return "";
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return "";
        head.append(buf, static_cast<size_t>(n));
    }
    // Only the first line is parsed: for "GET /a.bmp?x=1 HTTP/1.1" the target is "/a.bmp?x=1",
    // with the query kept.
    std::istringstream line(head.substr(0, head.find("\r\n")));
    std::string method, target;
    line >> method >> target;
    return method == "GET" ? target : "";
}

}  // namespace

bool LoopbackHttpServer::Impl::send_all(int fd, const char* data, size_t len) {
    // A short send advances and sends again. Stopping ends the loop with false while bytes remain,
    // and MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
    while (len > 0 && !stopping) {
        const ssize_t n = send(fd, data, len, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        len -= static_cast<size_t>(n);
    }
    return len == 0;
}

void LoopbackHttpServer::Impl::serve(int fd) {
    const std::string path = read_request_path(fd);
    // A request that cannot be read, or is not a GET, gets no reply and is not recorded.
    if (path.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        paths.push_back(path);
    }
    // The handler runs on the server thread, outside the lock.
    const Response resp = handler(path);
    std::string head = "HTTP/1.1 " + std::to_string(resp.status) + " " + reason_phrase(resp.status) + "\r\n";
    for (const auto& [name, value] : resp.headers) head += name + ": " + value + "\r\n";
    // Left out when send_length is false, so the client can find the body's end only by the
    // connection closing.
    if (resp.send_length) head += "Content-Length: " + std::to_string(resp.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!send_all(fd, head.data(), head.size())) return;
    // Waits in short slices so that a client that gives up, or the server stopping, ends it early; false then.
    const auto wait = [&](int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!stopping && std::chrono::steady_clock::now() < until) {
            // POLLRDHUP reports that the peer closed its side; any event at all ends the wait with
            // false.
            pollfd p{fd, POLLRDHUP, 0};
            if (poll(&p, 1, 20) > 0) return false;
        }
        return !stopping;
    };
    // A 10-byte body with stall_after 4 sends 4 bytes, pauses stall_ms, then sends the other 6; a
    // stall_after past the end is clamped, so the whole body goes out before the pause.
    const size_t first = std::min(resp.stall_after, resp.body.size());
    if (!send_all(fd, resp.body.data(), first)) return;
    if (!wait(resp.stall_ms)) return;
    if (resp.drip_ms > 0) {
        for (size_t k = first; k < resp.body.size(); ++k)
            if (!send_all(fd, resp.body.data() + k, 1) || !wait(resp.drip_ms)) return;
        return;
    }
    send_all(fd, resp.body.data() + first, resp.body.size() - first);
}

void LoopbackHttpServer::Impl::run() {
    while (!stopping) {
        pollfd fds[2] = {{listen_fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
        // A failed poll, for instance one interrupted by a signal, is simply retried.
        if (poll(fds, 2, -1) < 0) continue;
        if (stopping || (fds[1].revents & POLLIN)) break;
        if (!(fds[0].revents & POLLIN)) continue;
        const int fd = accept(listen_fd, nullptr, nullptr);
        if (fd < 0) continue;
        serve(fd);
        // Shutting the write side first marks the response as complete before the descriptor is
        // released.
        shutdown(fd, SHUT_WR);
        close(fd);
    }
}

void LoopbackHttpServer::Impl::stop() {
    // Only a started thread needs waking and joining; the constructor's failure path calls this
    // before any thread exists, and the descriptors are closed in both cases.
    if (thread.joinable()) {
        stopping = true;
        const char byte = 1;
        [[maybe_unused]] ssize_t n = write(wake[1], &byte, 1);
        thread.join();
    }
    // Each descriptor is reset to -1, so a second stop() (refuse() and then the destructor) closes
    // nothing twice.
    for (int* fd : {&listen_fd, &wake[0], &wake[1]}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : impl_(std::make_unique<Impl>()) {
    impl_->handler = std::move(handler);
    impl_->listen_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (impl_->listen_fd < 0 || bind(impl_->listen_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(impl_->listen_fd, 16) != 0 ||
        getsockname(impl_->listen_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        pipe2(impl_->wake, O_CLOEXEC) != 0) {
        impl_->stop();
        throw std::runtime_error("loopback server: cannot listen on 127.0.0.1");
    }
    impl_->port = ntohs(addr.sin_port);
    Impl* impl = impl_.get();
    // The thread keeps the raw Impl pointer; a move of the server moves only the unique_ptr, so
    // the pointer stays valid.
    impl_->thread = std::thread([impl] { impl->run(); });
}

LoopbackHttpServer LoopbackHttpServer::serving_folder(const std::string& folder) {
    return LoopbackHttpServer([folder](const std::string& target) {
        Response resp;
        // The query is cut off, and any ".." is refused with 403: both "/a/../b" and "/x..y" get
        // 403.
        const std::string path = target.substr(0, target.find('?'));
        if (path.find("..") != std::string::npos) {
            resp.status = 403;
            return resp;
        }
        // The leading '/' is dropped, so "/pics/a.bmp" opens folder/pics/a.bmp.
        std::ifstream in(folder + "/" + path.substr(path.empty() ? 0 : 1), std::ios::binary);
        if (!in) {
            resp.status = 404;
            resp.body = "not found";
            return resp;
        }
        resp.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return resp;
    });
}

LoopbackHttpServer::LoopbackHttpServer(LoopbackHttpServer&&) noexcept = default;
LoopbackHttpServer& LoopbackHttpServer::operator=(LoopbackHttpServer&& other) noexcept {
    if (this != &other) {
        // The thread this object served with is stopped before it takes over the other's; the
        // moved-from object is left with a null impl_, and its destructor then does nothing.
        if (impl_) impl_->stop();
        impl_ = std::move(other.impl_);
    }
    return *this;
}
LoopbackHttpServer::~LoopbackHttpServer() {
    if (impl_) impl_->stop();
}

int LoopbackHttpServer::port() const { return impl_->port; }

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

// port() still reports the old number afterwards, though nothing listens on it.
void LoopbackHttpServer::refuse() { impl_->stop(); }

std::vector<std::string> LoopbackHttpServer::requests() const {
    // The list is copied under the lock because the server thread appends to it while serving.
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->paths;
}

}  // namespace rt::testing
