// The user's files written safely: replaced whole through links with their permissions, and
// never into something that is not a regular file.
#include "shared/output_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "shared/ini.h"
#include "tests/as_nobody.h"
#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testfiles::ReadFile;
using testfiles::TempFolder;
using testfiles::WriteFile;

// Counts the direct entries only, links and folders included, by walking to a default-made
// iterator, which is the end. The tests use it to catch a temporary or lock file left beside the
// output.
size_t FilesIn(const fs::path& folder) {
  return size_t(std::distance(fs::directory_iterator(folder), {}));
}

TEST(ReplaceFile, KeepsPermissionsAndLinks) {
  TempFolder folder;
  fs::create_directory(folder / "saves");
  WriteFile(folder / "saves/state1.bin", "old");
  const fs::perms kPrivate = fs::perms::owner_read | fs::perms::owner_write;
  fs::permissions(folder / "saves/state1.bin", kPrivate);
  fs::create_symlink("saves/state1.bin", folder / "link.bin");
  // The written bytes are the name itself, so each pass has its own contents and a pass that wrote
  // nothing would show. The link's target is relative and is resolved from the folder that holds
  // the link.
  for (const char* name : {"saves/state1.bin", "link.bin"}) {
    SCOPED_TRACE(name);
    // Starts non-empty, so the check below proves that success clears it.
    std::string message = "left over";
    ASSERT_TRUE(recomp::ReplaceFile(folder / name, name, message));
    EXPECT_EQ(message, "");
    EXPECT_EQ(ReadFile(folder / "saves/state1.bin"), name);
    EXPECT_EQ(fs::status(folder / "saves/state1.bin").permissions(), kPrivate);
    EXPECT_TRUE(fs::is_symlink(folder / "link.bin"));
    EXPECT_EQ(FilesIn(folder / "saves"), 1u);
    EXPECT_EQ(FilesIn(folder.path()), 2u);
  }
}

TEST(ReplaceFile, ANewFileGetsWhatAPlainCreateGives) {
  TempFolder folder;
  // The mask belongs to the whole process, so it is put back before the first ASSERT, which
  // returns on failure. With 022, a plain create asking for 0666 gives 0644.
  mode_t mask = umask(022);
  std::string message;
  bool ok = recomp::ReplaceFile(folder / "eeprom.bin", std::string(128, '\0'), message);
  umask(mask);
  ASSERT_TRUE(ok) << message;
  EXPECT_EQ(fs::file_size(folder / "eeprom.bin"), 128u);
  EXPECT_EQ(fs::status(folder / "eeprom.bin").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

TEST(ReplaceFile, RefusesWhatIsNotARegularFile) {
  TempFolder folder;
  ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0644), 0);
  fs::create_directory(folder / "folder");
  fs::create_symlink("/dev/null", folder / "device");
  fs::create_symlink("fifo", folder / "to-fifo");
  // The last two are links to things of the refused kinds, so the type that counts is the
  // target's, while the message names the path as given. Opening a fifo for writing normally waits
  // for a reader, so a missing check could hang the test.
  for (const char* name : {"fifo", "folder", "device", "to-fifo"}) {
    SCOPED_TRACE(name);
    std::string path = (folder / name).string(), message;
    EXPECT_FALSE(recomp::ReplaceFile(path, "bytes", message));
    EXPECT_EQ(message, "cannot write " + path + ": it is not a regular file");
  }
  EXPECT_TRUE(fs::is_fifo(folder / "fifo"));
  EXPECT_TRUE(fs::is_directory(folder / "folder"));
  EXPECT_TRUE(fs::is_empty(folder / "folder"));
  EXPECT_TRUE(fs::is_symlink(folder / "device"));
  EXPECT_TRUE(fs::is_symlink(folder / "to-fifo"));
  EXPECT_EQ(FilesIn(folder.path()), 4u);
}

TEST(ReplaceFile, NoFileName) {
  TempFolder folder;
  // Pairs of a path and the end of its message. Only the missing folder brings a system reason;
  // appending "" to the folder gives a path that ends in a slash and so has no file name.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {(folder / "none/state.bin").string(), ": No such file or directory"},
      {(folder.path() / "").string(), ""},
  };
  for (const auto& [path, why] : cases) {
    std::string message;
    EXPECT_FALSE(recomp::ReplaceFile(path, "x", message)) << path;
    EXPECT_EQ(message, "cannot write " + path + why);
  }
  EXPECT_EQ(FilesIn(folder.path()), 0u);
}

