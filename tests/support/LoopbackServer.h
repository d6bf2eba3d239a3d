#pragma once
// A small HTTP server on 127.0.0.1 run by a test: fixed answers by path, one
// connection at a time, on a thread of its own. Nothing leaves the machine.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace emberloft::test {

class LoopbackServer {
public:
    struct Route {
        std::string status = "200 OK";
        std::string body;
        std::string headers;  ///< extra header lines, each ending in "\r\n"
        int delayMs = 0;      ///< wait before answering
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void Set(const std::string& path, Route route);
    std::string Url(const std::string& path) const;
    /// Paths requested so far, in order.
    std::vector<std::string> Requests() const;

private:
    void Serve();
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace emberloft::test
