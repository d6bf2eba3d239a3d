/*
 * Answers HTTP requests on the loopback address from a thread of its own, with routes that a test
 * registers. The constructor binds, listens and starts Serve; Set, Requests and Serve share the
 * routes and the request log under one mutex. The destructor stops the loop and joins the thread.
 */
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace emberloft::test {

LoopbackServer::LoopbackServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so parallel tests do not collide. getsockname below
    // finds out which one it was.
    addr.sin_port = 0;
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 8);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, since Serve uses the listening socket. Clients connecting earlier wait in the
    // backlog.
    thread_ = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
    // Set before the shutdown, so the delay and send loops see it too. The shutdown then wakes a
    // blocked accept, which fails and lets Serve return.
    stop_ = true;
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
}

void LoopbackServer::Set(const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void LoopbackServer::Serve() {
    while (!stop_) {
        int c = accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        char buf[4096];
        ssize_t n = recv(c, buf, sizeof buf, 0);
        std::string req(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
        std::size_t start = req.find(' ');
        std::size_t end = start == std::string::npos ? start : req.find(' ', start + 1);
        // Takes what stands between the first two spaces: "GET /a HTTP/1.1" has them at 3 and 6,
        // giving "/a". A query string stays part of it, and input without two spaces gives an
        // empty path.
        std::string path = end == std::string::npos ? std::string() : req.substr(start + 1, end - start - 1);
        Route route{"404 Not Found", "no", "", 0};
        {
            // Held only to log the path and copy the route, so a test can call Set or Requests
            // during a long delay.
            std::lock_guard lock(mutex_);
            requests_.push_back(path);
            if (auto it = routes_.find(path); it != routes_.end()) route = it->second;
        }
        // Sleeps in steps of 20 ms to notice a stop early. A delay of 50 therefore takes three
        // steps, about 60 ms.
        for (int waited = 0; waited < route.delayMs && !stop_; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::string answer = "HTTP/1.1 " + route.status + "\r\nContent-Length: " + std::to_string(route.body.size()) +
                             "\r\nConnection: close\r\n" + route.headers + "\r\n" + route.body;
        std::size_t sent = 0;
        while (sent < answer.size() && !stop_) {
            // May take only part of the answer, hence the loop. MSG_NOSIGNAL turns a client that
            // hung up into an error instead of a SIGPIPE that would kill the test process.
            ssize_t k = send(c, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (k <= 0) break;
            sent += static_cast<std::size_t>(k);
        }
        close(c);
    }
}

}  // namespace emberloft::test
