#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/graphics/DecodeBudget.h"
#include "services/community/backend/CommunityBackendCall.h"

// Uploaded pictures: checked against the caps (10 MB, 40 Mpx, PNG or JPEG, 64 MiB to decode),
// then re-encoded as small, middle and large JPEGs, which drops every bit of metadata the
// upload carried. The middle and large copies fit 640 and 1600 px on the long side; the small
// one, which a post's grid crops to a square tile, is 200 px on its short side, its long side
// at most 1200 px.
class CommunityBackendImages {
public:
    static constexpr size_t max_bytes = 10 * 1024 * 1024;
    static constexpr long max_pixels = 40L * 1000 * 1000;
    // What decoding an upload may allocate: the backend decodes in the app's process, so no
    // more than any picture may (the one picture budget, which Image holds every decode to). A
    // JPEG decodes shrunk to what the largest re-encoding needs, so any size within max_pixels
    // fits; a PNG decodes whole (4096 x 4096 at most), and a progressive JPEG holds its whole
    // coefficients while it decodes (two bytes a sample): one of 40 Mpx is refused, however
    // short its file.
    static constexpr int64_t max_decode_bytes = lx::DecodeBudget::kSharedBytes;
    static constexpr int largest_side = 1600;
    // The small copy's short side covers a grid tile (94 points, 188 px at scale 2) for any
    // picture up to six times as long as it is wide (a 1080 x 6000 guide page); a longer one
    // is held to the cap on its long side. The cap stays under the large copy's side, so the
    // decode made for that one holds enough pixels for the small one.
    static constexpr int small_short_side = 200;
    static constexpr int small_long_side_cap = 1200;

    struct Encoded {
        int width = 0;
        int height = 0;
        std::string small, middle, large;
    };

    // Nothing when the bytes are not a picture within the caps.
    static std::optional<Encoded> encode(const std::string& bytes);
    // Stores an encoded picture; its id, or empty on a store failure.
    static std::string store(CommunityBackendCall& call,
                             const Encoded& image,
                             const std::string& owner);

    // image.upload's slow step, before the store is locked: the decoded and re-encoded
    // picture (Encoded), or nothing when the data is no picture within the caps.
    static std::any prepare(const nlohmann::json& args, const CommunityBackendConfig& config);
    // image.upload {"data": base64, "purpose"} -> {"id", "image": urls}.
    static CommunityBackendOutcome upload(CommunityBackendCall& call);
    // user.update_icon {"image_id"} -> {"icon_url": urls}.
    static CommunityBackendOutcome update_icon(CommunityBackendCall& call);
};
