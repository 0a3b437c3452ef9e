#include "platform/system/http_post.h"

#include <curl/curl.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace w9 {

struct HttpPost::Shared {
    std::mutex Lock;
    std::condition_variable Ended;
    bool Done = false;
    std::optional<HttpReply> Reply;
    std::string Error;
};

namespace {

struct Receiver {
    std::string Body;
    std::size_t Limit = 0;
};

std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto* receiver = static_cast<Receiver*>(user);
    std::size_t bytes = size * count;
    std::size_t room = receiver->Limit - std::min(receiver->Limit, receiver->Body.size());
    receiver->Body.append(data, std::min(bytes, room));
    return bytes;  // the rest is dropped, not refused, so that the reply still counts
}

void InitialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Runs on the request's own thread.
void Perform(const HttpRequest& request, HttpPost::Shared& shared) {
    std::optional<HttpReply> reply;
    std::string error;
    if (CURL* curl = curl_easy_init()) {
        Receiver receiver{{}, request.MaxReplyBytes};
        curl_slist* headers =
            curl_slist_append(nullptr, ("Content-Type: " + request.ContentType).c_str());
        headers = curl_slist_append(headers, "Accept: */*");
        curl_easy_setopt(curl, CURLOPT_URL, request.Url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.Timeout.count()));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.Body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.Body.size()));
        if (!request.UserAgent.empty())
            curl_easy_setopt(curl, CURLOPT_USERAGENT, request.UserAgent.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Receive);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &receiver);
        CURLcode result = curl_easy_perform(curl);
        if (result == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            reply = HttpReply{static_cast<int>(status), std::move(receiver.Body)};
        } else {
            error = curl_easy_strerror(result);
        }
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
    } else {
        error = "The HTTP client cannot be started.";
    }
    std::lock_guard lock(shared.Lock);
    shared.Reply = std::move(reply);
    shared.Error = std::move(error);
    shared.Done = true;
    shared.Ended.notify_all();
}

}  // namespace

HttpPost::HttpPost(HttpRequest request) : m_Shared(std::make_shared<Shared>()) {
    InitialiseOnce();
    // The thread keeps the shared state alive when the caller stops waiting.
    std::thread([request = std::move(request), shared = m_Shared] {
        Perform(request, *shared);
    }).detach();
}

HttpPost::~HttpPost() = default;

std::optional<HttpReply> HttpPost::Wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_Shared->Lock);
    if (!m_Shared->Ended.wait_for(lock, limit, [&] { return m_Shared->Done; })) return std::nullopt;
    return m_Shared->Reply;
}

std::string HttpPost::Error() const {
    std::lock_guard lock(m_Shared->Lock);
    return m_Shared->Error;
}

std::string FormEscape(std::string_view text) {
    constexpr char Digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                     (byte >= '0' && byte <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += Digits[byte >> 4];
            out += Digits[byte & 0x0F];
        }
    }
    return out;
}

}  // namespace w9
