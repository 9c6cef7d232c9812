// Runs a check as a user without privileges, since permissions do not stop root: as root, in a
// child that has become "nobody" and owns the folder and what lies in it.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace testfiles {

// The exit code of check(), run as nobody when this process is root and as this user otherwise;
// 255 when the child could not become nobody or did not end normally.
inline int AsNobody(const std::filesystem::path& folder, const std::function<int()>& check) {
  if (::geteuid() != 0) return check();
  const passwd* nobody = ::getpwnam("nobody");
  const uid_t uid = nobody ? nobody->pw_uid : 65534;
  const gid_t gid = nobody ? nobody->pw_gid : 65534;
  if (::lchown(folder.c_str(), uid, gid) != 0) return 255;
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
    if (::lchown(entry.path().c_str(), uid, gid) != 0) return 255;
  const pid_t child = ::fork();
  if (child < 0) return 255;
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(255);
    ::_exit(check());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 255;
  return WEXITSTATUS(status);
}

}  // namespace testfiles
