/*
 * Tests the mail transport against a loopback SMTP server thread that accepts one connection,
 * answers every command and records the client's bytes. The transport writes each mail into an
 * outbox directory, and when an SMTP URL is given it also hands the mail to that server. The tests
 * check the stored file's headers and the SMTP envelope, the order in which the temporary file and
 * the outbox directory are synced, the owner-only mode, and that a blocked transfer leaves the
 * blocking pool settled. They also check that a line break in a header stops the send before
 * anything is written.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/dispatch/ThreadPool.h"
#include "platform/foundation/FileSystem.h"
#include "services/community/backend/MailTransport.h"
#include "services/community/common/CommunityBase64.h"
#include "tests/support/AppHomeTest.h"
#include "tests/support/SilentListener.h"
#include "tests/support/SyncRecorder.h"
#include "tests/support/TestFiles.h"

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
        // The port stays zero from the value-initialised address, so the kernel picks a free port
        // and getsockname reads it back.
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // The thread starts only after listen, so a client that connects at once is queued rather
        // than refused.
        thread_ = std::thread([this] { serve(); });
    }

    // Shutting down the listener lets an accept that is still waiting fail, so serve returns and
    // join can finish even when no client came.
    ~OneMailSmtpServer() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }

    std::string url() const { return "smtp://127.0.0.1:" + std::to_string(port_); }

    // The whole conversation from the client's side, once the mail is in (20 s at most).
    std::string wait_for_mail() {
        std::unique_lock lock(mutex_);
        // On timeout this returns whatever received_ holds, often empty, so the caller's finds
        // fail instead of hanging the test.
        done_.wait_for(lock, std::chrono::seconds(20), [this] { return finished_; });
        return received_;
    }

private:
    void serve() {
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            return;
        std::string seen;
        // The write result is dropped on purpose; "(void)!" keeps a warn_unused_result warning
        // quiet.
        auto say = [client](const std::string& line) {
            (void)!::write(client, line.data(), line.size());
        };
        say("220 test ESMTP\r\n");
        bool in_data = false;
        char buffer[4096];
        std::string pending;
        while (true) {
            // The loop ends only when the client closes or a read fails, so the conversation is
            // published after the client has hung up.
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0)
                break;
            pending.append(buffer, static_cast<size_t>(n));
            seen.append(buffer, static_cast<size_t>(n));
            if (in_data) {
                // The terminator may arrive across several reads, so the check runs on everything
                // gathered since DATA.
                if (pending.find("\r\n.\r\n") == std::string::npos)
                    continue;
                in_data = false;
                pending.clear();
                say("250 queued\r\n");
                continue;
            }
            // Only complete CRLF lines are answered; a partial line stays in pending until a later
            // read completes it.
            for (auto end = pending.find("\r\n"); end != std::string::npos;
                 end = pending.find("\r\n")) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 2);
                // rfind at position 0 is a prefix test; every other command, such as EHLO, MAIL or
                // RCPT, gets "250 ok".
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
        // Both fields are set under the mutex, so wait_for_mail's predicate and its result agree.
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
    const std::string stored =
        *lx::FileSystem::read_file(home() / "outbox" / files[0], lx::test::kMaxTestFileBytes);
    EXPECT_NE(stored.find("To: fan@example.com\r\n"), std::string::npos);
    EXPECT_NE(
        stored.find("Subject: =?UTF-8?B?" + CommunityBase64::encode("灵犀宝：重置密码") + "?=\r\n"),
        std::string::npos);
    EXPECT_NE(stored.find("Date: Fri, 12 Dec 2025 00:40:00 +0000\r\n"), std::string::npos);

    const std::string sent = server.wait_for_mail();
    EXPECT_NE(sent.find("MAIL FROM:<noreply@lingxi.example>"), std::string::npos) << sent;
    EXPECT_NE(sent.find("RCPT TO:<fan@example.com>"), std::string::npos) << sent;
    // The first 20 bytes after the header's blank line must have reached the server inside DATA.
    EXPECT_NE(sent.find(stored.substr(stored.find("\r\n\r\n") + 4, 20)), std::string::npos);
}

// A mail carries a new password: a process that ends while it writes must not leave an empty or
// cut mail in the outbox. Its bytes reach the disk under a temporary name, and only then does
// it take its own, owner-only. The temporary file of a write cut short goes at the next mail.
TEST_F(MailTransportTest, AMailTakesItsNameInTheOutboxOnlyOnceWhole) {
    const MailTransport transport({home() / "outbox", "", "", "", "noreply@lingxi.example"});
    // A temporary file left behind by an interrupted write; the single entry expected afterwards
    // shows the send removed it.
    const auto cut = home() / "outbox" / ".1765400000000-a1b2c3d4e5f6.eml.tmp-Ab12Cd";
    ASSERT_TRUE(lx::FileSystem::create_directories(cut.parent_path()));
    ASSERT_TRUE(lx::FileSystem::write_file_atomic(cut, "Date: "));
    // Back-dated by an hour so the file is old, not one another send might still be writing.
    std::filesystem::last_write_time(
        cut, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    // Cleared so only this send's syncs are counted.
    SyncRecorder::reset();
    ASSERT_TRUE(transport.send({"fan@example.com", "主题", "新密码是：abc"}, 1765500000000));

    const auto files = lx::FileSystem::list_directory(home() / "outbox");
    ASSERT_EQ(files.size(), 1u);
    const auto outbox = std::filesystem::weakly_canonical(home() / "outbox");
    const auto mail = outbox / files[0];
    const auto synced = SyncRecorder::synced_paths();
    // Data reaches the disk through the temporary name; the final name comes from the rename and
    // is never synced itself.
    EXPECT_EQ(SyncRecorder::sync_count(mail), 0);
    const auto temporary = std::find_if(synced.begin(), synced.end(), [&](const auto& path) {
        return path.parent_path() == outbox &&
               path.filename().string().find(files[0] + ".tmp-") != std::string::npos;
    });
    ASSERT_NE(temporary, synced.end());
    // The outbox directory must be synced after the temporary file, which makes the rename durable
    // once the data is.
    EXPECT_NE(std::find(temporary, synced.end(), outbox), synced.end());
    struct stat info {};
    ASSERT_EQ(::stat(mail.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The send waits on the network on a pool: a server that never answers is not work that a
// frame of the headless host waits out.
TEST_F(MailTransportTest, ASendToAServerThatNeverAnswersLeavesThePoolSettled) {
    lx::test::SilentListener silent;
    const MailTransport transport(
        {home() / "outbox", "smtp" + silent.url().substr(4), "", "", "noreply@lingxi.example"});
    // send returns true before any reply, because the network part runs later on the pool.
    ASSERT_TRUE(transport.send({"fan@example.com", "主题", "正文"}, 1765500000000));
    ASSERT_TRUE(silent.wait_for_connections(1, 30));
    // Connected: the send is inside the transfer and waits for the server's greeting.
    EXPECT_TRUE(lx::ThreadPool::blocking().wait_until_settled(0));
    silent.hang_up();
    // Once the peer hangs up, the transfer fails and the pool drains within 30 seconds.
    EXPECT_TRUE(lx::ThreadPool::blocking().wait_until_idle(30));
}

TEST_F(MailTransportTest, AHeaderWithALineBreakSendsNothing) {
    const MailTransport transport({home() / "outbox", "", "", "", "noreply@lingxi.example"});
    // A CR or LF in the recipient or subject would let extra headers in, so each send returns
    // false.
    EXPECT_FALSE(transport.send({"fan@example.com\r\nBcc: all@example.com", "主题", "正文"}, 0));
    EXPECT_FALSE(transport.send({"fan@example.com", "主题\nBcc: all@example.com", "正文"}, 0));
    EXPECT_TRUE(lx::FileSystem::list_directory(home() / "outbox").empty());
}

}  // namespace
