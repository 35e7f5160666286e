/*
 * Wraps the CommunityBackend that CommunityService holds and rewrites only replies to "list"
 * requests. Each item that already has an image_urls field is made to point at one PNG under the
 * test's address, named by the item's id. install puts the wrapper in as the service's backend.
 * Other requests, blob fetches and the exit sync go straight to the wrapped backend.
 */
#include "tests/support/PicturedListsBackend.h"

#include <utility>

#include "services/community/CommunityService.h"

namespace lx::test {

namespace {

// For address A and post 42 this gives "A/42.png"; an empty id gives "A/.png".
std::string picture_at(const std::string& address, const std::string& post) {
    return address + "/" + post + ".png";
}

}  // namespace

// The current backend is read before the new one is set, so the wrapper forwards to what was in
// place; installing twice wraps the first wrapper.
std::shared_ptr<PicturedListsBackend> PicturedListsBackend::install(std::string address) {
    auto pictured =
        std::make_shared<PicturedListsBackend>(CommunityService::backend(), std::move(address));
    CommunityService::setBackend(pictured);
    return pictured;
}

PicturedListsBackend::PicturedListsBackend(std::shared_ptr<CommunityBackend> inner,
                                           std::string address)
    : inner_(std::move(inner)), address_(std::move(address)) {}

std::string PicturedListsBackend::picture_of(const std::string& post) const {
    return picture_at(address_, post);
}

void PicturedListsBackend::send(nlohmann::json request, ReplyHandler done) {
    // A request without "op" reads as "" and passes through untouched.
    if (request.value("op", "") != "list") {
        inner_->send(std::move(request), std::move(done));
        return;
    }
    // The reply may come on any thread, after this backend was put aside.
    inner_->send(
        std::move(request), [address = address_, done = std::move(done)](nlohmann::json reply) {
            // Every level is checked for its type before use, so a reply lacking data or items, or
            // holding another type there, goes on unchanged.
            auto* items = reply.contains("data") ? &reply["data"] : nullptr;
            if (items && items->is_object() && items->contains("items") &&
                (*items)["items"].is_array()) {
                for (auto& item : (*items)["items"]) {
                    // Items without image_urls are left alone; only items that had a picture field
                    // get the test's picture.
                    if (!item.is_object() || !item.contains("image_urls"))
                        continue;
                    const std::string url = picture_at(address, item.value("id", ""));
                    const nlohmann::json sizes = {{"small", url}, {"middle", url}, {"large", url}};
                    // Replaces whatever list was there with a single entry whose three sizes name
                    // the same URL.
                    item["image_urls"] = nlohmann::json::array({sizes});
                }
            }
            done(std::move(reply));
        });
}

void PicturedListsBackend::fetch_blob(std::string url, BlobHandler done) {
    inner_->fetch_blob(std::move(url), std::move(done));
}

void PicturedListsBackend::sync_before_exit() {
    inner_->sync_before_exit();
}

}  // namespace lx::test
