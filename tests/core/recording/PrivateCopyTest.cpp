// The private copy folders of readers in a temporary folder shared with other programs: a
// folder is made while other players clean up beside it, and a player's clean-up takes only
// the folders players made and left.

#include "Recordings/PrivateCopy.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <dirent.h>

using Recordings::CPrivateCopyFolder;

namespace {

bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The clean-up of players before folders were marked: every folder of this user named as a
// copy that no reader locks loses a copy's files and goes when empty.
int EarlierPlayersCleanUp(const std::string& parent)
{
    DIR* dir = opendir(parent.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() != 13 || name.compare(0, 7, "tovrel-") != 0)
            continue;
        const std::string path = parent + "/" + name;
        const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            for (const char* file : {"recording.rcd", "recording.rcd-journal", "recording.rcd-wal", "recording.rcd-shm"})
                unlinkat(fd, file, 0);
            if (rmdir(path.c_str()) == 0)
                ++removed;
        }
        close(fd);
    }
    closedir(dir);
    return removed;
}

} // namespace

// Another player starting cleans up the temporary folder while this one makes its folders:
// the player's own clean-up and that of an earlier player, which took any unlocked folder
// named as a copy. Every folder is made, locked and marked all the same.
TEST(PrivateCopyThreads, AFolderIsMadeWhileAnotherPlayerCleansUpBesideIt)
{
    struct Cleaner
    {
        const char* name;
        std::function<int(const std::string&)> cleanUp;
    };
    const Cleaner cleaners[] = {
        {"this player's clean-up", [](const std::string& parent) { return Recordings::RemoveAbandonedCopies(parent); }},
        {"an earlier player's clean-up", EarlierPlayersCleanUp},
    };
    for (const Cleaner& cleaner : cleaners) {
        SCOPED_TRACE(cleaner.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string parent = dir.path().toStdString();
        std::atomic<bool> stop{false};
        std::thread other([&] {
            while (!stop.load())
                cleaner.cleanUp(parent);
        });
        int failed = 0;
        std::string firstError;
        for (int call = 0; call < 20000; ++call) {
            CPrivateCopyFolder folder;
            int error = 0;
            if (!folder.Make(parent, &error)) {
                if (failed++ == 0)
                    firstError = std::strerror(error);
                continue;
            }
            if (!Exists(folder.Path() + "/" + CPrivateCopyFolder::kMarkName)) {
                if (failed++ == 0)
                    firstError = "the folder went after it was made";
            }
        }
        stop.store(true);
        other.join();
        EXPECT_EQ(0, failed) << "of 20000 folders, the first failure: " << firstError;
    }
}

// What lies in the temporary folder when a player starts: folders that players killed in a
// load left, one a running reader holds, and what only looks like them.
TEST(PrivateCopy, TheCleanUpTakesOnlyFoldersPlayersMadeAndLeft)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string parent = dir.path().toStdString();
    const std::string mark = CPrivateCopyFolder::kMarkName;
    struct Case
    {
        const char* folder;
        std::vector<std::string> files;   // made in the folder
        std::vector<std::string> staying;   // of them, what the clean-up leaves; "." the folder
    };
    const std::vector<Case> cases = {
        {"tovrel-k1lled", {mark, "recording.rcd", "recording.rcd-journal"}, {}},
        {"tovrel-k2lled", {mark}, {}},
        {"tovrel-notes1", {mark, "recording.rcd", "notes.txt"}, {".", mark, "notes.txt"}},
        {"tovrel-backup", {"recording.rcd", "recording.rcd-journal", "recording.rcd-wal"},
         {".", "recording.rcd", "recording.rcd-journal", "recording.rcd-wal"}},
        {"tovrel-emptyd", {}, {"."}},
        {"tovrel-strang", {"recording.rcd-shm"}, {".", "recording.rcd-shm"}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(0, mkdir((parent + "/" + c.folder).c_str(), 0700)) << c.folder;
        for (const std::string& file : c.files)
            WriteFile(parent + "/" + c.folder + "/" + file, "x");
    }
    // A mark that is no file of a reader.
    ASSERT_EQ(0, mkdir((parent + "/tovrel-mdirec").c_str(), 0700));
    ASSERT_EQ(0, mkdir((parent + "/tovrel-mdirec/" + mark).c_str(), 0700));
    WriteFile(parent + "/tovrel-mdirec/recording.rcd", "x");
    // A link to a marked folder elsewhere.
    ASSERT_EQ(0, mkdir((parent + "/elsewhere").c_str(), 0700));
    WriteFile(parent + "/elsewhere/" + mark, "");
    WriteFile(parent + "/elsewhere/recording.rcd", "x");
    ASSERT_EQ(0, symlink((parent + "/elsewhere").c_str(), (parent + "/tovrel-linked").c_str()));
    // A reader that runs.
    CPrivateCopyFolder held;
    int error = 0;
    ASSERT_TRUE(held.Make(parent, &error)) << std::strerror(error);
    WriteFile(held.CopyPath(), "x");

    EXPECT_EQ(2, Recordings::RemoveAbandonedCopies(parent));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string folder = parent + "/" + c.folder;
        const bool folderStays = std::find(c.staying.begin(), c.staying.end(), ".") != c.staying.end();
        EXPECT_EQ(folderStays, Exists(folder));
        for (const std::string& file : c.files) {
            const bool stays = std::find(c.staying.begin(), c.staying.end(), file) != c.staying.end();
            EXPECT_EQ(stays, Exists(folder + "/" + file)) << file;
        }
    }
    EXPECT_TRUE(Exists(parent + "/tovrel-mdirec/recording.rcd"));
    EXPECT_TRUE(Exists(parent + "/elsewhere/recording.rcd"));
    EXPECT_TRUE(Exists(parent + "/tovrel-linked"));
    EXPECT_TRUE(Exists(held.CopyPath()));
    const std::string heldPath = held.Path();
    held.Remove();
    EXPECT_FALSE(Exists(heldPath)) << "a reader removes its own folder";
}
