/*
 * Derives 32-byte scrypt keys through OpenSSL with a fresh 16-byte salt and writes them out with
 * their cost, so verify can redo the derivation from the stored text alone. With the default cost
 * a stored text is scrypt$32768$8$1$ followed by 32 hex digits of salt and 64 of key. dummy caches
 * one such text per cost under a mutex, and a process-wide counter tallies every derivation.
 */
#include "services/community/backend/CommunityPasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <atomic>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/foundation/Hex.h"
#include "platform/foundation/Text.h"
#include "services/community/backend/CommunityBackendArgs.h"

namespace {

constexpr size_t salt_size = 16;
constexpr size_t key_size = 32;
// Above what N 2^15, r 8 needs (32 MB), below what a forged stored text could make us take.
constexpr uint64_t max_memory = 64ull * 1024 * 1024;

// Counted before scrypt runs, so a failed derivation is tallied too.
std::atomic<uint64_t> derived{0};

std::string derive(std::string_view password,
                   std::string_view salt,
                   const CommunityPasswordHash::Cost& cost) {
    std::string key(key_size, '\0');
    ++derived;
    if (EVP_PBE_scrypt(password.data(), password.size(),
                       reinterpret_cast<const unsigned char*>(salt.data()), salt.size(), cost.n,
                       cost.r, cost.p, max_memory, reinterpret_cast<unsigned char*>(key.data()),
                       key.size()) != 1)
        return {};
    return key;
}

}  // namespace

std::string CommunityPasswordHash::hash(std::string_view password, Cost cost) {
    const std::string salt = CommunityBackendArgs::random_bytes(salt_size);
    if (salt.empty())
        return {};
    const std::string key = derive(password, salt, cost);
    if (key.empty())
        return {};
    return "scrypt$" + std::to_string(cost.n) + "$" + std::to_string(cost.r) + "$" +
           std::to_string(cost.p) + "$" + lx::Hex::encode(salt) + "$" + lx::Hex::encode(key);
}

bool CommunityPasswordHash::verify(std::string_view password, std::string_view stored) {
    const auto parts = lx::Text::split(stored, "$");
    if (parts.size() != 6 || parts[0] != "scrypt")
        return false;
    Cost cost;
    try {
        // A field that is not a number makes stoul or stoull throw, which reads as a malformed
        // stored text.
        cost.n = std::stoull(parts[1]);
        cost.r = static_cast<uint32_t>(std::stoul(parts[2]));
        cost.p = static_cast<uint32_t>(std::stoul(parts[3]));
    } catch (const std::exception&) {
        return false;
    }
    auto salt = lx::Hex::decode(parts[4]);
    auto expected = lx::Hex::decode(parts[5]);
    // The salt may have any length, but the key must decode to exactly 32 bytes, since
    // CRYPTO_memcmp below reads that many.
    if (!salt || !expected || expected->size() != key_size)
        return false;
    const std::string key = derive(password, *salt, cost);
    return !key.empty() && CRYPTO_memcmp(key.data(), expected->data(), key_size) == 0;
}

std::string CommunityPasswordHash::dummy(Cost cost) {
    static std::mutex mutex;
    static auto* made = new std::map<std::tuple<uint64_t, uint32_t, uint32_t>, std::string>();
    std::lock_guard lock(mutex);
    std::string& stored = (*made)[{cost.n, cost.r, cost.p}];
    // An empty result from a failed hash is not kept as made: the next call for that cost tries
    // again.
    if (stored.empty())
        stored = hash(CommunityBackendArgs::random_bytes(salt_size), cost);
    return stored;
}

uint64_t CommunityPasswordHash::derivations() {
    return derived;
}
