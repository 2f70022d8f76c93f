#pragma once

// The throwaway object store the tests of the S3 back end run against: its settings, read
// from the file the cluster script writes (named by MIMBLET_OBJECT_STORE), and a small
// client that makes buckets and reads them back behind the server's back.

#include "ServerOptions.h"

#include <map>
#include <optional>
#include <string>

namespace servertest {

class ObjectStore {
  public:
    // nullopt when MIMBLET_OBJECT_STORE is not set (the test program was run by hand, not
    // by ctest, which starts the cluster); throws when it is set but cannot be read.
    static std::optional<ObjectStore> fromEnvironment();

    // A new, empty bucket with a name no other test uses; throws when it cannot be made.
    std::string createBucket(const std::string& hint);

    // The server's settings for the bucket.
    mimbletserver::S3Settings settingsFor(const std::string& bucket) const;

    // The object's bytes, or nullopt when the store answers anything but 200.
    std::optional<std::string> get(const std::string& bucket, const std::string& key) const;
    // Every key in the bucket with its bytes.
    std::map<std::string, std::string> contents(const std::string& bucket) const;

    const std::string& endpoint() const { return endpoint_; }

    struct Reply {
        long status = 0;
        std::string body;
    };
    // A request signed with the store's credentials, or unsigned when `sign` is false.
    Reply request(const std::string& method, const std::string& pathAndQuery,
                  bool sign = true) const;

  private:
    std::string endpoint_, region_, accessKey_, secretKey_;
};

} // namespace servertest
