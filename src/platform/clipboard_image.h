// Whether the system clipboard offers an image, in any of the forms an
// image is put there in.
#pragma once

namespace orvane::platform {

bool clipboard_offers_image();

}  // namespace orvane::platform
