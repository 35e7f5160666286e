#pragma once

#include "platform/photos/ImagePickerMediaInfo.h"

// The owner of a KXImagePickerController that lets the user edit the picked photo: told the
// photo and the part chosen, after the picker has started its dismissal.
class KXImagePickerControllerDelegate {
public:
    virtual ~KXImagePickerControllerDelegate() = default;
    virtual void imagePickerController_didFinishPickingMediaWithInfo(
        const lx::ImagePickerMediaInfo& info) = 0;
};
