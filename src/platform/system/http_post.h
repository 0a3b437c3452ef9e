// An HTTP POST of a form on a thread of its own, which the caller waits for as long as it likes:
// a request still running when the caller gives up ends by itself later.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace w9 {

struct HttpRequest {
    std::string Url;  // "http://host:port/path"
    std::string Body;
    std::string ContentType = "application/x-www-form-urlencoded";
    std::string UserAgent;
    std::chrono::milliseconds Timeout{10000};  // for the whole request
    std::size_t MaxReplyBytes = 65536;         // more is cut off
};

struct HttpReply {
    int Status = 0;  // the HTTP status code
    std::string Body;
};

class HttpPost {
public:
    // Starts the request at once.
    explicit HttpPost(HttpRequest request);
    ~HttpPost();
    HttpPost(const HttpPost&) = delete;
    HttpPost& operator=(const HttpPost&) = delete;

    // Waits at most this long: the reply, or nothing when the request failed or is still running.
    std::optional<HttpReply> Wait(std::chrono::milliseconds limit);
    // Why the request failed; empty while it runs or after it succeeded.
    std::string Error() const;

    struct Shared;

private:
    std::shared_ptr<Shared> m_Shared;
};

// Escapes a text for a form field ("a b&c" -> "a%20b%26c").
std::string FormEscape(std::string_view text);

}  // namespace w9
