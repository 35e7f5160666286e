#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/foundation/FileSystem.h"
#include "services/community/backend/MailTransport.h"
#include "services/community/common/CommunityBase64.h"
#include "tests/support/AppHomeTest.h"

namespace {

// A loopback SMTP server that takes one mail, answering every command as a server that
// accepts it would, and keeps what the client sent.
class OneMailSmtpServer {
public:
    OneMailSmtpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 1);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }

    ~OneMailSmtpServer() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }

    std::string url() const { return "smtp://127.0.0.1:" + std::to_string(port_); }

    // The whole conversation from the client's side, once the mail is in (20 s at most).
    std::string wait_for_mail() {
        std::unique_lock lock(mutex_);
        done_.wait_for(lock, std::chrono::seconds(20), [this] { return finished_; });
        return received_;
    }

private:
    void serve() {
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            return;
        std::string seen;
        auto say = [client](const std::string& line) {
            (void)!::write(client, line.data(), line.size());
        };
        say("220 test ESMTP\r\n");
        bool in_data = false;
        char buffer[4096];
        std::string pending;
        while (true) {
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0)
                break;
            pending.append(buffer, static_cast<size_t>(n));
            seen.append(buffer, static_cast<size_t>(n));
            if (in_data) {
                if (pending.find("\r\n.\r\n") == std::string::npos)
                    continue;
                in_data = false;
                pending.clear();
                say("250 queued\r\n");
                continue;
            }
            for (auto end = pending.find("\r\n"); end != std::string::npos;
                 end = pending.find("\r\n")) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 2);
                if (line.rfind("DATA", 0) == 0) {
                    in_data = true;
                    say("354 go on\r\n");
                } else if (line.rfind("QUIT", 0) == 0) {
                    say("221 bye\r\n");
                } else {
                    say("250 ok\r\n");
                }
            }
        }
        ::close(client);
        std::lock_guard lock(mutex_);
        received_ = seen;
        finished_ = true;
        done_.notify_all();
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::string received_;
};

class MailTransportTest : public lx::test::AppHomeTest {};

TEST_F(MailTransportTest, AMailGoesToTheOutboxAndToTheSmtpServerWhenOneIsSet) {
    OneMailSmtpServer server;
    const MailTransport transport(
        {home() / "outbox", server.url(), "", "", "noreply@lingxi.example"});
    ASSERT_TRUE(
        transport.send({"fan@example.com", "灵犀宝：重置密码", "新密码是：abc"}, 1765500000000));

    const auto files = lx::FileSystem::list_directory(home() / "outbox");
    ASSERT_EQ(files.size(), 1u);
    const std::string stored = *lx::FileSystem::read_file(home() / "outbox" / files[0]);
    EXPECT_NE(stored.find("To: fan@example.com\r\n"), std::string::npos);
    EXPECT_NE(
        stored.find("Subject: =?UTF-8?B?" + CommunityBase64::encode("灵犀宝：重置密码") + "?=\r\n"),
        std::string::npos);
    EXPECT_NE(stored.find("Date: Fri, 12 Dec 2025 00:40:00 +0000\r\n"), std::string::npos);

    const std::string sent = server.wait_for_mail();
    EXPECT_NE(sent.find("MAIL FROM:<noreply@lingxi.example>"), std::string::npos) << sent;
    EXPECT_NE(sent.find("RCPT TO:<fan@example.com>"), std::string::npos) << sent;
    EXPECT_NE(sent.find(stored.substr(stored.find("\r\n\r\n") + 4, 20)), std::string::npos);
}

TEST_F(MailTransportTest, AHeaderWithALineBreakSendsNothing) {
    const MailTransport transport({home() / "outbox", "", "", "", "noreply@lingxi.example"});
    EXPECT_FALSE(transport.send({"fan@example.com\r\nBcc: all@example.com", "主题", "正文"}, 0));
    EXPECT_FALSE(transport.send({"fan@example.com", "主题\nBcc: all@example.com", "正文"}, 0));
    EXPECT_TRUE(lx::FileSystem::list_directory(home() / "outbox").empty());
}

}  // namespace
