// Saved colour sets: one set's lines kept in a file of its own under palettes/library/<name>,
// to be loaded later into any set of the same character.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velcor::colours {

// The character's library folder; empty without a palettes folder or a name.
std::string LibraryFolder(int character);

// The names of the character's saved sets, in NaturalLess order.
std::vector<std::string> SavedSets(int character);

// Writes the set's colours as a new saved set, named after the character and the first free
// number; gives its name back. Why is filled when the file could not be written; it stays empty
// when there is no library folder.
bool SaveSet(int character, int set, std::string& name, std::string& why);
bool SaveSet(int character, int set, std::string& name);

// Reads a saved set's colour lines over lines (at most 8 of 16 colours); entries the file
// leaves out or gives as "-" stay. True when at least one line was taken.
bool ReadSavedSet(int character, const std::string& name, uint16_t lines[][16]);

bool RemoveSavedSet(int character, const std::string& name);

// Names compared with runs of digits as numbers and letters without case; ties by bytes.
bool NaturalLess(const std::string& a, const std::string& b);

}  // namespace velcor::colours
