#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/system/http_post.h"

namespace w9 {
namespace {

using namespace std::chrono_literals;

// A one-shot HTTP server on the loopback address: takes one request and gives a fixed answer.
class OneShotServer {
public:
    explicit OneShotServer(std::string answer) : m_Answer(std::move(answer)) {
        m_Listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(m_Listener, 1);
        socklen_t length = sizeof(address);
        getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        m_Thread = std::thread([this] { Serve(); });
    }
    ~OneShotServer() {
        m_Thread.join();
        close(m_Listener);
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_Port) + path;
    }
    // Valid once the reply has been received.
    const std::string& Request() const { return m_Request; }

private:
    void Serve() {
        int connection = accept(m_Listener, nullptr, nullptr);
        if (connection < 0) return;
        char buffer[4096];
        std::size_t headerEnd = std::string::npos;
        std::size_t wanted = 0;
        while (true) {
            ssize_t got = read(connection, buffer, sizeof(buffer));
            if (got <= 0) break;
            m_Request.append(buffer, static_cast<std::size_t>(got));
            if (headerEnd == std::string::npos) {
                headerEnd = m_Request.find("\r\n\r\n");
                if (headerEnd == std::string::npos) continue;
                std::size_t length = m_Request.find("Content-Length: ");
                if (length != std::string::npos) wanted = std::stoul(m_Request.substr(length + 16));
            }
            if (m_Request.size() >= headerEnd + 4 + wanted) break;
        }
        write(connection, m_Answer.data(), m_Answer.size());
        close(connection);
    }

    std::string m_Answer;
    int m_Listener = -1;
    int m_Port = 0;
    std::string m_Request;
    std::thread m_Thread;
};

TEST(HttpPost, SendsTheFormAndReturnsStatusAndBody) {
    OneShotServer server(
        "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 8\r\n\r\n\r\n1.14\r\n");
    HttpRequest request;
    request.Url = server.Url("/w9_check_update.php");
    request.Body = "act=check_update&version=1.13_linux&userID=" + FormEscape("{AB-12}");
    request.UserAgent = "Vestrel W9";
    HttpPost post(request);
    std::optional<HttpReply> reply = post.Wait(10s);
    ASSERT_TRUE(reply) << post.Error();
    EXPECT_EQ(reply->Status, 200);
    EXPECT_EQ(reply->Body, "\r\n1.14\r\n");
    EXPECT_EQ(post.Error(), "");

    const std::string& sent = server.Request();
    EXPECT_EQ(sent.rfind("POST /w9_check_update.php HTTP/1.1\r\n", 0), 0u) << sent;
    EXPECT_NE(sent.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    EXPECT_NE(sent.find("User-Agent: Vestrel W9\r\n"), std::string::npos);
    EXPECT_NE(sent.find("Accept: */*\r\n"), std::string::npos);
    EXPECT_EQ(sent.substr(sent.find("\r\n\r\n") + 4),
              "act=check_update&version=1.13_linux&userID=%7BAB-12%7D");
}

TEST(HttpPost, LongRepliesAreCutAndErrorStatusesAreReplies) {
    OneShotServer server("HTTP/1.0 404 Not Found\r\nContent-Length: 10\r\n\r\n0123456789");
    HttpRequest request;
    request.Url = server.Url("/");
    request.MaxReplyBytes = 4;
    HttpPost post(request);
    std::optional<HttpReply> reply = post.Wait(10s);
    ASSERT_TRUE(reply) << post.Error();
    EXPECT_EQ(reply->Status, 404);
    EXPECT_EQ(reply->Body, "0123");
}

TEST(HttpPost, AFailedRequestGivesNoReplyAndSaysWhy) {
    // A port that was just given back, so nobody listens there.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);

    HttpRequest request;
    request.Url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    HttpPost post(request);
    EXPECT_EQ(post.Wait(10s), std::nullopt);
    EXPECT_NE(post.Error(), "");

    HttpRequest notWeb;
    notWeb.Url = "file:///etc/passwd";
    HttpPost refused(notWeb);
    EXPECT_EQ(refused.Wait(10s), std::nullopt);
    EXPECT_NE(refused.Error(), "");
}

TEST(HttpPost, FormEscapeLeavesOnlyUnreservedCharacters) {
    EXPECT_EQ(FormEscape("a b&c=d/{e}~f.g-h_i"), "a%20b%26c%3Dd%2F%7Be%7D~f.g-h_i");
    EXPECT_EQ(FormEscape("\xE9"), "%E9");
}

}  // namespace
}  // namespace w9
