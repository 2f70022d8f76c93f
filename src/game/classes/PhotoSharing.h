#pragma once

#include "platform/HttpClient.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace platform {
class System;
}

// The two ways a picture leaves the game, for whichever screen shows it (the photo panel,
// the gallery): upload it to the game's server and open the share page for its public
// address, or write it as a JPEG file into the app's own folder and hand that file to the
// share sheet. It remembers, for the picture in hand, the name it was uploaded under and the
// name of its share-sheet file, so each runs once per picture, and what it needs to know about
// the uploads still under way. The owner keeps the HTTP client.
class PhotoSharing {
  public:
    struct Owner {
        // The owner's one HTTP client for all of its uploads.
        platform::HttpClient& Uploader;
        // The picture's JPEG bytes, asked for only when they are to be sent or written.
        std::function<std::vector<uint8_t>()> pictureBytes;
        // Hides the owner's busy indicator; every run of an action ends by calling it.
        std::function<void()> hideBusy;
        // True while the owner has no picture at all (a gallery without favourites); both
        // actions then only hide the busy indicator. Left empty, there is always a picture.
        std::function<bool()> nothingToShare = {};
        // What the picture shows, in words, handed to the share sheet with the file.
        std::function<std::string()> shareText = {};
    };

    // The addresses and key read from the settings at each run.
    struct Addresses {
        std::string uploadUrl;
        std::string uploadsFolder;
        std::string apiKey;
        std::string identifier;
        std::string sharePageUrl;
        std::string siteUrl;
    };

    // The owner lives for the whole run and must outlive this object. The system opens the
    // share page and the share sheet and gives the local time and the app's folder.
    PhotoSharing(Owner owner, platform::System& system);
    // Uploads still under way are called off: their completions would reach a gone owner.
    ~PhotoSharing();
    PhotoSharing(const PhotoSharing&) = delete;
    PhotoSharing& operator=(const PhotoSharing&) = delete;

    // The Facebook button's action, run when its delay is over.
    void uploadAndShare();
    // The mail button's action, run when its delay is over.
    void shareSheet();

    // The name the picture was uploaded under, and the name of its share-sheet file: empty
    // until the first run for the picture.
    const std::string& fileFacebook() const { return fileFacebook_; }
    const std::string& fileEmail() const { return fileEmail_; }
    // The owner shows another picture: it is uploaded and written anew. An upload under way
    // for the earlier picture still opens its share page when it is answered.
    void newPicture();

    // How many uploads have been sent and not yet answered.
    size_t uploadsUnderWay() const { return uploads_.size(); }

    // A file name from a local date and time: year, month from 1, day, hours, minutes and
    // seconds without leading zeros or separators, then ".jpg".
    static std::string dateFileName(std::chrono::sys_seconds localTime);
    // The date name itself for number 1, then "-2", "-3" and so on before ".jpg". Date names
    // coincide (two pictures in one second, or 1 Nov 1:01:01 and 11 Jan 1:01:01); the
    // counter keeps a taken name from being used for another picture. It needs the '-': a
    // digit added straight on would make another date name.
    static std::string numberedFileName(const std::string& dateName, int number);
    // The highest counter tried before giving up on a date name.
    static constexpr int kLastNumber = 999;
    // How many names one press tries while the server answers that the name is taken.
    static constexpr int kUploadAttempts = 5;
    // The values go into the addresses as they are, with no percent-encoding: the server
    // reads them that way, and the share page's bracketed keys must reach it unchanged.
    static std::string uploadAddress(const Addresses& a, const std::string& fileName);
    static std::string sharePageAddress(const Addresses& a, const std::string& fileName);
    // From Globals, which hold the build settings.
    static Addresses currentAddresses();

  private:
    struct Upload {
        std::string dateName; // the name the numbered names are made from
        std::string name;
        std::string address;        // the picture's public address under that name
        std::vector<uint8_t> bytes; // kept to send again under the next name
        platform::HttpClient::RequestId request = 0;
        int presses = 1;  // runs of the action that wait for this upload's answer
        int attempts = 1; // names tried for this press
    };

    void startUpload();
    void send(Upload upload);
    void uploadEnded(uint64_t upload, const platform::HttpResponse& response);
    // The first numbered name of the date name that no upload of this run holds; empty when
    // every number is held.
    std::string freeUploadName(const std::string& dateName) const;
    // The first numbered name of the date name with no file in the app's folder; empty when
    // every number is taken.
    std::string freeShareFileName(const std::string& dateName) const;
    static std::string publicAddress(const Addresses& a, const std::string& fileName);
    void openSharePage(const std::string& fileName);
    // Writes the picture through a temporary file and a rename, so that a file under the
    // final name is always whole. False when it could not be written.
    [[nodiscard]] bool writeShareFile(const std::string& path);
    void hideBusy();

    Owner owner_;
    platform::System& system_;
    std::string fileFacebook_;
    std::string fileEmail_;
    std::map<uint64_t, Upload> uploads_;
    uint64_t nextUpload_ = 1;
    // The upload whose name is fileFacebook_ (0 when none is under way).
    uint64_t current_ = 0;
    // Public addresses that are under way, published, or refused as taken by the server in
    // this run: a new picture never gets one of them. The server has the last word on names
    // published in earlier runs or by the other owner.
    std::set<std::string> heldAddresses_;
};
