/*
 * Runs one HTTP download on the caller's thread: Start checks the address and puts a curl easy
 * handle into its own multi handle, and repeated Poll calls move the transfer on. curl hands
 * received data to OnData, which collects it in body_ up to maxBytes_. Each ending goes through
 * Finish, so a request that is refused or cannot be started comes back already done, with the
 * reason in error_. Error and Body are meant to be read once Poll returns true.
 */
#include "platform/store/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace emberloft {
namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Compared in lower case, since host names ignore case; the IPv6 loopback matches with or without
// its brackets.
bool IsLoopbackHost(const std::string& host) {
    std::string h = Lower(host);
    return h == "127.0.0.1" || h == "localhost" || h == "[::1]" || h == "::1";
}

}  // namespace

bool WebRequest::Allowed(const std::string& url) {
    // Parsed by the library itself, so the check sees the host the transfer would use.
    CURLU* u = curl_url();
    if (!u) return false;
    bool ok = false;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            std::string s = Lower(scheme);
            ok = s == "https" || (s == "http" && IsLoopbackHost(host));
        }
        // Either pointer is still null when its lookup did not succeed; curl_free accepts null.
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return ok;
}

std::unique_ptr<WebRequest> WebRequest::Start(const std::string& url, const Limits& limits) {
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<WebRequest> r(new WebRequest());
    r->maxBytes_ = limits.maxBytes;
    if (!Allowed(url)) {
        r->Finish("address not allowed (only https, or http to the loopback address)");
        return r;
    }
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    // Stored before the check below, so the destructor frees whichever handle was created when the
    // other was not.
    r->easy_ = easy;
    r->multi_ = multi;
    if (!easy || !multi) {
        r->Finish("could not start a web request");
        return r;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect may lead anywhere: only to https.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    // This limit lets curl refuse a body by its announced length; OnData counts the bytes that
    // really arrive.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnData);
    // A raw pointer is enough here: the request lives on the heap, so its address stays the same
    // when the unique_ptr is moved to the caller.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, r.get());
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) r->Finish("could not start a web request");
    return r;
}

std::size_t WebRequest::OnData(char* data, std::size_t size, std::size_t count, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    std::size_t n = size * count;
    // A body may fill the limit exactly: with a limit of 100 and 96 bytes held, a chunk of 4 is
    // kept and a chunk of 5 stops the transfer. curl reports the short count as a write error, so
    // tooLarge_ records the real cause for Poll.
    if (r->body_.size() + n > r->maxBytes_) {
        r->tooLarge_ = true;
        return 0;  // stops the transfer
    }
    r->body_.insert(r->body_.end(), data, data + n);
    return n;
}

bool WebRequest::Poll() {
    if (done_) return true;
    int running = 0;
    if (curl_multi_perform(static_cast<CURLM*>(multi_), &running) != CURLM_OK) {
        Finish("web request failed");
        return true;
    }
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURLcode code = msg->data.result;
        long status = 0;
        curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &status);
        // The size test comes first, because a transfer stopped by OnData also has a code other
        // than CURLE_OK and would otherwise be reported as a write error.
        if (tooLarge_ || code == CURLE_FILESIZE_EXCEEDED)
            Finish("body larger than " + std::to_string(maxBytes_) + " bytes");
        else if (code != CURLE_OK)
            Finish(curl_easy_strerror(code));
        else if (status < 200 || status >= 300)
            Finish("HTTP status " + std::to_string(status));
        else
            Finish({});
        return true;
    }
    return false;
}

// An empty error means success. Any other drops the body, so a caller does not take a partial
// download or the page sent with an HTTP error for the answer.
void WebRequest::Finish(std::string error) {
    done_ = true;
    error_ = std::move(error);
    if (!error_.empty()) body_.clear();
}

WebRequest::~WebRequest() {
    // The easy handle has to leave the multi handle before either is cleaned up.
    if (multi_ && easy_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy_));
    if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

}  // namespace emberloft
