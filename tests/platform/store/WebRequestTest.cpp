// Web requests against a small HTTP server on 127.0.0.1 run by the test itself.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/store/WebRequest.h"
#include "support/LoopbackServer.h"

namespace emberloft::test {
namespace {

// Polls as a frame loop would, giving up after a while.
void RunToEnd(WebRequest& r) {
    // Up to 2000 polls, 5 ms apart, give a request at least 10 seconds. The loop may also end by
    // running out, so callers check Done() afterwards.
    for (int i = 0; i < 2000 && !r.Poll(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST(WebRequestTest, AnswersFromTheLoopbackServer) {
    LoopbackServer server;
    server.Set("/ok", {"200 OK", "hello", "", 0});
    // 3 MiB, set against the limit of 1 MiB in the table below.
    server.Set("/big", {"200 OK", std::string(3u << 20, 'x'), "", 0});
    // The target is this server's own address, which is accepted as a starting URL but refused as
    // the target of a redirect.
    server.Set("/redirect", {"302 Found", "", "Location: " + server.Url("/ok") + "\r\n", 0});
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
        // Checked for failures too: /ok with a limit of 3 must give an empty body, not "hel".
        EXPECT_EQ(std::string(r->Body().begin(), r->Body().end()), c.body) << c.path;
    }
}

TEST(WebRequestTest, ASlowServerRunsIntoTheTimeoutWithoutBlockingAPoll) {
    LoopbackServer server;
    // The answer is held back for 3000 ms, ten times the limit set below, so the timeout has to
    // end the request.
    server.Set("/slow", {"200 OK", "late", "", 3000});
    WebRequest::Limits limits;
    limits.totalTimeoutMs = 300;
    auto r = WebRequest::Start(server.Url("/slow"), limits);
    // The bound of 250 ms lies below both the 300 ms limit and the 3000 ms answer, so a poll that
    // waited for either would fail.
    auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(r->Poll());
    // One poll must not wait for the answer.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(250));
    RunToEnd(*r);
    ASSERT_TRUE(r->Done());
    // The first letter is left out so that "Timeout" and "timeout" both match.
    EXPECT_NE(r->Error().find("imeout"), std::string::npos) << r->Error();
}

TEST(WebRequestTest, OnlyHttpsOrLoopbackHttpIsRequested) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // The host must match as a whole: 127.0.0.1.example.com starts like the loopback address but
    // is an ordinary domain name. Being on loopback excuses plain http only, so ftp to the same
    // address is refused.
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
            // A refused URL still yields a request object, already done without a Poll(), so
            // callers handle it like any other failure.
            auto r = WebRequest::Start(c.url, {});
            EXPECT_TRUE(r->Done()) << c.url;
            EXPECT_NE(r->Error().find("not allowed"), std::string::npos) << c.url;
        }
    }
}

}  // namespace
}  // namespace emberloft::test
