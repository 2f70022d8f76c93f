// The favourites survive a crash at any moment: a child process adds and deletes photos in
// a loop on the real store and is killed with SIGKILL at a random moment, over and over.
// After each kill the store must open, number its favourites from 1 without gaps, and hold
// exactly the photos of the last completed operation, give or take the one under way, each
// with the look it was stored with (or none, for those stored without one) and no look left
// over without its photo.

#include "TempFolder.h"
#include "classes/Favourites.h"
#include "platform/PictureCodec.h"
#include "platform/SqliteStore.h"
#include "ui/Bitmap.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kKills = 220;

constexpr int kSerialBits = 20;
constexpr int kBitBlock = 8; // one JPEG block per bit, so the lossy encoding keeps each bit

// A real JPEG whose top band of blocks spells the photo's serial number, black or white;
// the size makes each write long enough for a kill to land inside it now and then.
Bytes photoFor(platform::PictureCodec& codec, uint32_t serial) {
    ui::Bitmap photo(kSerialBits * kBitBlock, 96, ui::Bitmap::Kind::Opaque,
                     0xff000000u | (serial * 2654435761u & 0xffffff));
    for (int bit = 0; bit < kSerialBits; ++bit)
        photo.fillRect({bit * kBitBlock, 0, kBitBlock, kBitBlock},
                       (serial >> bit) & 1 ? 0xffffffff : 0xff000000);
    return codec.encodeJpeg(photo, Favourites::kJpegQuality);
}

// The look stored with a photo: most carry one naming their serial, every fifth none, as a
// favourite from before looks were kept.
std::optional<std::string> lookFor(uint32_t serial) {
    if (serial % 5 == 0) return std::nullopt;
    return "{\"serial\":" + std::to_string(serial) + "}";
}

// What the child reports through its pipe: 'A' serial before an add, 'D' position before a
// delete, and 'k' once the operation is on storage. Fixed-size records, so a kill never
// leaves half a record that could be misread.
struct Record {
    char kind;
    uint32_t value;
};

[[noreturn]] void runChild(const std::string& dir, int fd, uint32_t firstSerial, uint32_t seed) {
    platform::PictureCodec codec;
    platform::SqliteStoreOptions options;
    options.numberedPrefixes = Favourites::numberedPrefixes();
    platform::SqliteStore store(dir, "Mimblet", options);
    Favourites favourites(store);
    std::mt19937 random(seed);
    uint32_t serial = firstSerial;
    auto send = [fd](Record r) {
        if (::write(fd, &r, sizeof r) != ssize_t(sizeof r)) ::_exit(3);
    };
    for (;;) {
        const int count = favourites.count();
        // Around a dozen photos: both operations keep happening.
        const bool add = count == 0 || (count < 24 && random() % 100 < 55);
        if (add) {
            Bytes jpeg = photoFor(codec, serial);
            send({'A', serial});
            if (favourites.addJpeg(jpeg, lookFor(serial)) != Favourites::AddResult::Stored)
                ::_exit(4);
            ++serial;
        } else {
            const uint32_t n = 1 + random() % uint32_t(count);
            send({'D', n});
            if (favourites.remove(int(n)) != Favourites::RemoveResult::Removed) ::_exit(5);
        }
        send({'k', 0});
    }
}

// The serials the store holds, in order; -1 for a photo that is not one of ours.
std::vector<int64_t> storedSerials(platform::KeyValueStore& store, platform::PictureCodec& codec) {
    Favourites favourites(store);
    std::vector<int64_t> serials;
    for (int n = 1; n <= favourites.count(); ++n) {
        auto jpeg = favourites.read(n);
        auto photo = jpeg ? codec.decode(*jpeg) : nullptr;
        if (!photo) {
            serials.push_back(-1);
            continue;
        }
        uint32_t serial = 0;
        for (int bit = 0; bit < kSerialBits; ++bit)
            if ((photo->getPixel32(bit * kBitBlock + kBitBlock / 2, kBitBlock / 2) & 0xff) > 127)
                serial |= 1u << bit;
        serials.push_back(serial);
    }
    return serials;
}

class FavouritesCrashTest : public TempFolderTest {};

TEST_F(FavouritesCrashTest, EveryKillLeavesTheLastCompletedStateOrTheOneUnderWay) {
    platform::PictureCodec codec;
    std::mt19937 random(20240611);
    std::vector<int64_t> model; // what the store held after the last completed operation
    uint32_t nextSerial = 1;
    int killedMidOperation = 0;

    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const uint32_t firstSerial = nextSerial;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            runChild(dir_.string(), fds[1], firstSerial, uint32_t(random()));
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 40000));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself: " << status;

        // Replay what the child reported on the model.
        std::vector<int64_t> pending;
        bool underWay = false;
        Record r;
        while (::read(fds[0], &r, sizeof r) == ssize_t(sizeof r)) {
            if (r.kind == 'k') {
                model = pending;
                underWay = false;
                continue;
            }
            pending = model;
            if (r.kind == 'A') {
                pending.push_back(r.value);
                nextSerial = r.value + 1;
            } else {
                ASSERT_LE(r.value, pending.size());
                pending.erase(pending.begin() + (r.value - 1));
            }
            underWay = true;
        }
        ::close(fds[0]);

        platform::SqliteStore store(dir_.string(), "Mimblet");
        ASSERT_TRUE(store.persistent());
        EXPECT_TRUE(store.movedAsidePath().empty());
        auto stored = storedSerials(store, codec);
        const bool asBefore = stored == model;
        const bool asAfter = underWay && stored == pending;
        ASSERT_TRUE(asBefore || asAfter) << "stored " << testing::PrintToString(stored)
                                         << ", completed " << testing::PrintToString(model);
        if (underWay) ++killedMidOperation;
        model = stored;
        // Numbered from 1 without gaps: every listed key reads.
        Favourites favourites(store);
        const auto keys = favourites.list();
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(keys[i], Favourites::keyOf(int(i) + 1));
        // Each photo with its own look, and no look beyond the last photo.
        for (size_t i = 0; i < stored.size(); ++i)
            EXPECT_EQ(favourites.readLook(int(i) + 1), lookFor(uint32_t(stored[i])))
                << "favourite " << i + 1;
        for (const auto& key : store.keys()) {
            if (key.starts_with("FavouriteLook")) {
                EXPECT_LE(std::stoi(key.substr(13)), int(stored.size())) << key;
            }
        }
    }
    // The kills have to land inside operations, not only between them, for the test to mean
    // anything; nearly all of them do, as an operation is most of the child's time.
    EXPECT_GT(killedMidOperation, kKills / 4);
    std::printf("%d kills, %d of them inside an add or a delete\n", kKills, killedMidOperation);
}

} // namespace
