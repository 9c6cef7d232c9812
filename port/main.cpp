#include <cstdio>

int main() {
  std::fprintf(stderr, "trvn: the game program is not built yet; only the board's parts and their tests are\n");
  return 1;
}
