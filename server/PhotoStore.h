#pragma once

// Where the published photos are kept: <identifier>/<file name>, one photo under each name,
// never replaced. Two back ends: the data folder (FolderPhotoStore) and an S3-compatible
// bucket (S3PhotoStore), so that several servers on one bucket serve the same photos.
// Callers pass names that have already passed isIdentifier and isPhotoName; every store
// checks them again, so no caller can make it touch anything outside its place.

#include "ServerOptions.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mimbletserver {

class PhotoStore {
  public:
    enum class Result { Published, AlreadyPublished, BadName, WriteFailed };

    virtual ~PhotoStore() = default;

    // Publishes the bytes under a name no photo of the identifier has yet. Of two uploads
    // racing for one name exactly one is published; a reader sees no photo or the whole one.
    virtual Result publish(std::string_view identifier, std::string_view name,
                           std::string_view bytes) const = 0;

    // The photo's bytes, or nullopt when the names are bad, there is no such photo, it is
    // larger than maxBytes or the store cannot be reached.
    virtual std::optional<std::string> read(std::string_view identifier, std::string_view name,
                                            std::size_t maxBytes) const = 0;

    virtual bool exists(std::string_view identifier, std::string_view name) const = 0;

    // An address where clients can fetch the photo without this server, when the settings
    // give one; the server then answers a photo request with a redirect there.
    virtual std::optional<std::string> publicAddress(std::string_view identifier,
                                                     std::string_view name) const {
        (void)identifier;
        (void)name;
        return std::nullopt;
    }
};

// The store the options ask for. Throws std::runtime_error when it cannot be used (the
// folder cannot be made, the bucket cannot be reached or refuses the credentials).
std::unique_ptr<PhotoStore> makePhotoStore(const ServerOptions& options);

} // namespace mimbletserver
