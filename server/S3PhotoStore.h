#pragma once

// The published photos in an S3-compatible bucket, under uploads/<identifier>/<file name>.
// Nothing is kept on this machine, so any number of servers on one bucket serve the same
// photos. Requests are path-style and signed by libcurl (AWS Signature V4).

#include "PhotoStore.h"

#include <mutex>
#include <vector>

namespace mimbletserver {

class S3PhotoStore : public PhotoStore {
  public:
    // Checks at once that the bucket can be written and honours a conditional write (see
    // publish); throws std::runtime_error naming the endpoint and bucket, never a credential.
    explicit S3PhotoStore(S3Settings settings);
    ~S3PhotoStore() override;
    S3PhotoStore(const S3PhotoStore&) = delete;
    S3PhotoStore& operator=(const S3PhotoStore&) = delete;

    // One PUT with "If-None-Match: *": the store writes the object only when no object has
    // the key, and decides that itself, so of two servers racing for one name exactly one
    // publishes. An object is visible whole or not at all.
    Result publish(std::string_view identifier, std::string_view name,
                   std::string_view bytes) const override;

    std::optional<std::string> read(std::string_view identifier, std::string_view name,
                                    std::size_t maxBytes) const override;

    bool exists(std::string_view identifier, std::string_view name) const override;

    // PUBLIC-URL/uploads/<identifier>/<file name> when the settings give a public address.
    std::optional<std::string> publicAddress(std::string_view identifier,
                                             std::string_view name) const override;

    // The object's key for a photo, or empty when the names are refused.
    static std::string keyFor(std::string_view identifier, std::string_view name);

  private:
    struct Reply {
        long status = 0; // 0 when no answer came (cannot connect, timed out, too large)
        std::string body;
    };
    enum class Method { Get, Head, Put };
    struct PutDetails {
        std::string_view bytes;
        const char* contentType = "application/octet-stream";
        bool onlyIfAbsent = false;
    };

    Reply send(Method method, const std::string& key, const PutDetails* put,
               std::size_t maxBytes) const;
    void checkConditionalWrites() const;

    // Client handles are reused so that their connections to the store stay open between
    // requests. A member of its own, so the handles are closed also when the constructor's
    // check throws.
    class HandlePool {
      public:
        HandlePool() = default;
        HandlePool(const HandlePool&) = delete;
        HandlePool& operator=(const HandlePool&) = delete;
        ~HandlePool();
        void* take();
        void giveBack(void* handle);

      private:
        std::mutex mutex_;
        std::vector<void*> idle_;
    };

    S3Settings s3_;
    std::string bucketUrl_; // ENDPOINT/BUCKET
    std::string sigv4_;     // "aws:amz:REGION:s3"
    mutable HandlePool handles_;
};

} // namespace mimbletserver
