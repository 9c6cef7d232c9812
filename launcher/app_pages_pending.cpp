// Stand-ins until the pages and the file browser are merged.
#include "launcher/app.h"

void App::game_page(float) {}
void App::features_page(float) {}
void App::controllers_page(float) {}
void App::browser() {}
void App::open_browser() {}
void App::list_folder(const std::filesystem::path&) {}
bool entry_before(const BrowserEntry& a, const BrowserEntry& b) { return a.name < b.name; }
