/*
 * Loads images from the bundle's resource folders and from the downloaded images folder. Names
 * that WGlobalDataMng rejects are refused. Downloaded bytes are read up to max_asset_image_bytes
 * and decoded through PictureDecoder at file_scale.
 */
#include "gamedata/WUIImage.h"

#include "gamedata/WGlobalDataMng.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/graphics/PictureDecoder.h"

lx::ImageRef WUIImage::initWithContentsOfFile_subPath(const std::string& name,
                                                      const std::string& sub_path) {
    // A rejected name yields null before any path is built from it.
    if (!WGlobalDataMng::is_safe_image_name(name))
        return nullptr;
    return lx::Image::from_file((lx::AppPaths::resource_dir() / sub_path / name).string(),
                                file_scale);
}

lx::ImageRef WUIImage::initWithUpdateFile(const std::string& name) {
    if (!WGlobalDataMng::is_safe_image_name(name))
        return nullptr;
    const auto bytes =
        lx::FileSystem::read_file(WGlobalDataMng::get_update_assets_image_path() / name,
                                  WGlobalDataMng::max_asset_image_bytes);
    // An empty result from the capped read ends the load with null; no decoding is tried.
    if (!bytes)
        return nullptr;
    return decode_downloaded(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
}

lx::ImageRef WUIImage::decode_downloaded(std::span<const std::uint8_t> bytes) {
    // For example, a 1024-pixel-wide file comes back 1024 points wide; doubling its scale below
    // makes it 512 points, whatever pixels the decoder kept.
    const auto picture = lx::PictureDecoder::decode(bytes, {kMaxShownPixels, kMaxShownPixels});
    if (!picture)
        return nullptr;
    // The decoder's picture is as many points as the file has pixels; a game image has half.
    return picture->with_scale(picture->scale() * file_scale);
}
