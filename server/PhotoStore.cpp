/*
 * Chooses the photo store by options.storage: the bucket for S3, the uploads folder for any other
 * value.
 */
#include "PhotoStore.h"

#include "FolderPhotoStore.h"
#include "S3PhotoStore.h"

namespace mimbletserver {

std::unique_ptr<PhotoStore> makePhotoStore(const ServerOptions& options) {
    if (options.storage == StorageKind::S3) return std::make_unique<S3PhotoStore>(options.s3);
    return std::make_unique<FolderPhotoStore>(options.dataDir / "uploads");
}

} // namespace mimbletserver
