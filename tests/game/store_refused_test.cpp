// Settings the storage refuses to write: the game plays on with them and says so, once, on
// standard error, instead of dropping the refusal.

#include "RefusingStore.h"
#include "ScreenFixture.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class StoreRefused : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        platform::log::forgetSaid();
        refusing_ = std::make_unique<RefusingStore>(*store_);
        storeInFront_ = refusing_.get();
    }
    std::unique_ptr<RefusingStore> refusing_;
};

TEST_F(StoreRefused, ARefusedSettingIsSaidOnStandardErrorAndTheGamePlaysOn) {
    struct Case {
        const char* what;
        bool refuseFromStart; // the first run's settings are refused too
        const char* script;
        const char* said;
    } cases[] = {
        {"a first run", true, "", "store: the first settings could not be stored"},
        {"the music switch", false, "tap btnStart\nadvance 700\ntap btnMusic\n",
         "store: the setting GameSound could not be stored"},
        {"the effects switch", false, "tap btnStart\nadvance 700\ntap btnFx\n",
         "store: the setting GameSoundFx could not be stored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::log::forgetSaid();
        refusing_->refuse.reset();
        store_->clear();
        ASSERT_TRUE(store_->flush());
        if (c.refuseFromStart) refusing_->refuse = platform::KeyValueStore::FlushResult::NoRoom;
        testing::internal::CaptureStderr();
        start();
        refusing_->refuse = platform::KeyValueStore::FlushResult::CannotWrite;
        const int status = run(c.script);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 0) << err_.str();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
    // The switch shows what the player chose, stored or not.
    EXPECT_FALSE(Globals::FX_PLAYING);
}

} // namespace
