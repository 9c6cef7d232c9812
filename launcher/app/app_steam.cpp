/*
 * Reports adding to Steam as unavailable and answers attempts with a message.
 */
#include "launcher/app/app.h"

bool can_add_to_steam() { return false; }

bool add_to_steam(std::string& answer) {
  answer = "Adding to Steam from here works on Linux and Steam Deck.";
  return false;
}
