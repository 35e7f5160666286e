#include "gamedata/WUIImage.h"

#include "gamedata/WGlobalDataMng.h"
#include "platform/foundation/AppPaths.h"

lx::ImageRef WUIImage::initWithContentsOfFile_subPath(const std::string& name,
                                                      const std::string& sub_path) {
    if (!WGlobalDataMng::is_safe_image_name(name))
        return nullptr;
    return lx::Image::from_file((lx::AppPaths::resource_dir() / sub_path / name).string(),
                                file_scale);
}

lx::ImageRef WUIImage::initWithUpdateFile(const std::string& name) {
    if (!WGlobalDataMng::is_safe_image_name(name))
        return nullptr;
    return lx::Image::from_file((WGlobalDataMng::get_update_assets_image_path() / name).string(),
                                file_scale);
}
