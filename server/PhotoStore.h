#pragma once

// The published photos: DIR/uploads/<identifier>/<file name>. Callers pass names that have
// already passed isIdentifier and isPhotoName; the store checks them again, so no caller can
// make it touch anything outside its folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mimbletserver {

class PhotoStore {
  public:
    enum class Result { Published, AlreadyPublished, BadName, WriteFailed };

    // Creates the uploads folder if it is missing; throws std::runtime_error when it cannot.
    explicit PhotoStore(std::filesystem::path uploadsDir);

    // Publishes the bytes under a name no photo of the identifier has yet: written to a
    // hidden temporary file in the same folder, flushed to disk, then linked under the name,
    // which fails when anything holds it. So a published photo is never replaced (its share
    // page keeps showing it), of two uploads racing for one name exactly one wins, a reader
    // sees no photo or the whole one, and a crash leaves no half-written photo behind.
    Result publish(std::string_view identifier, std::string_view name,
                   std::string_view bytes) const;

    // The photo's bytes, or nullopt when the names are bad or there is no such regular file.
    std::optional<std::string> read(std::string_view identifier, std::string_view name,
                                    std::size_t maxBytes) const;

    bool exists(std::string_view identifier, std::string_view name) const;

    const std::filesystem::path& folder() const { return dir_; }

  private:
    std::filesystem::path dir_;
};

} // namespace mimbletserver
