/*
 * Chains an HTTP transfer and a background decode under one ticket. loads_ holds an entry from
 * load() until delivery or cancelling, and each later step looks the ticket up again, so a missing
 * entry ends the chain quietly. Failures and pictures alike reach the caller through deliver().
 */
#include "platform/ImageLoader.h"

#include <utility>

namespace platform {

ImageLoader::ImageLoader(HttpClient& http, ImageCodec& codec, BackgroundWork& work)
    : http_(http), codec_(codec), work_(work) {}

ImageLoader::~ImageLoader() {
    for (const auto& [ticket, load] : loads_) {
        if (load.transferring) http_.cancel(load.request);
    }
}

ImageLoader::Ticket ImageLoader::load(const std::string& url, Done done, DecodeLimits limits,
                                      HttpOptions options) {
    const Ticket ticket = next_++;
    loads_[ticket].done = std::move(done);
    // The address may already fail inside get(), so the ticket exists before it is called.
    const HttpClient::RequestId request =
        http_.get(url, lifetime_.guard([this, ticket, limits](const HttpResponse& response) {
            auto it = loads_.find(ticket);
            if (it == loads_.end()) return;
            // From here cancel() leaves HTTP alone, and removing the entry is what keeps the
            // decoded picture from being delivered.
            it->second.transferring = false;
            if (!response.ok) {
                deliver(ticket, nullptr);
                return;
            }
            std::vector<uint8_t> bytes(response.body.begin(), response.body.end());
            work_.decodeAsync(codec_, std::move(bytes),
                              lifetime_.guard([this, ticket](ui::BitmapPtr bitmap) {
                                  deliver(ticket, std::move(bitmap));
                              }),
                              limits);
        }),
                  options);
    // A callback that ran inside get() may have removed the entry already, so it is looked up
    // rather than recreated.
    if (auto it = loads_.find(ticket); it != loads_.end()) it->second.request = request;
    return ticket;
}

void ImageLoader::deliver(Ticket ticket, ui::BitmapPtr bitmap) {
    auto it = loads_.find(ticket);
    if (it == loads_.end()) return; // cancelled while decoding
    // The callback is moved out and the entry erased first, so done may itself start or cancel
    // loads.
    Done done = std::move(it->second.done);
    loads_.erase(it);
    if (done) done(std::move(bitmap));
}

void ImageLoader::cancel(Ticket ticket) {
    auto it = loads_.find(ticket);
    if (it == loads_.end()) return;
    if (it->second.transferring) http_.cancel(it->second.request);
    loads_.erase(it);
}

} // namespace platform
