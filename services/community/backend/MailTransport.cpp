/*
 * Writes each outgoing mail as an RFC 5322 message into the outbox folder, then optionally hands a
 * copy to an SMTP server through libcurl. send checks the header values, builds the text with
 * message, clears stale temporary files and writes the file atomically under a unique name. Only
 * after that write succeeds does it queue send_smtp on the blocking queue, so the outbox copy
 * exists whatever the server does. The queued task works on its own copies of the settings, mail
 * and text. read_upload and Upload feed that text to curl in pieces.
 */
#include "services/community/backend/MailTransport.h"

#include <algorithm>
#include <memory>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/CurlLibrary.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Hex.h"
#include "platform/foundation/NetworkTransfers.h"
#include "services/community/backend/CommunityBackendArgs.h"
#include "services/community/common/CommunityBase64.h"
#include "services/community/common/CommunityUtils.h"

namespace {

// Limit for the whole SMTP transfer, ten seconds, so a stalled server frees the blocking lane.
constexpr long smtp_timeout_ms = 10000;

// A CR or LF inside a header value would start a new header line in the message.
bool single_line(const std::string& text) {
    return text.find_first_of("\r\n") == std::string::npos;
}

// Base64 in lines of 76 characters, as mail requires.
std::string wrapped_base64(const std::string& bytes) {
    const std::string encoded = CommunityBase64::encode(bytes);
    std::string out;
    // For example, 100 encoded characters become a 76-character line and a 24-character line, each
    // ending in CRLF; an empty body yields an empty string.
    for (size_t at = 0; at < encoded.size(); at += 76)
        out += encoded.substr(at, 76) + "\r\n";
    return out;
}

std::string rfc5322_date(int64_t now_ms) {
    // Milliseconds are truncated to whole seconds, and gmtime_r gives UTC, which matches the
    // literal +0000 offset.
    const time_t seconds = static_cast<time_t>(now_ms / 1000);
    struct tm utc {};
    gmtime_r(&seconds, &utc);
    char text[64];
    strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return text;
}

// Owner-only: a reset mail carries a password.
constexpr auto mail_file_mode =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

// Holds a reference to the message, which must outlive the transfer; at counts the bytes already
// handed to curl.
struct Upload {
    const std::string& text;
    size_t at = 0;
};

size_t read_upload(char* buffer, size_t size, size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    // Copies the smaller of curl's buffer and what remains. With 100 bytes and a 64-byte buffer,
    // the calls return 64, then 36, then 0, and 0 ends the upload.
    const size_t n = std::min(size * count, upload->text.size() - upload->at);
    std::copy_n(upload->text.data() + upload->at, n, buffer);
    upload->at += n;
    return n;
}

}  // namespace

MailTransport::MailTransport(Settings settings) : settings_(std::move(settings)) {}

std::string MailTransport::message(const Mail& mail, const std::string& from, int64_t now_ms) {
    return "Date: " + rfc5322_date(now_ms) + "\r\nFrom: " + from + "\r\nTo: " + mail.to +
           "\r\nSubject: =?UTF-8?B?" + CommunityBase64::encode(mail.subject) +
           "?=\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n" +
           wrapped_base64(mail.body);
}

bool MailTransport::send(const Mail& mail, int64_t now_ms) const {
    // The sender is checked too, because it is also written into a header.
    if (mail.to.empty() || !single_line(mail.to) || !single_line(mail.subject) ||
        !single_line(settings_.from))
        return false;
    const std::string text = message(mail, settings_.from, now_ms);
    if (!lx::FileSystem::create_directories(settings_.outbox))
        return false;
    // A write cut short by the process's end leaves its temporary file, a password in it.
    lx::FileSystem::remove_stale_temp_files(settings_.outbox);
    // A millisecond timestamp plus 12 hex characters from six random bytes keeps names distinct
    // within one millisecond, and names still sort roughly by time.
    const auto file =
        settings_.outbox / (std::to_string(now_ms) + "-" +
                            lx::Hex::encode(CommunityBackendArgs::random_bytes(6)) + ".eml");
    // Whole or not there: the player reads the outbox while the app may be ended at any time.
    if (!lx::FileSystem::write_file_atomic(file, text, mail_file_mode))
        return false;
    // The result is true once the file is written; an SMTP failure is only logged.
    if (!settings_.smtp_url.empty()) {
        lx::DispatchQueue::blocking()->async([settings = settings_, mail, text] {
            if (!send_smtp(settings, mail, text))
                CommunityUtils::log("mail not sent through the SMTP server");
        });
    }
    return true;
}

bool MailTransport::send_smtp(const Settings& settings, const Mail& mail, const std::string& text) {
    const lx::CurlLibrary* curl = lx::CurlLibrary::load(nullptr);
    if (!curl)
        return false;
    // Cleanup runs on every return path after this point.
    std::unique_ptr<CURL, decltype(curl->easy_cleanup)> transfer(curl->easy_init(),
                                                                 curl->easy_cleanup);
    if (!transfer)
        return false;
    CURL* handle = transfer.get();
    curl_slist* recipients = curl->slist_append(nullptr, ("<" + mail.to + ">").c_str());
    Upload upload{text};
    const std::string from = "<" + settings.from + ">";
    curl->easy_setopt(handle, CURLOPT_URL, settings.smtp_url.c_str());
    // Only these schemes are accepted, so a smtp_url with any other scheme fails the transfer.
    curl->easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl->easy_setopt(handle, CURLOPT_TIMEOUT_MS, smtp_timeout_ms);
    // Stops libcurl from using signals for its timeout, since this runs on a worker thread.
    curl->easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(handle, CURLOPT_MAIL_FROM, from.c_str());
    curl->easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients);
    curl->easy_setopt(handle, CURLOPT_READFUNCTION, read_upload);
    curl->easy_setopt(handle, CURLOPT_READDATA, &upload);
    curl->easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    if (!settings.smtp_user.empty()) {
        // A password never crosses the network in clear.
        curl->easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        curl->easy_setopt(handle, CURLOPT_USERNAME, settings.smtp_user.c_str());
        curl->easy_setopt(handle, CURLOPT_PASSWORD, settings.smtp_password.c_str());
    } else {
        // With no credentials, TLS is attempted, but a plain connection is still accepted.
        curl->easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    }
    const CURLcode result = lx::NetworkTransfers::perform(*curl, handle);
    // The recipient list is freed only after perform has returned, because the handle refers to it
    // until then.
    curl->slist_free_all(recipients);
    return result == CURLE_OK;
}
