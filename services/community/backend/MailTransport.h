#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// How the backend's mail (password resets) leaves it. Every mail is written to the outbox
// folder in the app home, one owner-only file per mail, whole or not at all (a temporary file,
// synced, then renamed), so a machine without a mail server still delivers it where the player
// can read it. When a setting names an SMTP server the mail also goes out through it, on the
// blocking lane, so no request waits for the server.
class MailTransport {
public:
    struct Mail {
        std::string to;
        std::string subject;
        std::string body;
    };

    struct Settings {
        std::filesystem::path outbox;
        // smtp://host:port or smtps://host:port; empty sends nothing out.
        std::string smtp_url;
        std::string smtp_user;
        std::string smtp_password;
        std::string from = "noreply@lingxi.example";
    };

    explicit MailTransport(Settings settings);

    // False when the mail is malformed (a line break in the address or subject) or the outbox
    // could not be written.
    bool send(const Mail& mail, int64_t now_ms) const;

    // The message as it is stored and sent: RFC 5322 headers, the subject encoded as RFC 2047
    // UTF-8, the body as base64 UTF-8 text.
    static std::string message(const Mail& mail, const std::string& from, int64_t now_ms);

private:
    static bool send_smtp(const Settings& settings, const Mail& mail, const std::string& text);

    Settings settings_;
};
