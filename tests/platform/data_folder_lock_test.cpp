/*
 * Checks that a claim on a folder and name excludes a second one for as long as its object lives,
 * and that a claim which fails for another reason is told apart from one already taken.
 */
#include "TempDir.h"
#include "platform/DataFolderLock.h"

#include <gtest/gtest.h>

#include <memory>

using platform::DataFolderLock;

TEST(DataFolderLock, OneClaimAtATimeAndFreeAgainOnceItEnds) {
    TempDir dir;
    auto first = std::make_unique<DataFolderLock>(dir.str(), "Mimblet");
    EXPECT_EQ(first->state(), DataFolderLock::State::Held);
    {
        DataFolderLock second(dir.str(), "Mimblet");
        EXPECT_EQ(second.state(), DataFolderLock::State::HeldElsewhere);
        // Another name in the same folder is another claim.
        EXPECT_EQ(DataFolderLock(dir.str(), "Other").state(), DataFolderLock::State::Held);
    }
    // The refused claim did not release the one that holds.
    EXPECT_EQ(DataFolderLock(dir.str(), "Mimblet").state(), DataFolderLock::State::HeldElsewhere);
    // Destroying the holder is what ends its claim, so it sits in a pointer that can be reset
    // before the folder goes.
    first.reset();
    EXPECT_EQ(DataFolderLock(dir.str(), "Mimblet").state(), DataFolderLock::State::Held);
}

TEST(DataFolderLock, AFolderThatCannotHoldTheFileIsNotTakenForAnotherCopy) {
    TempDir dir;
    TempDir::write(dir.path() / "blocked", "not a folder");
    DataFolderLock lock((dir.path() / "blocked").string(), "Mimblet");
    EXPECT_EQ(lock.state(), DataFolderLock::State::Unavailable);
}
