// Checks where permissions must count, though the tests run as root on CI: run as a user without
// privileges, "nobody", who is given the folder and everything in it.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace testfiles {

struct User {
  uid_t uid = 65534;
  gid_t gid = 65534;
};

inline User Nobody() {
  User user;
  if (const passwd* p = ::getpwnam("nobody")) user = {p->pw_uid, p->pw_gid};
  return user;
}

// Makes the folder and everything in it the user's; false when any of it could not be.
inline bool GiveTo(const User& user, const std::filesystem::path& folder) {
  bool given = ::lchown(folder.c_str(), user.uid, user.gid) == 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
    given = ::lchown(entry.path().c_str(), user.uid, user.gid) == 0 && given;
  return given && !ec;
}

// Gives up root for the user, for good; false when that failed.
inline bool Become(const User& user) {
  return ::setgroups(0, nullptr) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0;
}

// The exit code of check(), run as nobody when this process is root and as this user otherwise;
// 255 when the child could not become nobody or did not end normally.
inline int AsNobody(const std::filesystem::path& folder, const std::function<int()>& check) {
  if (::geteuid() != 0) return check();
  const User nobody = Nobody();
  if (!GiveTo(nobody, folder)) return 255;
  const pid_t child = ::fork();
  if (child < 0) return 255;
  if (child == 0) ::_exit(Become(nobody) ? check() : 255);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 255;
  return WEXITSTATUS(status);
}

}  // namespace testfiles
