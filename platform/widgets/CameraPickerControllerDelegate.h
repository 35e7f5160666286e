#pragma once

#include "platform/photos/ImagePickerMediaInfo.h"

namespace lx {

class CameraPickerController;

// The owner of a CameraPickerController, held weakly: told each photo taken.
class CameraPickerControllerDelegate {
public:
    virtual ~CameraPickerControllerDelegate() = default;

    // A photo as taken (`originalImage`, no edited part). The picker stays on screen until the
    // delegate dismisses it.
    virtual void camera_picker_did_finish_picking_media(CameraPickerController& picker,
                                                        const ImagePickerMediaInfo& info) = 0;
};

}  // namespace lx
