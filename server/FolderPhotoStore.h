#pragma once

// The published photos in a folder of this machine: DIR/<identifier>/<file name>.

#include "PhotoStore.h"

#include <filesystem>

namespace mimbletserver {

class FolderPhotoStore : public PhotoStore {
  public:
    // Creates the folder if it is missing; throws std::runtime_error when it cannot.
    explicit FolderPhotoStore(std::filesystem::path uploadsDir);

    // Written to a hidden temporary file in the same folder, flushed to disk, then linked
    // under the name, which fails when anything holds it. So a published photo is never
    // replaced (its share page keeps showing it), of two uploads racing for one name
    // exactly one wins, a reader sees no photo or the whole one, and a crash leaves no
    // half-written photo behind.
    Result publish(std::string_view identifier, std::string_view name,
                   std::string_view bytes) const override;

    // Only a regular file, opened without following a symbolic link.
    std::optional<std::string> read(std::string_view identifier, std::string_view name,
                                    std::size_t maxBytes) const override;

    bool exists(std::string_view identifier, std::string_view name) const override;

    const std::filesystem::path& folder() const { return dir_; }

  private:
    std::filesystem::path dir_;
};

} // namespace mimbletserver
