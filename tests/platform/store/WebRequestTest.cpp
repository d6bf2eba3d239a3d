// Web requests against a small HTTP server on 127.0.0.1 run by the test itself.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/store/WebRequest.h"

namespace emberloft::test {
namespace {

// Serves a few fixed paths, one connection at a time, until destroyed.
class LoopbackServer {
public:
    LoopbackServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(fd_, 8);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void Serve() {
        while (!stop_) {
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            char buf[2048];
            ssize_t n = recv(c, buf, sizeof buf - 1, 0);
            std::string req(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
            std::string path = req.substr(4, req.find(' ', 4) - 4);
            std::string status = "200 OK", body, extra;
            if (path == "/ok") {
                body = "hello";
            } else if (path == "/big") {
                body.assign(3u << 20, 'x');
            } else if (path == "/slow") {
                for (int i = 0; i < 30 && !stop_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
                body = "late";
            } else if (path == "/redirect") {
                status = "302 Found";
                extra = "Location: " + Url("/ok") + "\r\n";
            } else {
                status = "404 Not Found";
                body = "no";
            }
            std::string answer = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                                 "\r\nConnection: close\r\n" + extra + "\r\n" + body;
            std::size_t sent = 0;
            while (sent < answer.size()) {
                ssize_t k = send(c, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (k <= 0) break;
                sent += static_cast<std::size_t>(k);
            }
            close(c);
        }
    }
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Polls as a frame loop would, giving up after a while.
void RunToEnd(WebRequest& r) {
    for (int i = 0; i < 2000 && !r.Poll(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST(WebRequestTest, AnswersFromTheLoopbackServer) {
    LoopbackServer server;
    struct Case {
        std::string path;
        std::size_t maxBytes;
        std::string body;
        std::string errorPart;  // empty: success
    };
    for (const Case& c : std::vector<Case>{
             {"/ok", 1000, "hello", ""},
             {"/missing", 1000, "", "HTTP status 404"},
             {"/big", 1u << 20, "", "body larger than"},
             {"/ok", 3, "", "body larger than"},
             // Redirects may only lead to https.
             {"/redirect", 1000, "", "protocol"},
         }) {
        WebRequest::Limits limits;
        limits.maxBytes = c.maxBytes;
        auto r = WebRequest::Start(server.Url(c.path), limits);
        RunToEnd(*r);
        ASSERT_TRUE(r->Done()) << c.path;
        if (c.errorPart.empty()) {
            EXPECT_EQ(r->Error(), "") << c.path;
        } else {
            EXPECT_NE(r->Error().find(c.errorPart), std::string::npos) << c.path << ": " << r->Error();
        }
        EXPECT_EQ(std::string(r->Body().begin(), r->Body().end()), c.body) << c.path;
    }
}

TEST(WebRequestTest, ASlowServerRunsIntoTheTimeoutWithoutBlockingAPoll) {
    LoopbackServer server;
    WebRequest::Limits limits;
    limits.totalTimeoutMs = 300;
    auto r = WebRequest::Start(server.Url("/slow"), limits);
    auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(r->Poll());
    // One poll must not wait for the answer.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(250));
    RunToEnd(*r);
    ASSERT_TRUE(r->Done());
    EXPECT_NE(r->Error().find("imeout"), std::string::npos) << r->Error();
}

TEST(WebRequestTest, OnlyHttpsOrLoopbackHttpIsRequested) {
    struct Case {
        const char* url;
        bool allowed;
    };
    for (const Case& c : std::vector<Case>{
             {"https://adverts.example/list", true},
             {"http://127.0.0.1:8000/x", true},
             {"http://localhost/x", true},
             {"http://example.com/x", false},
             {"http://127.0.0.1.example.com/x", false},
             {"file:///etc/passwd", false},
             {"ftp://127.0.0.1/x", false},
             {"", false},
             {"/true", false},
             {"not a url", false},
         }) {
        EXPECT_EQ(WebRequest::Allowed(c.url), c.allowed) << c.url;
        if (!c.allowed) {
            auto r = WebRequest::Start(c.url, {});
            EXPECT_TRUE(r->Done()) << c.url;
            EXPECT_NE(r->Error().find("not allowed"), std::string::npos) << c.url;
        }
    }
}

}  // namespace
}  // namespace emberloft::test
