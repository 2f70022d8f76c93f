#pragma once

#include "platform/BackgroundWork.h"
#include "platform/HttpClient.h"
#include "platform/ImageCodec.h"
#include "ui/Lifetime.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {

// Loads a picture by its address: the bytes come over HTTP, are decoded on the worker, and
// the bitmap is delivered on the UI thread, never holding up a frame. A failed transfer, an
// error status, bytes that are no picture or a picture over the limits all end in null.
class ImageLoader {
  public:
    using Done = std::function<void(ui::BitmapPtr)>;
    using Ticket = uint64_t;

    ImageLoader(HttpClient& http, ImageCodec& codec, BackgroundWork& work);
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    Ticket load(const std::string& url, Done done, DecodeLimits limits = {},
                HttpOptions options = {});
    // done is never called for a cancelled load, whether it was still transferring or
    // already decoding.
    void cancel(Ticket ticket);
    size_t pending() const { return loads_.size(); }

  private:
    struct Load {
        Done done;
        HttpClient::RequestId request = 0;
        bool transferring = true;
    };
    void deliver(Ticket ticket, ui::BitmapPtr bitmap);

    HttpClient& http_;
    ImageCodec& codec_;
    BackgroundWork& work_;
    Ticket next_ = 1;
    std::map<Ticket, Load> loads_;
    // Completions still queued when the loader is gone do nothing. Last, so that it ends first.
    ui::Lifetime lifetime_;
};

} // namespace platform
