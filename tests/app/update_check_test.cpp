#include "app/update_check.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "platform/system/dialogs.h"
#include "platform/system/service.h"
#include "support/harness.h"

namespace w9 {
namespace {

// A server on the loopback that answers one request with a fixed body and keeps the request.
class OneShotServer {
public:
    explicit OneShotServer(std::string body) : m_Body(std::move(body)) {
        m_Socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_Socket, 1);
        socklen_t length = sizeof address;
        getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        m_Thread = std::thread([this] { Serve(); });
    }
    ~OneShotServer() {
        shutdown(m_Socket, SHUT_RDWR);
        close(m_Socket);
        m_Thread.join();
    }

    std::string Host() const { return "127.0.0.1:" + std::to_string(m_Port); }
    // Valid after the reply was read.
    const std::string& Request() const { return m_Request; }

private:
    void Serve() {
        int client = accept(m_Socket, nullptr, nullptr);
        if (client < 0) return;
        char buffer[4096];
        while (true) {
            ssize_t got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            m_Request.append(buffer, static_cast<std::size_t>(got));
            std::size_t headerEnd = m_Request.find("\r\n\r\n");
            std::size_t lengthAt = m_Request.find("Content-Length: ");
            if (headerEnd == std::string::npos || lengthAt == std::string::npos) continue;
            std::size_t length = std::stoul(m_Request.substr(lengthAt + 16));
            if (m_Request.size() >= headerEnd + 4 + length) break;
        }
        std::string reply = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(m_Body.size()) +
                            "\r\n\r\n" + m_Body;
        send(client, reply.data(), reply.size(), 0);
        close(client);
    }

    std::string m_Body;
    int m_Socket = -1;
    int m_Port = 0;
    std::string m_Request;
    std::thread m_Thread;
};

class UpdateCheckTest : public testing::Test {
protected:
    // A folder of each test's own: ctest runs the tests side by side.
    std::filesystem::path folder =
        TestFolder(std::string("UpdateCheck.") +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
    UserValues values{folder / "values.txt"};
};

TEST_F(UpdateCheckTest, TheFormCarriesTheVersionAndAKeptUserId) {
    OneShotServer server("\r\n1.14\r\n");
    auto version = CheckForUpdate({server.Host(), {}}, values, std::chrono::seconds(5));
    ASSERT_TRUE(version);
    EXPECT_EQ(*version, "1.14");
    ASSERT_TRUE(values.Get("GUID"));
    std::string id = *values.Get("GUID");
    EXPECT_NE(server.Request().find("POST /w9_check_update.php"), std::string::npos);
    EXPECT_NE(server.Request().find("application/x-www-form-urlencoded"), std::string::npos);
    // "{" and "}" are escaped in a form.
    std::string escaped = "%7B" + id.substr(1, id.size() - 2) + "%7D";
    EXPECT_NE(server.Request().find("act=check_update&version=1.13_linux&userID=" + escaped),
              std::string::npos);

    UserValues again(folder / "values.txt");
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.Get("GUID"), id);
}

TEST_F(UpdateCheckTest, WithoutAHostNothingIsSent) {
    EXPECT_FALSE(CheckForUpdate({}, values, std::chrono::seconds(1)));
    EXPECT_FALSE(values.FileExists());
}

TEST(UpdateReply, OnlyAnAnswerBetweenLineBreaksCounts) {
    EXPECT_EQ(ParseUpdateReply("\r\n1.14\r\n"), "1.14");
    EXPECT_FALSE(ParseUpdateReply("1.14\r\n"));
    EXPECT_FALSE(ParseUpdateReply("\r\n"));
    EXPECT_EQ(ParseUpdateReply("\r\n\r\n"), "");
}

TEST(UpdateDialog, ItIsShownForAnotherVersionAndCanStopTheChecks) {
    std::filesystem::path folder = TestFolder("UpdateDialog");
    Installed<GameFolder> game(folder);
    RecordingDialogs dialogs;
    Replacement<Dialogs> use(dialogs);
    Config config;
    ShowUpdateDialog("1.13", {}, config);
    EXPECT_TRUE(dialogs.Asked.empty());

    dialogs.Answers = {1040};
    ShowUpdateDialog("1.14", {}, config);
    ASSERT_EQ(dialogs.Asked.size(), 1u);
    EXPECT_NE(dialogs.Asked[0].Text.find("1.14"), std::string::npos);
    EXPECT_FALSE(config.PromptForUpdate);
    Config saved;
    ASSERT_TRUE(saved.Load());
    EXPECT_FALSE(saved.PromptForUpdate);
    ShowUpdateDialog("1.15", {}, config);
    EXPECT_EQ(dialogs.Asked.size(), 1u);
}

}  // namespace
}  // namespace w9
