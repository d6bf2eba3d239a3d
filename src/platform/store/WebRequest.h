#pragma once
// One web download, advanced by Poll() once per frame (no threads), so a routine can
// wait for it. Only https is allowed, and plain http to the loopback address (local
// test servers); bodies, time and redirects are bounded.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace emberloft {

class WebRequest {
public:
    struct Limits {
        long connectTimeoutMs = 10'000;
        long totalTimeoutMs = 30'000;
        std::size_t maxBytes = std::size_t{4} << 20;
        long maxRedirects = 3;
    };

    /// Starts the download; a refused address gives a request that is already done with an error.
    static std::unique_ptr<WebRequest> Start(const std::string& url, const Limits& limits);
    /// Whether url may be requested at all (https, or http to the loopback address).
    static bool Allowed(const std::string& url);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    /// Advances the transfer without blocking; true once it is done.
    bool Poll();
    bool Done() const { return done_; }
    /// Empty on success (a 2xx answer within the limits).
    const std::string& Error() const { return error_; }
    const std::vector<std::uint8_t>& Body() const { return body_; }

private:
    WebRequest() = default;
    static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* self);
    void Finish(std::string error);

    void* multi_ = nullptr;
    void* easy_ = nullptr;
    bool done_ = false;
    bool tooLarge_ = false;
    std::size_t maxBytes_ = 0;
    std::string error_;
    std::vector<std::uint8_t> body_;
};

}  // namespace emberloft
