// The user's own files a run could not save (the EEPROM file, the record movie, the settings
// file, states): each reason is said once on standard error, and the run ends with exit code 1.
#pragma once

#include <string>

namespace port {

// Prints the line on standard error unless it was said before, and marks the run.
void SayNotSaved(const std::string& line);
// Marks the run without a word: why was said before.
void MarkNotSaved();
// Whether anything of the user's was not saved in this run.
bool SomethingNotSaved();
// Forgets what was said and marked, for tests that make several runs in one process.
void ForgetNotSaved();

}  // namespace port