// Names up to the folder's longest: the temporary file and the lock beside them fit as well.
TEST(ReplaceFile, NamesUpToTheLongestAFolderTakes) {
  TempFolder folder;
  // With a prefix of 1 byte and a suffix of 12, as in the NameBeside test below, 242 is the
  // longest name that fits whole in 255 and 243 the first that must be cut.
  for (size_t length : {size_t(1), size_t(242), size_t(243), size_t(250), size_t(255)}) {
    SCOPED_TRACE(length);
    const fs::path path = folder / std::string(length, 's');
    // The first pass creates the file, the second replaces it.
    for (bool there : {false, true}) {
      std::string message;
      EXPECT_TRUE(recomp::ReplaceFile(path, there ? "second" : "first", message)) << message;
      EXPECT_EQ(ReadFile(path), there ? "second" : "first");
    }
    // The file holds just the line "second", which is no section or key. Saving must keep it and
    // add the new section after a blank line.
    recomp::Ini ini(path);
    ini.load();
    ini.set("features", "preset", "custom");
    std::string message;
    EXPECT_TRUE(ini.save_changes(message)) << message;
    EXPECT_EQ(ReadFile(path), "second\n\n[features]\npreset=custom\n");
    EXPECT_EQ(FilesIn(folder.path()), 1u);
    // Each length starts from an empty folder, otherwise the count of 1 above would fail on the
    // next round.
    fs::remove(path);
  }
}

// A name cut short to fit stays whole characters of UTF-8.
TEST(NameBeside, CutsLongNamesBetweenCharacters) {
  TempFolder folder;
  std::string accented;
  // Each character takes two bytes, 254 in all, and one "s" makes 255. Placing it in front or
  // behind moves the character borders by one byte, so a cut at a fixed byte would split a
  // character in one of the two names.
  for (int i = 0; i < 127; ++i) accented += "\xC3\xA9";
  for (const std::string& name : {std::string(255, 's'), accented + "s", "s" + accented}) {
    const std::string beside = recomp::NameBeside(folder / name, ".", ".tmp-12345-0");
    EXPECT_LE(beside.size(), 255u);
    // The prefix and suffix take 13 bytes and leave 242. "accented + s" fills them with 121
    // characters, but "s + accented" can use only 1 + 240 = 241, which gives 254.
    EXPECT_GE(beside.size(), 254u);
    EXPECT_TRUE(recomp::IsText(beside, false)) << beside;
    EXPECT_EQ(beside.substr(beside.size() - 12), ".tmp-12345-0");
  }
  EXPECT_EQ(recomp::NameBeside(folder / "eeprom.bin", ".", ".lock"), ".eeprom.bin.lock");
}

// A file the user made read-only is not replaced, though the folder would let it be.
TEST(ReplaceFile, LeavesAFileTheUserMayNotWrite) {
  TempFolder folder;
  const fs::path path = folder / "settings.ini";
  WriteFile(path, "[features]\n");
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Root is not held back by permission bits, so the call has to run without its rights. The
  // outcome comes back as a number that the check below explains.
  const int code = testfiles::AsNobody(folder.path(), [&] {
    std::string message;
    if (recomp::ReplaceFile(path, "new", message)) return 1;
    return message == "cannot write " + path.string() + ": Permission denied" ? 0 : 2;
  });
  EXPECT_EQ(code, 0) << "1 replaced, 2 another message, 255 no user";
  EXPECT_EQ(ReadFile(path), "[features]\n");
  EXPECT_EQ(FilesIn(folder.path()), 1u);
}

TEST(OpenOutput, OnlyRegularFiles) {
  TempFolder folder;
  ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0644), 0);
  fs::create_symlink("fifo", folder / "to-fifo");
  WriteFile(folder / "old.txt", "old");
  for (std::string path : {(folder / "fifo").string(), (folder / "to-fifo").string(),
                           folder.path().string(), std::string("/dev/null"),
                           (folder / "no/such/file").string(), std::string("")}) {
    EXPECT_EQ(recomp::OpenOutput(path, "w"), nullptr) << path;
  }
  EXPECT_TRUE(fs::is_fifo(folder / "fifo"));
  // One name exists already and one does not; both must open and end up with the new contents.
  for (const char* name : {"old.txt", "new.txt"}) {
    std::FILE* f = recomp::OpenOutput(folder / name, "w");
    ASSERT_NE(f, nullptr) << name;
    std::fputs("new", f);
    std::fclose(f);
    EXPECT_EQ(ReadFile(folder / name), "new");
  }
}

}  // namespace
