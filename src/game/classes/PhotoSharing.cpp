#include "classes/PhotoSharing.h"

#include "classes/Globals.h"
#include "platform/System.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace {

// Errors of the browser and of the share sheet never reach the player.
template <typename F> void quietly(F&& f) {
    try {
        f();
    } catch (...) {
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

std::string PhotoSharing::uploadAddress(const Addresses& a, const std::string& fileName) {
    return a.uploadUrl + "?apikey=" + a.apiKey + "&identifier=" + a.identifier +
           "&filename=" + fileName + "&destination=uploads";
}

std::string PhotoSharing::sharePageAddress(const Addresses& a, const std::string& fileName) {
    return a.sharePageUrl + "?s=100&p[title]=Mimblet&p[summary]=&p[url]=" + a.siteUrl +
           "&p[images][0]=" + a.uploadsFolder + a.identifier + "/" + fileName;
}

PhotoSharing::Addresses PhotoSharing::currentAddresses() {
    return {Globals::UPLOAD_URL, Globals::UPLOADS_FOLDER, Globals::API_KEY,
            Globals::IDENTIFIER, Globals::SHARE_PAGE_URL, Globals::SITE_URL};
}

void PhotoSharing::hideBusy() {
    if (owner_.hideBusy) owner_.hideBusy();
}

void PhotoSharing::uploadAndShare() {
    if (owner_.nothingToShare && owner_.nothingToShare()) return hideBusy();
    if (owner_.fileFacebook.empty()) return startUpload();

    // A press while the upload of this very name is still under way waits for its answer:
    // opening the share page now would show a picture the server may never publish.
    auto pending = uploads_.find(current_);
    if (pending != uploads_.end() && pending->second.name == owner_.fileFacebook) {
        ++pending->second.presses;
        return;
    }
    openSharePage(owner_.fileFacebook);
    hideBusy();
}

void PhotoSharing::startUpload() {
    owner_.fileFacebook = dateFileName(system_.localNow());
    std::vector<uint8_t> bytes =
        owner_.pictureBytes ? owner_.pictureBytes() : std::vector<uint8_t>{};
    if (bytes.empty()) {
        // Nothing could be encoded: the same as a failed upload, so the next press tries again.
        owner_.fileFacebook.clear();
        return hideBusy();
    }

    const uint64_t id = nextUpload_++;
    uploads_[id].name = owner_.fileFacebook;
    current_ = id;
    const auto request = owner_.Uploader.post(
        uploadAddress(currentAddresses(), owner_.fileFacebook), std::move(bytes),
        {{"Content-type", "application/octet-stream"}},
        [this, id](const platform::HttpResponse& response) { uploadEnded(id, response); });
    // A client may answer at once, from inside post(); the upload is then gone already.
    if (auto it = uploads_.find(id); it != uploads_.end()) it->second.request = request;
}

void PhotoSharing::uploadEnded(uint64_t id, const platform::HttpResponse& response) {
    auto it = uploads_.find(id);
    if (it == uploads_.end()) return; // answered once already
    const Upload upload = std::move(it->second);
    uploads_.erase(it);
    const bool isCurrent = id == current_;
    if (isCurrent) current_ = 0;

    // A reply with an error status (a wrong key, a full disk) published nothing, so it is a
    // failure like a broken connection, whatever its body says.
    const bool published = response.ok && response.status >= 200 && response.status <= 299;
    if (published) {
        for (int i = 0; i < upload.presses; ++i)
            openSharePage(upload.name);
    } else if (isCurrent && owner_.fileFacebook == upload.name) {
        // Only the name of this upload is forgotten: a newer picture's name stays.
        owner_.fileFacebook.clear();
    }
    hideBusy();
}

void PhotoSharing::openSharePage(const std::string& fileName) {
    const std::string address = sharePageAddress(currentAddresses(), fileName);
    quietly([&] { system_.openUrl(address); });
}

void PhotoSharing::shareSheet() {
    if (owner_.nothingToShare && owner_.nothingToShare()) return hideBusy();
    if (owner_.fileEmail.empty()) owner_.fileEmail = dateFileName(system_.localNow());

    const std::string path = system_.dataDir() + owner_.fileEmail;
    std::error_code ec;
    const bool there = std::filesystem::exists(path, ec);
    // A file that cannot be written is not handed on; the name stays, so the next press
    // tries to write it again.
    if (there || writeShareFile(path)) quietly([&] { system_.shareFile(path, "Mimblet"); });
    hideBusy();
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
