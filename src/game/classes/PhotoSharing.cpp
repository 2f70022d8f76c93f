#include "classes/PhotoSharing.h"

#include "classes/Globals.h"
#include "platform/Log.h"
#include "platform/System.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace {

// Errors of the browser and of the share sheet never reach the player; they are logged.
template <typename F> void quietly(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        platform::log::warn(platform::log::Category::Sharing,
                            std::string(what) + " failed: " + e.what());
    } catch (...) {
        platform::log::warn(platform::log::Category::Sharing, std::string(what) + " failed");
    }
}

} // namespace

PhotoSharing::PhotoSharing(Owner owner, platform::System& system)
    : owner_(std::move(owner)), system_(system) {}

PhotoSharing::~PhotoSharing() {
    for (const auto& [id, upload] : uploads_)
        owner_.Uploader.cancel(upload.request);
}

std::string PhotoSharing::dateFileName(std::chrono::sys_seconds localTime) {
    using namespace std::chrono;
    const sys_days day = floor<days>(localTime);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{localTime - day};
    return std::to_string(int(date.year())) + std::to_string(unsigned(date.month())) +
           std::to_string(unsigned(date.day())) + std::to_string(time.hours().count()) +
           std::to_string(time.minutes().count()) + std::to_string(time.seconds().count()) + ".jpg";
}

std::string PhotoSharing::numberedFileName(const std::string& dateName, int number) {
    if (number <= 1) return dateName;
    const std::string stem = dateName.substr(0, dateName.rfind(".jpg"));
    return stem + "-" + std::to_string(number) + ".jpg";
}

std::string PhotoSharing::publicAddress(const Addresses& a, const std::string& fileName) {
    return a.uploadsFolder + a.identifier + "/" + fileName;
}

std::string PhotoSharing::uploadAddress(const Addresses& a, const std::string& fileName) {
    return a.uploadUrl + "?apikey=" + a.apiKey + "&identifier=" + a.identifier +
           "&filename=" + fileName + "&destination=uploads";
}

std::string PhotoSharing::sharePageAddress(const Addresses& a, const std::string& fileName) {
    return a.sharePageUrl + "?s=100&p[title]=Mimblet&p[summary]=&p[url]=" + a.siteUrl +
           "&p[images][0]=" + publicAddress(a, fileName);
}

PhotoSharing::Addresses PhotoSharing::currentAddresses() {
    return {Globals::UPLOAD_URL, Globals::UPLOADS_FOLDER, Globals::API_KEY,
            Globals::IDENTIFIER, Globals::SHARE_PAGE_URL, Globals::SITE_URL};
}

void PhotoSharing::newPicture() {
    fileFacebook_.clear();
    fileEmail_.clear();
}

void PhotoSharing::hideBusy() {
    if (owner_.hideBusy) owner_.hideBusy();
}

void PhotoSharing::uploadAndShare() {
    if (owner_.nothingToShare && owner_.nothingToShare()) return hideBusy();
    if (fileFacebook_.empty()) return startUpload();

    // A press while the upload of this very name is still under way waits for its answer:
    // opening the share page now would show a picture the server may never publish.
    auto pending = uploads_.find(current_);
    if (pending != uploads_.end() && pending->second.name == fileFacebook_) {
        ++pending->second.presses;
        return;
    }
    openSharePage(fileFacebook_);
    hideBusy();
}

std::string PhotoSharing::freeUploadName(const std::string& dateName) const {
    const Addresses addresses = currentAddresses();
    for (int n = 1; n <= kLastNumber; ++n) {
        std::string name = numberedFileName(dateName, n);
        if (!heldAddresses_.contains(publicAddress(addresses, name))) return name;
    }
    return {};
}

void PhotoSharing::startUpload() {
    Upload upload;
    upload.dateName = dateFileName(system_.localNow());
    upload.name = freeUploadName(upload.dateName);
    if (!upload.name.empty() && owner_.pictureBytes) upload.bytes = owner_.pictureBytes();
    // Nothing could be encoded, or no name is left: the same as a failed upload, so the
    // next press tries again.
    if (upload.bytes.empty()) return hideBusy();
    fileFacebook_ = upload.name;
    send(std::move(upload));
}

void PhotoSharing::send(Upload upload) {
    const uint64_t id = nextUpload_++;
    upload.address = publicAddress(currentAddresses(), upload.name);
    heldAddresses_.insert(upload.address);
    const std::string url = uploadAddress(currentAddresses(), upload.name);
    std::vector<uint8_t> bytes = upload.bytes;
    uploads_[id] = std::move(upload);
    current_ = id;
    const auto request = owner_.Uploader.post(
        url, std::move(bytes), {{"Content-type", "application/octet-stream"}},
        [this, id](const platform::HttpResponse& response) { uploadEnded(id, response); });
    // A client may answer at once, from inside post(); the upload is then gone already.
    if (auto it = uploads_.find(id); it != uploads_.end()) it->second.request = request;
}

void PhotoSharing::uploadEnded(uint64_t id, const platform::HttpResponse& response) {
    auto it = uploads_.find(id);
    if (it == uploads_.end()) return; // answered once already
    Upload upload = std::move(it->second);
    uploads_.erase(it);
    const bool isCurrent = id == current_;
    if (isCurrent) current_ = 0;

    // A reply with an error status (a wrong key, a full disk) published nothing, so it is a
    // failure like a broken connection, whatever its body says. A 409 says another picture
    // is published under the name: the name stays held, and the picture goes under the next.
    const bool published = response.ok && response.status >= 200 && response.status <= 299;
    const bool nameTaken = !published && response.status == 409;
    if (!published && !nameTaken)
        platform::log::warn(
            platform::log::Category::Sharing,
            "the photo upload to " + std::string(Globals::UPLOAD_URL) + " failed: " +
                (!response.error.empty() ? response.error
                                         : "HTTP status " + std::to_string(response.status)));
    if (!published && !nameTaken) heldAddresses_.erase(upload.address);
    if (published) {
        for (int i = 0; i < upload.presses; ++i)
            openSharePage(upload.name);
        return hideBusy();
    }

    // Only the name of this upload is followed up or forgotten: a newer picture's name stays.
    const bool stillWanted = isCurrent && fileFacebook_ == upload.name;
    if (!stillWanted) return hideBusy();
    if (nameTaken && upload.attempts < kUploadAttempts) {
        std::string next = freeUploadName(upload.dateName);
        if (!next.empty()) {
            // The busy indicator stays up, and the presses waiting go on waiting.
            fileFacebook_ = next;
            upload.name = std::move(next);
            ++upload.attempts;
            return send(std::move(upload));
        }
    }
    fileFacebook_.clear();
    hideBusy();
}

void PhotoSharing::openSharePage(const std::string& fileName) {
    const std::string address = sharePageAddress(currentAddresses(), fileName);
    quietly("opening the share page", [&] { system_.openUrl(address); });
}

void PhotoSharing::shareSheet() {
    if (owner_.nothingToShare && owner_.nothingToShare()) return hideBusy();
    if (fileEmail_.empty()) {
        // Files are never deleted, so a file under a name means another picture has it.
        fileEmail_ = freeShareFileName(dateFileName(system_.localNow()));
        if (fileEmail_.empty()) return hideBusy();
    }

    // A remembered name is this picture's own: no other press writes a file under it.
    const std::string path = system_.dataDir() + fileEmail_;
    std::error_code ec;
    const bool there = std::filesystem::exists(path, ec);
    if (there || writeShareFile(path)) {
        const std::string text = owner_.shareText ? owner_.shareText() : std::string();
        quietly("handing the photo to the share sheet",
                [&] { system_.shareFile(path, "Mimblet", text); });
    } else {
        platform::log::warn(platform::log::Category::Sharing,
                            "the photo could not be written to " + path + " for sharing");
        // A file that cannot be written is not handed on. The name is let go: until its file
        // exists another picture may take it, and the next press looks for a free one anew.
        fileEmail_.clear();
    }
    hideBusy();
}

std::string PhotoSharing::freeShareFileName(const std::string& dateName) const {
    const std::string dir = system_.dataDir();
    for (int n = 1; n <= kLastNumber; ++n) {
        std::string name = numberedFileName(dateName, n);
        std::error_code ec;
        // A link counts as taken even when it leads nowhere.
        if (!std::filesystem::exists(std::filesystem::symlink_status(dir + name, ec))) return name;
    }
    return {};
}

bool PhotoSharing::writeShareFile(const std::string& path) {
    const std::vector<uint8_t> bytes =
        owner_.pictureBytes ? owner_.pictureBytes() : std::vector<uint8_t>{};
    if (bytes.empty()) return false;

    // A crash half-way leaves only the temporary file, which the next run writes over; the
    // final name appears only once the whole picture is in it.
    const std::filesystem::path target(path);
    const std::filesystem::path temporary =
        target.parent_path() / ("." + target.filename().string() + ".part");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.flush();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    return true;
}
